/*
 * Runs benchmark cases in forked children and reads the process's peak memory. InChild forks and
 * waits, turning the child's exit status into a success flag. PeakMB reads the peak resident size
 * of the process that calls it.
 */
#include "bench/ChildProcess.h"

#include "varnak/include/TextFailure.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

bool InChild(const std::function<bool()>& fn)
{
    // Flushed before fork, so output still buffered here is not written twice, once by each
    // process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0)
    {
        bool bOK = false;
        try
        {
            bOK = fn();
        }
        catch (const TextFailure& e)
        {
            std::fprintf(stderr, "%s\n", e.GetText().utf8_str().data());
        }
        std::fflush(stdout);
        std::fflush(stderr);
        // _exit skips the atexit handlers and static destructors inherited from the parent.
        _exit(bOK ? 0 : 1);
    }
    int nStatus = 0;
    if (waitpid(pid, &nStatus, 0) != pid)
        return false;
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0;
}

double PeakMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes on Linux, hence the division by 1024.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}
