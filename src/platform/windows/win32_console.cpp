#include "platform/windows/win32_console.h"

#include "platform/languages.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

namespace plomvex {

namespace {

// The handler is given nothing but the kind of event: it finds the console here, set while one
// is handed the keys.
Win32Console* gHandlingConsole = nullptr;
std::mutex gHandlingLock;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool usable(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }

}  // namespace

Win32Console::Win32Console() {
    // Started from a console window (cmd, PowerShell): its output is ours now. Started with
    // redirected handles (a pipe, a file) those are kept, console or not. A console that is
    // already ours (Wine attaches its children to their parent's) is written to the same way.
    if (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED) {
        m_consoleOutput = holdHandle(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
    }
}

Win32Console::~Win32Console() { onEnding(nullptr); }

HANDLE Win32Console::handle(Stream stream) {
    const HANDLE given = GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (usable(given)) return given;
    return m_consoleOutput.get();
}

bool Win32Console::write(Stream stream, std::string_view utf8) {
    const HANDLE target = handle(stream);
    if (!usable(target) || utf8.empty()) return true;
    if (isConsole(target)) {
        const std::wstring wide = toWide(utf8);
        std::size_t done = 0;
        while (done < wide.size()) {
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
            DWORD written = 0;
            if (!WriteConsoleW(target, wide.data() + done, want, &written, nullptr) || written == 0) return false;
            done += written;
        }
        return true;
    }
    std::size_t done = 0;
    while (done < utf8.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(utf8.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(target, utf8.data() + done, want, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

std::string Win32Console::read() {
    const HANDLE source = GetStdHandle(STD_INPUT_HANDLE);
    if (!usable(source)) return {};
    if (isConsole(source)) {
        std::wstring wide(4096, L'\0');
        DWORD got = 0;
        if (!ReadConsoleW(source, wide.data(), static_cast<DWORD>(wide.size()), &got, nullptr)) return {};
        wide.resize(got);
        // Ctrl+Z at the start of a line ends the input, as it does for the system's own programs.
        if (!wide.empty() && wide.front() == L'\x1A') return {};
        return fromWide(wide);
    }
    std::string bytes(1 << 16, '\0');
    DWORD got = 0;
    if (!ReadFile(source, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return {};
    bytes.resize(got);
    return bytes;
}

BOOL WINAPI Win32Console::handleControl(DWORD type) {
    std::function<void()> ending;
    {
        const std::lock_guard hold(gHandlingLock);
        if (gHandlingConsole) ending = gHandlingConsole->m_ending;
    }
    if (!ending) return FALSE;
    switch (type) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: ending(); return TRUE;
        case CTRL_CLOSE_EVENT:
            ending();
            // Returning lets the system end the process at once, before the save: this thread
            // waits instead, and the program's own end (exit code 0) ends it. The system gives
            // up after a few seconds whatever happens here.
            Sleep(INFINITE);
            return TRUE;
        default: return FALSE;
    }
}

void Win32Console::onEnding(std::function<void()> ending) {
    {
        const std::lock_guard hold(gHandlingLock);
        m_ending = std::move(ending);
        gHandlingConsole = m_ending ? this : (gHandlingConsole == this ? nullptr : gHandlingConsole);
    }
    // Put in once and never taken out: the handler at work for the console's closing waits for
    // the program's end inside the system's lock on its handlers, and taking a handler out takes
    // that lock, so the program would never end. With no ending to call it answers nothing, and
    // the system's own handling goes on.
    if (!m_ending || m_handling) return;
    m_handling = SetConsoleCtrlHandler(handleControl, TRUE);
    // A parent that ignored Ctrl+C passes that on; the program ends on it all the same.
    if (m_handling) SetConsoleCtrlHandler(nullptr, FALSE);
}

LocalTime Win32HostSystem::localTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void Win32HostSystem::printError(std::string_view line) {
    std::string text(line);
    text += '\n';
    m_console.write(Win32Console::Stream::Error, text);
}

namespace {

std::string environmentVariable(const char* name) {
    const std::wstring wideName = toWide(name);
    const DWORD size = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(wideName.c_str(), value.data(), size);
    value.resize(got < size ? got : 0);
    return fromWide(value);
}

// "de-AT" as the catalogues name it: "de_AT", then "de".
void addLanguage(std::wstring_view tag, std::vector<std::string>& out) {
    std::string name = fromWide(tag);
    std::replace(name.begin(), name.end(), '-', '_');
    const std::size_t cut = name.find('_');
    const std::string language = name.substr(0, cut);
    if (language.empty()) return;
    // Only "language_REGION": a script ("sr-Latn-RS") names no catalogue of ours.
    if (cut != std::string::npos && name.size() == cut + 3) out.push_back(name);
    out.push_back(language);
}

}  // namespace

std::vector<std::string> Win32HostSystem::uiLanguages() {
    // As GNU gettext does on Windows: variables that a user or a shell set speak first (they are
    // how a run asks for the C locale's texts), else the languages of the user's Windows.
    const auto variable = [](const char* name) { return environmentVariable(name); };
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        if (!variable(name).empty()) return languagesFromEnvironment(variable);
    std::vector<std::string> languages;
    ULONG count = 0;
    ULONG size = 0;
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
        std::wstring tags(size, L'\0');
        if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, tags.data(), &size)) {
            for (const wchar_t* tag = tags.c_str(); *tag; tag += std::wcslen(tag) + 1) addLanguage(tag, languages);
            return languages;
        }
    }
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0)
        addLanguage(name, languages);
    return languages;
}

}  // namespace plomvex
