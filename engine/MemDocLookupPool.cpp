/*
 * Runs translation-memory look-ups on worker threads and hands the answers back in the order they
 * were submitted. All jobs live in one deque under m_mutex: Submit appends, a worker claims the
 * job at index m_nStarted and fills it in place, and TakeNext removes the front job once its bDone
 * is set. m_cvWork wakes workers for new jobs or the stop; m_cvDone wakes the asking thread when a
 * job finishes.
 */
#include "engine/MemDocLookupPool.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<int> s_nDefaultThreads{0};
}

CMemDocLookupPool::CMemDocLookupPool(const CVRMemDoc& memory, const wxString& sLanguage, int nThreads)
    : m_memory(memory), m_sLanguage(sLanguage)
{
    // A zero or negative count still starts one worker.
    for (int i = 0; i < std::max(1, nThreads); ++i)
        m_aWorkers.emplace_back([this] { Work(); });
}

CMemDocLookupPool::~CMemDocLookupPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Workers return on m_bStop even with jobs left, so unclaimed jobs are dropped; a running
        // look-up still completes before join returns.
        m_bStop = true;
    }
    m_cvWork.notify_all();
    for (std::thread& worker : m_aWorkers)
        worker.join();
}

void CMemDocLookupPool::Submit(const wxString& sText)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aJobs.emplace_back();
        m_aJobs.back().sText = sText;
    }
    m_cvWork.notify_one();
}

std::vector<CVRMemDocMatch> CMemDocLookupPool::TakeNext()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cvDone.wait(lock, [this] { return m_aJobs.front().bDone; });
    tsJob job = std::move(m_aJobs.front());
    m_aJobs.pop_front();
    // The front job was claimed, so lowering the count keeps m_nStarted indexing the first
    // unclaimed job: with 3 jobs and 2 claimed, taking one leaves 2 jobs and index 1.
    --m_nStarted;
    lock.unlock();
    if (job.pError)
        std::rethrow_exception(job.pError);
    return std::move(job.aMatches);
}

bool CMemDocLookupPool::WaitForNext(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cvDone.wait_for(lock, wait, [this] { return m_aJobs.front().bDone; });
}

size_t CMemDocLookupPool::GetNumQueued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aJobs.size();
}

void CMemDocLookupPool::Work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_cvWork.wait(lock, [this] { return m_bStop || m_nStarted < m_aJobs.size(); });
        if (m_bStop)
            return;
        // Jobs stay where they are until taken (a deque keeps references to its elements while
        // only its ends change), so the worker fills its job in place.
        tsJob& job = m_aJobs[m_nStarted++];
        // Copied so the look-up runs unlocked while Submit may append to the deque.
        const wxString sText = job.sText;
        lock.unlock();
        std::vector<CVRMemDocMatch> aMatches;
        std::exception_ptr pError;
        try
        {
            aMatches = m_memory.LookupTranslations(sText, m_sLanguage);
        }
        catch (...)
        {
            pError = std::current_exception();
        }
        lock.lock();
        // Results are stored under the lock before bDone, so a waiter that sees bDone sees them
        // too.
        job.aMatches = std::move(aMatches);
        job.pError = pError;
        job.bDone = true;
        m_cvDone.notify_all();
    }
}

int CMemDocLookupPool::GetDefaultThreads()
{
    const int nSet = s_nDefaultThreads.load();
    if (nSet > 0)
        return nSet;
    // hardware_concurrency may report 0; at least one worker is returned.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void CMemDocLookupPool::SetDefaultThreads(int nThreads)
{
    // A negative count stores 0, which falls back to the machine's count.
    s_nDefaultThreads = std::max(0, nThreads);
}
