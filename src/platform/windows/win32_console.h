#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/windows/win32.h"

namespace plomvex {

// The console a GUI program was started from, if any: it has none of its own, so it attaches to
// its parent's, where --help, --roll and the error lines then appear. UTF-8 text goes to a real
// console as UTF-16 (WriteConsoleW shows every script whatever the console's code page) and to a
// pipe or a file as the bytes it is.
class Win32Console {
public:
    enum class Stream { Out, Error };

    Win32Console();
    ~Win32Console();
    Win32Console(const Win32Console&) = delete;
    Win32Console& operator=(const Win32Console&) = delete;

    // False when the text could not be written whole (no console and no redirection counts as
    // written: there is nobody to tell).
    bool write(Stream stream, std::string_view utf8);
    // The next piece of the standard input as UTF-8 (typed at a console, or the bytes of a pipe
    // or a file); empty at its end, on a failure, or with no input at all.
    std::string read();
    // Ctrl+C, Ctrl+Break and closing the console call ending on a thread of the system's, one
    // at a time; after a close the system ends the process a few seconds later, so the thread
    // waits for the program to end of its own accord first. Null gives the keys back.
    void onEnding(std::function<void()> ending);

private:
    static BOOL WINAPI handleControl(DWORD type);
    HANDLE handle(Stream stream);

    HandleHolder m_consoleOutput;
    std::function<void()> m_ending;
    bool m_handling = false;
};

// The local time from Windows, and error lines on the console that started the program.
class Win32HostSystem final : public HostSystem, public Messages {
public:
    explicit Win32HostSystem(Win32Console& console) : m_console(console) {}
    LocalTime localTime() override;
    void printError(std::string_view line) override;
    std::vector<std::string> uiLanguages() override;
    void tell(std::string_view line) override { printError(line); }

private:
    Win32Console& m_console;
};

}  // namespace plomvex
