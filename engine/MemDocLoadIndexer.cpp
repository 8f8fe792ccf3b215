#include "engine/MemDocLoadIndexer.h"

#include "engine/VRMemDocIndex.h"

#include <string_view>
#include <system_error>
#include <utility>

namespace
{
// Segs per hand-over: enough to make the locking negligible, few enough that the thread starts early.
constexpr size_t kBatchSegs = 256;
// Key text per hand-over at most (characters), whatever the segs' lengths.
constexpr size_t kBatchText = 64 * 1024;
// Batches waiting at most, so that a few megabytes of key text wait whatever the memory's size.
constexpr size_t kMaxQueued = 16;
} // namespace

CMemDocLoadIndexer::CMemDocLoadIndexer()
{
    try
    {
        m_thread = std::thread(&CMemDocLoadIndexer::Run, this);
    }
    catch (const std::system_error&)
    {
        // No thread: Add indexes on the reader's thread.
    }
}

CMemDocLoadIndexer::~CMemDocLoadIndexer()
{
    Stop();
}

void CMemDocLoadIndexer::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnd = true;
        m_bFailed = true; // nothing more is wanted
    }
    m_cvWork.notify_all();
    m_thread.join();
}

void CMemDocLoadIndexer::Add(CVRMemDocIndex* pIndex, const wxString& sKey, tcNode* pSeg)
{
    if (!m_thread.joinable())
    {
        pIndex->AddTextAndEntry(sKey, pSeg);
        return;
    }
    const size_t nStart = m_filling.aText.size();
    m_filling.aText.insert(m_filling.aText.end(), sKey.wx_str(), sKey.wx_str() + sKey.length());
    m_filling.aItems.push_back(tsItem{pIndex, nStart, sKey.length(), pSeg});
    if (m_filling.aItems.size() >= kBatchSegs || m_filling.aText.size() >= kBatchText)
        Flush();
}

void CMemDocLoadIndexer::Flush()
{
    if (m_filling.aItems.empty())
        return;
    tsBatch next;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvSpace.wait(lock, [this] { return m_queue.size() < kMaxQueued || m_bFailed; });
        if (!m_bFailed)
            m_queue.push_back(std::move(m_filling));
        if (!m_aEmptied.empty())
        {
            next = std::move(m_aEmptied.back());
            m_aEmptied.pop_back();
        }
    }
    m_cvWork.notify_one();
    // Batches the thread has not given back stay with it until the end: freed here, by the reader.
    m_filling = std::move(next);
    m_filling.aText.clear();
    m_filling.aItems.clear();
}

void CMemDocLoadIndexer::Finish()
{
    if (m_thread.joinable())
    {
        Flush();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bEnd = true;
        }
        m_cvWork.notify_all();
        m_thread.join();
    }
    if (m_pError)
        std::rethrow_exception(std::exchange(m_pError, nullptr));
}

void CMemDocLoadIndexer::Run()
{
    for (;;)
    {
        tsBatch batch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvWork.wait(lock, [this] { return !m_queue.empty() || m_bEnd; });
            if (m_queue.empty() || m_bFailed)
                return;
            batch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_cvSpace.notify_one();
        try
        {
            for (const tsItem& item : batch.aItems)
                item.pIndex->AddTextAndEntry(std::wstring_view(batch.aText.data() + item.nStart, item.nLength),
                                             item.pSeg);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pError = std::current_exception();
            m_bFailed = true;
            m_aEmptied.push_back(std::move(batch));
            m_cvSpace.notify_all();
            return;
        }
        // Given back whole, for the reader to empty and fill again.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aEmptied.push_back(std::move(batch));
    }
}
