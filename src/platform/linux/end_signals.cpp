#include "platform/linux/end_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace plomvex {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Written before the handlers are installed and cleared after they are gone: the handler,
// which can be given nothing, finds the pipe here.
volatile sig_atomic_t gSignalWriteFd = -1;

void onEndSignal(int) {
    // Only async-signal-safe calls: a full pipe already holds a request, so a lost byte is fine.
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gSignalWriteFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onRequest) : m_onRequest(std::move(onRequest)) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    m_readFd = fds[0];
    m_writeFd = fds[1];
    gSignalWriteFd = m_writeFd;
    m_notifier = std::make_unique<QSocketNotifier>(m_readFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Restarted, so that no read or write elsewhere fails because a signal came in between.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
        const int number = kEndSignals[i];
        if (sigaction(number, nullptr, &m_previous[i]) != 0) continue;
        if (number == SIGHUP && m_previous[i].sa_handler == SIG_IGN) continue;
        m_taken[i] = sigaction(number, &action, nullptr) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    m_pipeTaken = sigaction(SIGPIPE, &ignore, &m_previousPipe) == 0;
}

EndSignals::~EndSignals() {
    if (m_readFd < 0) return;
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i)
        if (m_taken[i]) sigaction(kEndSignals[i], &m_previous[i], nullptr);
    if (m_pipeTaken) sigaction(SIGPIPE, &m_previousPipe, nullptr);
    gSignalWriteFd = -1;
    m_notifier.reset();
    close(m_readFd);
    close(m_writeFd);
}

void EndSignals::drain() {
    // However many signals came, they make one request.
    char bytes[64];
    bool any = false;
    while (read(m_readFd, bytes, sizeof bytes) > 0) any = true;
    if (any && m_onRequest) m_onRequest();
}

}  // namespace plomvex
