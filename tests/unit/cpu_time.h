#pragma once

// The CPU this process has used, in milliseconds, for budgets that must not stretch with a
// busy machine. std::clock() gives that on Linux, but on Windows it counts the wall clock since
// the start, so a test running beside others there ran over budgets it met.
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace plomvex {
inline double processCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
    auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}
}  // namespace plomvex
#else
#include <ctime>

namespace plomvex {
inline double processCpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }
}  // namespace plomvex
#endif
