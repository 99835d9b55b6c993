#include <QApplication>
#include <QByteArray>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/kind_files.h"
#include "app/program.h"
#include "platform/linux/end_signals.h"
#include "platform/linux/posix_files.h"
#include "platform/linux/posix_host.h"
#include "platform/linux/qt_chances_window.h"
#include "platform/linux/qt_history_window.h"
#include "platform/linux/qt_pointer_device.h"
#include "platform/linux/qt_surface.h"
#include "platform/linux/qt_window_system.h"
#include "platform/linux/sdl_audio.h"
#include "platform/trace.h"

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

// What Qt says while it starts, kept for the one message printed if it gives up.
struct StartMessages {
    // The variable that names the display which refused, or null.
    const char* refusedDisplay = nullptr;
    QString said;
};

StartMessages& startMessages() {
    // A message handler is a plain function: this is where its record lives.
    static StartMessages messages;
    return messages;
}

// Qt ends with abort() (and a core dump) when it cannot start; say why and leave. When the
// display refused the connection, that is all the user needs (Qt's own lines about plugins
// would mislead); any other failure, a missing platform plugin above all, is told in Qt's words.
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text) {
    StartMessages& messages = startMessages();
    // Qt may try Wayland and then X11: the display named in the environment is the one to tell.
    const char* refused = text.contains(QLatin1String("could not connect to display"))  ? "DISPLAY"
                          : text.contains(QLatin1String("Failed to create wl_display")) ? "WAYLAND_DISPLAY"
                                                                                         : nullptr;
    if (refused && (!messages.refusedDisplay || qEnvironmentVariableIsEmpty(messages.refusedDisplay)))
        messages.refusedDisplay = refused;
    if (type != QtFatalMsg) {
        if (type != QtDebugMsg && type != QtInfoMsg) messages.said += text + QLatin1Char('\n');
        return;
    }
    if (messages.refusedDisplay) {
        const QByteArray display = qgetenv(messages.refusedDisplay);
        std::fprintf(stderr, "plomvex: cannot open the display \"%s\"\n", display.constData());
    } else {
        std::fprintf(stderr, "plomvex: %s%s\n", messages.said.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
    std::_Exit(1);
}

// Told on standard error, one line each.
class StderrMessages final : public plomvex::Messages {
public:
    void tell(std::string_view line) override {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    }
};

}  // namespace

int main(int argumentCount, char** arguments) {
    const auto startTime = std::chrono::steady_clock::now();
    const std::vector<std::string> words(arguments, arguments + argumentCount);
    plomvex::PosixFileSystem files;
    plomvex::PosixHostSystem host;
    // --help already speaks the player's language: the one chosen in the menu, else the system's.
    const plomvex::CommandLine commandLine = plomvex::readCommandLine(
        words, plomvex::chosenTranslations(plomvex::loadOptions(files), host.uiLanguages(), files),
        plomvex::kHelpLauncherFolder, [&files] { return plomvex::fileKindNames(files); });
    // Started by `plomvex` for the window; the terminal's commands never reach here, but what
    // the command line says wrong is still told rather than ignored.
    if (commandLine.exitCode) {
        std::fputs(commandLine.out.c_str(), stdout);
        std::fputs(commandLine.err.c_str(), stderr);
        return *commandLine.exitCode;
    }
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

    // Brought up in this order and shut down in the reverse one: the History window and the
    // sound first, then the mouse (freeing the pointer), the surface, and last the window with
    // its lists.
    plomvex::QtWindowSystem windows;
    plomvex::EndSignals endSignals([&windows] { windows.queueEnding(); });
    plomvex::QtSurface surface(windows);
    plomvex::QtPointerDevice pointerDevice(windows, surface);
    plomvex::Mouse mouse(pointerDevice);
    plomvex::Media media;
    plomvex::SdlAudio sound;
    plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
    StderrMessages messages;
    plomvex::QtHistoryWindow history(windows);
    plomvex::QtChancesWindow chances(windows);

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
                               random,
                               messages,
                               history,
                               host,
                               &chances};
    plomvex::Program program;
    program.quiet = commandLine.quiet;
    plomvex::runProgram(program, platform);
    return 0;
}
