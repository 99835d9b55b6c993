#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/linux/end_signals.h"
#include "platform/linux/qt_window_system.h"

namespace plomvex {
namespace {

// Each of the signals wakes the blocking wait and comes out of the poll as the close request,
// however often it came; afterwards the signal is the process's own again.
TEST(EndSignals, EachSignalWakesTheWaitAsOneCloseRequest) {
    struct Case {
        const char* name;
        int signal;
        int times;
    } cases[] = {
        {"TERM", SIGTERM, 1},
        {"INT", SIGINT, 1},
        {"HUP", SIGHUP, 1},
        {"TERM three times", SIGTERM, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QtWindowSystem windows;
        {
            EndSignals ending([&windows] { windows.queueEvent(WindowEvent::CloseRequest); });
            for (int i = 0; i < c.times; ++i) ASSERT_EQ(std::raise(c.signal), 0);
            // Nothing else would wake this wait: no window, no timer.
            QElapsedTimer clock;
            clock.start();
            windows.waitEvent();
            EXPECT_LT(clock.elapsed(), 1000);
            EXPECT_EQ(windows.pollEvent(), WindowEvent::CloseRequest);
            EXPECT_EQ(windows.queuedEvents(), 0u);
        }
        struct sigaction now {};
        sigaction(c.signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

void countSignal(int) {}

// Under nohup the hang-up is ignored from the start and must stay so, or closing the terminal
// would end the run; at the end every signal gets back what it had, not the default.
TEST(EndSignals, AnIgnoredHangUpStaysIgnoredAndEachSignalGetsItsOwnHandlerBack) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction own = ignore;
    own.sa_handler = countSignal;
    struct sigaction before[3] {};
    sigaction(SIGHUP, &ignore, &before[0]);
    sigaction(SIGTERM, &own, &before[1]);
    sigaction(SIGINT, &ignore, &before[2]);
    const auto handlerOf = [](int number) {
        struct sigaction now {};
        sigaction(number, nullptr, &now);
        return now.sa_handler;
    };
    {
        QtWindowSystem windows;
        EndSignals ending([&windows] { windows.queueEvent(WindowEvent::CloseRequest); });
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        // Only the hang-up keeps being ignored: an interrupt sent on purpose still asks to close.
        EXPECT_NE(handlerOf(SIGTERM), countSignal);
        EXPECT_NE(handlerOf(SIGINT), SIG_IGN);
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGTERM), countSignal);
    EXPECT_EQ(handlerOf(SIGINT), SIG_IGN);
    sigaction(SIGHUP, &before[0], nullptr);
    sigaction(SIGTERM, &before[1], nullptr);
    sigaction(SIGINT, &before[2], nullptr);
}

// A write to a display whose server has just gone must fail rather than end the process by
// SIGPIPE before it saves; afterwards the signal is handled as it was before.
TEST(EndSignals, AWriteToAPeerThatHasGoneFailsInsteadOfEndingTheProcess) {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    close(ends[1]);
    {
        QtWindowSystem windows;
        EndSignals ending([&windows] { windows.queueEvent(WindowEvent::CloseRequest); });
        const char byte = 1;
        errno = 0;
        // A plain write, as libxcb makes it: no flag keeps the signal back.
        EXPECT_EQ(write(ends[0], &byte, 1), -1);
        EXPECT_EQ(errno, EPIPE);
    }
    close(ends[0]);
    struct sigaction now {};
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST(DisplayLoss, OnlyQtsWarningOfABrokenWaylandConnectionCounts) {
    struct Case {
        QtMsgType type;
        const char* text;
        bool lost;
    } cases[] = {
        {QtWarningMsg, "The Wayland connection broke. Did the Wayland compositor die?", true},
        {QtWarningMsg, "The Wayland connection experienced a fatal error: Broken pipe", true},
        {QtDebugMsg, "The Wayland connection broke. Did the Wayland compositor die?", false},
        {QtWarningMsg, "Wayland connection broke", false},
        {QtWarningMsg, "QThreadStorage: entry destroyed before end of thread", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isDisplayLostWarning(c.type, QString::fromUtf8(c.text)), c.lost) << c.text;
}

}  // namespace
}  // namespace plomvex
