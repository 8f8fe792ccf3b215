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
//
// Key texts travel in batches that keep their storage from use to use and are only ever allocated
// and freed by the reader: memory the other thread gave back would cost both threads the
// allocator's locks on every seg.
class CMemDocLoadIndexer
{
public:
    CMemDocLoadIndexer();
    // Stops the thread; what was not indexed yet is dropped (the load failed).
    ~CMemDocLoadIndexer();
    CMemDocLoadIndexer(const CMemDocLoadIndexer&) = delete;
    CMemDocLoadIndexer& operator=(const CMemDocLoadIndexer&) = delete;

    // Queues AddTextAndEntry(sKey, pSeg) on pIndex. Waits while the thread is far behind, so that
    // the queue stays small.
    void Add(CVRMemDocIndex* pIndex, const wxString& sKey, tcNode* pSeg);
    // Waits until everything added is indexed and ends the thread; rethrows what indexing threw.
    void Finish();

private:
    struct tsItem
    {
        CVRMemDocIndex* pIndex;
        size_t nStart; // of the key in the batch's text
        size_t nLength;
        tcNode* pSeg;
    };
    struct tsBatch
    {
        std::vector<wchar_t> aText; // the keys, one after another
        std::vector<tsItem> aItems;
    };

    void Run();
    // Hands the batch being filled to the thread and takes an emptied one to fill next.
    void Flush();
    void Stop();

    std::thread m_thread;
    tsBatch m_filling;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;  // a batch or the end for the thread
    std::condition_variable m_cvSpace; // room in the queue for the reader
    std::deque<tsBatch> m_queue;
    std::vector<tsBatch> m_aEmptied; // indexed batches, their storage kept for the reader
    bool m_bEnd = false;
    bool m_bFailed = false;
    std::exception_ptr m_pError;
};
