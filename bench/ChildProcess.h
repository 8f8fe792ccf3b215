#pragma once

#include <functional>

// What the memory benchmarks share: a case run in a process of its own, so that the peak it reports
// is that case's alone.

// Runs fn in a child process; whether it returned true (a TextFailure it throws is printed and
// counts as false). No thread may run when this is called.
bool InChild(const std::function<bool()>& fn);

// The peak resident size of this process so far, in MB.
double PeakMB();
