#include "engine/MemDocLoadIndexer.h"

#include "engine/VRMemDocIndex.h"

#include <system_error>
#include <utility>

namespace
{
// Segs per hand-over: enough to make the locking negligible, few enough that the thread starts early.
constexpr size_t kBatchSize = 256;
// Batches waiting at most: a few hundred kilobytes of key text, whatever the memory's size.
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
    m_aFilling.reserve(kBatchSize);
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

void CMemDocLoadIndexer::Add(CVRMemDocIndex* pIndex, wxString& sKey, tcNode* pSeg)
{
    if (!m_thread.joinable())
    {
        pIndex->AddTextAndEntry(sKey, pSeg);
        return;
    }
    m_aFilling.emplace_back();
    tsItem& item = m_aFilling.back();
    item.pIndex = pIndex;
    item.sKey.swap(sKey);
    item.pSeg = pSeg;
    if (m_aFilling.size() >= kBatchSize)
        Flush();
}

void CMemDocLoadIndexer::Flush()
{
    if (m_aFilling.empty())
        return;
    tBatch aNext;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cvSpace.wait(lock, [this] { return m_queue.size() < kMaxQueued || m_bFailed; });
        if (!m_bFailed)
            m_queue.push_back(std::move(m_aFilling));
        if (!m_aSpare.empty())
        {
            aNext = std::move(m_aSpare.back());
            m_aSpare.pop_back();
        }
    }
    m_cvWork.notify_one();
    m_aFilling = std::move(aNext);
    m_aFilling.reserve(kBatchSize);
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
        tBatch aBatch;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cvWork.wait(lock, [this] { return !m_queue.empty() || m_bEnd; });
            if (m_queue.empty() || m_bFailed)
                return;
            aBatch = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_cvSpace.notify_one();
        try
        {
            for (tsItem& item : aBatch)
                item.pIndex->AddTextAndEntry(item.sKey, item.pSeg);
        }
        catch (...)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pError = std::current_exception();
            m_bFailed = true;
            m_queue.clear();
            m_cvSpace.notify_all();
            return;
        }
        // The batch's storage goes back for the reader to fill again.
        aBatch.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aSpare.size() < 2)
            m_aSpare.push_back(std::move(aBatch));
    }
}
