#include <gtest/gtest.h>

#include <QElapsedTimer>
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
            EndSignals ending([&windows] { windows.queueEvent(kCloseRequest); });
            for (int i = 0; i < c.times; ++i) ASSERT_EQ(std::raise(c.signal), 0);
            // Nothing else would wake this wait: no window, no timer.
            QElapsedTimer clock;
            clock.start();
            windows.waitEvent();
            EXPECT_LT(clock.elapsed(), 1000);
            EXPECT_EQ(windows.pollEvent(), kCloseRequest);
            EXPECT_EQ(windows.queuedEvents(), 0u);
        }
        struct sigaction now {};
        sigaction(c.signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

}  // namespace
}  // namespace plomvex
