#pragma once

#include <wx/string.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

class CVRMemDocIndex;
class tcNode;

// Lists the segs of a loading memory in its indexes on a thread of its own, so that reading the
// file and building the indexes overlap. The reader thread derives each seg's key text and hands it
// over with Add; the indexes are changed only by the indexing thread until Finish returns, in the
// order the segs were added. Where no thread can be started, Add indexes at once.
class CMemDocLoadIndexer
{
public:
    CMemDocLoadIndexer();
    // Stops the thread; what was not indexed yet is dropped (the load failed).
    ~CMemDocLoadIndexer();
    CMemDocLoadIndexer(const CMemDocLoadIndexer&) = delete;
    CMemDocLoadIndexer& operator=(const CMemDocLoadIndexer&) = delete;

    // Queues AddTextAndEntry(sKey, pSeg) on pIndex; sKey is taken (left empty). Waits while the
    // thread is far behind, so that the queue stays small.
    void Add(CVRMemDocIndex* pIndex, wxString& sKey, tcNode* pSeg);
    // Waits until everything added is indexed and ends the thread; rethrows what indexing threw.
    void Finish();

private:
    struct tsItem
    {
        CVRMemDocIndex* pIndex = nullptr;
        wxString sKey;
        tcNode* pSeg = nullptr;
    };
    typedef std::vector<tsItem> tBatch;

    void Run();
    // Hands the batch being filled to the thread.
    void Flush();
    void Stop();

    std::thread m_thread;
    tBatch m_aFilling;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;  // a batch or the end for the thread
    std::condition_variable m_cvSpace; // room in the queue for the reader
    std::deque<tBatch> m_queue;
    std::vector<tBatch> m_aSpare; // emptied batches, their storage kept for reuse
    bool m_bEnd = false;
    bool m_bFailed = false;
    std::exception_ptr m_pError;
};
