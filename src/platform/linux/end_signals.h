#pragma once

#include <QSocketNotifier>
#include <signal.h>

#include <array>
#include <functional>
#include <memory>

namespace plomvex {

// SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C, a closed terminal) ask the program to
// end as its close button does. The handler only writes to a pipe, whose read end wakes the
// event wait; the request is then taken on the main thread like any other. One at a time.
// A SIGHUP that was ignored at start (nohup) stays ignored: the run was asked to outlive its
// terminal.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> onRequest);
    // Each signal gets back the handling it had before.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void drain();

    // What each signal did before, and whether it is ours now.
    std::array<struct sigaction, 3> m_previous{};
    std::array<bool, 3> m_taken{};
    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onRequest;
};

}  // namespace plomvex
