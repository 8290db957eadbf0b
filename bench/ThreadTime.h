#pragma once
// This thread's CPU time, so that other work on the machine does not tilt a benchmark's figures.

#include <ctime>

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
