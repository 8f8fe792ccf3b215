#pragma once

#include "tests/harness/ChildProcess.h"
#include "tests/harness/EventPump.h"

#include <string>
#include <vector>

// Runs xdotool on the test's display ("type" or "key" with its words) while events and timers go
// on, each key nDelayMs after the last, as a person types; xdotool types any character, Shift
// included. True when it ran to its end without error. Header only.
inline bool RunXdotool(const std::string& sCommand, const std::vector<std::string>& asRest, int nDelayMs = 60)
{
    std::vector<std::string> asArgs{sCommand, "--delay", std::to_string(nDelayMs)};
    asArgs.insert(asArgs.end(), asRest.begin(), asRest.end());
    ChildProcess xdotool("/usr/bin/xdotool", asArgs, {});
    if (!xdotool.Started())
        return false;
    const bool bEnded = PumpUntil([&xdotool] { return !xdotool.IsRunning(); }, 30000);
    return bEnded && xdotool.Wait(1000) && xdotool.ExitCode() == 0;
}
