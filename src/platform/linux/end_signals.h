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
// terminal. SIGPIPE is ignored meanwhile: the display's socket is written to from anywhere in
// Qt, and one write to a display that has just gone would end the process by that signal before
// it saves; ignored, the write fails, the connection reports its error, and the program ends
// through the display's loss as always.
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
    struct sigaction m_previousPipe {};
    bool m_pipeTaken = false;
    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onRequest;
};

}  // namespace plomvex
