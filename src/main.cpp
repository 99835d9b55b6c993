#include <QApplication>
#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

#include "app/program.h"
#include "platform/os/end_signals.h"
#include "platform/os/posix_files.h"
#include "platform/os/qt_pointer_device.h"
#include "platform/os/qt_surface.h"
#include "platform/os/qt_window_system.h"
#include "platform/os/sdl_audio.h"
#include "platform/os/trace.h"

namespace {

// Window placement by the outer corner and the confined pointer need X11; where a session
// offers both X11 (XWayland) and Wayland, take X11.
void preferX11() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "xcb");
}

bool displayNamed() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) return true;
    if (platform.startsWith("wayland")) return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt ends with abort() (and a core dump) when it cannot reach the display; say why and leave.
// Qt's own words while it looks for the display (several lines, about plugins) are dropped.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    const QByteArray display = qgetenv("DISPLAY");
    std::fprintf(stderr, "plomvex: cannot open the display \"%s\"\n", display.constData());
    std::_Exit(1);
}

plomvex::RandomEngine seededEngine() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return plomvex::RandomEngine(seed);
}

}  // namespace

int main() {
    const auto startTime = std::chrono::steady_clock::now();
    preferX11();
    if (!displayNamed()) {
        std::fprintf(stderr, "plomvex: no display to open a window on (DISPLAY is not set)\n");
        return 1;
    }
    qInstallMessageHandler(messageHandler);
    int argc = 1;
    char name[] = "plomvex";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);

    // Brought up in this order and shut down in the reverse one: sound first, the mouse
    // (freeing the pointer), the surface, then the window with its lists.
    plomvex::QtWindowSystem windows;
    plomvex::EndSignals endSignals([&windows] { windows.queueEvent(plomvex::kCloseRequest); });
    plomvex::PosixFileSystem files;
    plomvex::QtSurface surface(windows);
    plomvex::QtPointerDevice pointerDevice(windows, surface);
    plomvex::Mouse mouse(pointerDevice);
    plomvex::Media media;
    plomvex::SdlAudio sound;
    plomvex::RandomEngine random = seededEngine();

    std::optional<plomvex::TracingSound> tracedSound;
    std::optional<plomvex::TracingSurface> tracedSurface;
    if (qgetenv("PLOMVEX_TRACE") == "1") {
        tracedSound.emplace(sound);
        tracedSurface.emplace(surface, startTime);
    }
    plomvex::Platform platform{windows,
                               tracedSurface ? static_cast<plomvex::Surface&>(*tracedSurface) : surface,
                               mouse,
                               media,
                               tracedSound ? static_cast<plomvex::SoundOutput&>(*tracedSound) : sound,
                               files,
                               random};
    plomvex::Program program;
    plomvex::runProgram(program, platform);
    return 0;
}
