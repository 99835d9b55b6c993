// The program's start on Windows: the Win32 edge brought up around the same rules as on Linux.

#include "platform/windows/win32.h"

#include <shellapi.h>

#include <chrono>
#include <optional>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/check_command.h"
#include "app/command_line.h"
#include "app/kind_files.h"
#include "app/program.h"
#include "app/odds_command.h"
#include "app/roll_command.h"
#include "dice/fairness.h"
#include "platform/trace.h"
#include "platform/windows/wave_out_audio.h"
#include "platform/windows/win32_console.h"
#include "platform/windows/win32_files.h"
#include "platform/windows/win32_chances_window.h"
#include "platform/windows/win32_history_window.h"
#include "platform/windows/win32_pointer_device.h"
#include "platform/windows/win32_surface.h"
#include "platform/windows/win32_window_system.h"

namespace {

// The words of the command line as the program reads them, UTF-8 like every text inside it.
std::vector<std::string> commandLineWords() {
    std::vector<std::string> words;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) words.push_back(plomvex::fromWide(wide[i]));
        LocalFree(wide);
    }
    if (words.empty()) words.emplace_back("plomvex");
    return words;
}

// The console as streams: what is written goes out at each flush, what is read comes in as the
// console or the pipe gives it.
class ConsoleBuffer final : public std::streambuf {
public:
    ConsoleBuffer(plomvex::Win32Console& console, plomvex::Win32Console::Stream stream)
        : m_console(console), m_stream(stream) {}
    bool failed() const { return m_failed; }

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) m_pending += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        m_pending.append(text, static_cast<std::size_t>(size));
        return size;
    }
    int sync() override {
        if (!m_pending.empty() && !m_console.write(m_stream, m_pending)) m_failed = true;
        m_pending.clear();
        return m_failed ? -1 : 0;
    }
    int_type underflow() override {
        m_read = m_console.read();
        if (m_read.empty()) return traits_type::eof();
        setg(m_read.data(), m_read.data(), m_read.data() + m_read.size());
        return traits_type::to_int_type(m_read.front());
    }

private:
    plomvex::Win32Console& m_console;
    plomvex::Win32Console::Stream m_stream;
    std::string m_pending;
    std::string m_read;
    bool m_failed = false;
};

// The ten kinds and those of the kind files, in the player's language; a file left out is told
// on the console's error stream.
plomvex::DiceCatalogue consoleCatalogue(plomvex::Win32Console& console, plomvex::FileSystem& files,
                                        const plomvex::Translations& translations) {
    plomvex::DiceCatalogue catalogue;
    plomvex::buildDiceCatalogue(catalogue);
    plomvex::loadCustomKinds(
        catalogue, files,
        [&console](std::string_view line) { console.write(plomvex::Win32Console::Stream::Error, std::string(line) + "\n"); },
        [&translations](std::string_view text) { return plomvex::translate(translations, text); });
    catalogue.customLanguage = translations.language;
    return catalogue;
}

// Dice rolled in the console: no window is opened.
int rollInConsole(const plomvex::CommandLine& commandLine, plomvex::Win32Console& console, plomvex::FileSystem& files,
                  const plomvex::Translations& translations) {
    const plomvex::DiceCatalogue catalogue = consoleCatalogue(console, files, translations);
    plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
    plomvex::RollRequest request;
    request.json = commandLine.json;
    request.total = commandLine.total;
    request.translate = [&translations](std::string_view text) { return plomvex::translate(translations, text); };
    ConsoleBuffer outBuffer(console, plomvex::Win32Console::Stream::Out);
    ConsoleBuffer errBuffer(console, plomvex::Win32Console::Stream::Error);
    ConsoleBuffer inBuffer(console, plomvex::Win32Console::Stream::Out);  // read from, never written to
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    std::istream in(&inBuffer);
    const int exitCode = plomvex::answerRolls(commandLine.rolls, request, catalogue, random, in, out, err);
    out.flush();
    err.flush();
    // A full disk or a closed pipe must not pass for rolled dice.
    if (outBuffer.failed()) {
        console.write(plomvex::Win32Console::Stream::Error,
                      "plomvex: " + std::string(plomvex::translate(translations, plomvex::kCannotWrite)) + "\n");
        return 1;
    }
    return exitCode;
}

// The chances of dice in the console, with no window either.
int oddsInConsole(const plomvex::CommandLine& commandLine, const plomvex::Translations& translations,
                  plomvex::Win32Console& console, plomvex::FileSystem& files) {
    const plomvex::DiceCatalogue catalogue = consoleCatalogue(console, files, translations);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = plomvex::answerOdds(commandLine.odds, commandLine.json, catalogue, translations, out, err);
    console.write(plomvex::Win32Console::Stream::Error, err.str());
    if (!console.write(plomvex::Win32Console::Stream::Out, out.str())) {
        console.write(plomvex::Win32Console::Stream::Error,
                      "plomvex: " + std::string(plomvex::translate(translations, plomvex::kCannotWrite)) + "\n");
        return 1;
    }
    return exitCode;
}

// A player's own dice judged in the console, from a file or the standard input.
int checkInConsole(const plomvex::CommandLine& commandLine, plomvex::Win32Console& console,
                   plomvex::FileSystem& files, const plomvex::Translations& translations) {
    const plomvex::DiceCatalogue catalogue = consoleCatalogue(console, files, translations);
    std::optional<std::string> input;
    if (commandLine.checkDiceFile == plomvex::kStandardInputName) {
        input.emplace();
        while (input->size() <= plomvex::kMaxOwnRollsBytes) {
            const std::string piece = console.read();
            if (piece.empty()) break;
            *input += piece;
        }
    } else if (const auto bytes = files.readWholeFile(commandLine.checkDiceFile, plomvex::kMaxOwnRollsBytes + 1)) {
        input.emplace(bytes->begin(), bytes->end());
    }
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = plomvex::answerCheckDice(*commandLine.checkDiceKind, commandLine.checkDiceFile, input,
                                                  catalogue, translations, out, err);
    console.write(plomvex::Win32Console::Stream::Error, err.str());
    if (!console.write(plomvex::Win32Console::Stream::Out, out.str())) {
        console.write(plomvex::Win32Console::Stream::Error,
                      "plomvex: " + std::string(plomvex::translate(translations, plomvex::kCannotWriteOutput)) + "\n");
        return 1;
    }
    return exitCode;
}

// The help, the version or the fairness table; a full disk or a closed pipe is told.
int printAnswer(plomvex::Win32Console& console, const std::string& text, const plomvex::Translations& translations,
                int exitCode) {
    if (console.write(plomvex::Win32Console::Stream::Out, text)) return exitCode;
    console.write(plomvex::Win32Console::Stream::Error,
                  "plomvex: " + std::string(plomvex::translate(translations, plomvex::kCannotWriteOutput)) + "\n");
    return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const auto startTime = std::chrono::steady_clock::now();
    plomvex::Win32Console console;
    plomvex::Win32FileSystem files;
    plomvex::Win32HostSystem host(console);
    // The console speaks the player's language: the one chosen in the menu, else the system's.
    const plomvex::Translations translations =
        plomvex::chosenTranslations(plomvex::loadOptions(files), host.uiLanguages(), files);
    const plomvex::CommandLine commandLine =
        plomvex::readCommandLine(commandLineWords(), translations, plomvex::kHelpStartMenuFolder,
                                 [&files] { return plomvex::fileKindNames(files); });
    if (commandLine.exitCode) {
        console.write(plomvex::Win32Console::Stream::Error, commandLine.err);
        return commandLine.out.empty() ? *commandLine.exitCode
                                       : printAnswer(console, commandLine.out, translations, *commandLine.exitCode);
    }
    if (!commandLine.rolls.empty()) return rollInConsole(commandLine, console, files, translations);
    if (!commandLine.odds.empty()) return oddsInConsole(commandLine, translations, console, files);
    if (commandLine.checkDiceKind) return checkInConsole(commandLine, console, files, translations);
    if (commandLine.fairnessRolls) {
        const plomvex::DiceCatalogue catalogue = consoleCatalogue(console, files, translations);
        plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
        const std::string table = plomvex::fairnessTable(*commandLine.fairnessRolls, catalogue, random,
                                                         [&translations](std::string_view text) {
                                                             return plomvex::translate(translations, text);
                                                         });
        return printAnswer(console, table, translations, 0);
    }

    // Brought up in this order and shut down in the reverse one: the History window and the
    // sound first, then the mouse (freeing the pointer), the surface, and last the window with
    // its lists.
    plomvex::Win32WindowSystem windows(instance);
    // Ctrl+C, Ctrl+Break and a closed console end the run as the close button does.
    console.onEnding([&windows] { windows.postEnding(); });
    plomvex::Win32Surface surface(windows);
    plomvex::Win32PointerDevice pointerDevice(windows, surface);
    plomvex::Mouse mouse(pointerDevice);
    plomvex::Media media;
    plomvex::WaveOutAudio sound(host);
    plomvex::RandomEngine random = plomvex::seededRandomEngine(commandLine.seed);
    plomvex::Win32HistoryWindow history(windows);
    plomvex::Win32ChancesWindow chances(windows);

    std::optional<plomvex::TracingSound> tracedSound;
    std::optional<plomvex::TracingSurface> tracedSurface;
    wchar_t trace[4] = {};
    if (GetEnvironmentVariableW(L"PLOMVEX_TRACE", trace, 4) == 1 && trace[0] == L'1') {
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
                               host,
                               history,
                               host,
                               &chances};
    plomvex::Program program;
    program.quiet = commandLine.quiet;
    plomvex::runProgram(program, platform);
    console.onEnding(nullptr);
    return 0;
}
