#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace plomvex {

// SIGTERM, SIGINT and SIGHUP (a session ending, Ctrl+C, a closed terminal) ask the program to
// end as its close button does. The handler only writes to a pipe, whose read end wakes the
// event wait; the request is then taken on the main thread like any other. One at a time.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> onRequest);
    // The signals end the process at once again, as they did before.
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void drain();

    int m_readFd = -1;
    int m_writeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onRequest;
};

}  // namespace plomvex
