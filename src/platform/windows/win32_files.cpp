#include "platform/windows/win32_files.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/win32.h"

namespace plomvex {

namespace {

bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

bool isRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
           !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What a path names, links followed: a link may lead to a folder or a device (Wine shows the
// Unix ones, /dev/null among them, through Unix links).
FileKind kindAt(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Other;
    const HandleHolder file = holdHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && isRegularFile(file.get()) ? FileKind::Regular : FileKind::Other;
}

// Appends and trims of the history lock one byte far past any content that the file could
// have: a lock on Windows bars the others' reading and writing of its bytes, and the content
// must stay readable meanwhile.
constexpr DWORD kLockOffsetHigh = 0x40000000;

class FileLock {
public:
    explicit FileLock(HANDLE file) : m_file(file) {
        m_at.OffsetHigh = kLockOffsetHigh;
        m_locked = LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &m_at);
    }
    ~FileLock() {
        if (m_locked) UnlockFileEx(m_file, 0, 1, 0, &m_at);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    HANDLE m_file;
    OVERLAPPED m_at{};
    bool m_locked = false;
};

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

bool readAt(HANDLE file, std::uint64_t offset, std::span<std::uint8_t> into) {
    std::size_t done = 0;
    while (done < into.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1 << 20));
        DWORD got = 0;
        OVERLAPPED place = at(offset + done);
        if (!ReadFile(file, into.data() + done, want, &got, &place) || got == 0) return false;
        done += got;
    }
    return true;
}

bool setLength(HANDLE file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end);
}

// The newest lines to the start of the file, in place, under the lock: a file that another run
// holds open cannot be replaced by a rename. The kept lines go first and the old tail after, so
// that a crash half way leaves every line, some twice, and never loses one.
bool trimInPlace(const std::wstring& path, HANDLE reader, std::uint64_t size, std::uint64_t capBytes) {
    const std::size_t keep = static_cast<std::size_t>(capBytes / 2);
    const std::uint64_t from = size - std::min<std::uint64_t>(size, keep + 1);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - from));
    if (!readAt(reader, from, tail)) return false;
    const std::string_view kept = newestLines({reinterpret_cast<const char*>(tail.data()), tail.size()}, keep);
    const HandleHolder writer =
        holdHandle(CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writer) return false;
    const auto* keptBytes = reinterpret_cast<const std::uint8_t*>(kept.data());
    return writeAll(writer.get(), {keptBytes, kept.size()}) && FlushFileBuffers(writer.get()) &&
           setLength(writer.get(), kept.size()) && FlushFileBuffers(writer.get());
}

std::wstring folderOf(const std::wstring& path) {
    const auto slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool processGone(DWORD id) {
    const HandleHolder process = holdHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    return GetExitCodeProcess(process.get(), &code) && code != STILL_ACTIVE;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> Win32FileSystem::readWholeFile(const std::string& path, std::size_t maxBytes) {
    const HandleHolder file = holdHandle(CreateFileW(toWide(path).c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !isRegularFile(file.get())) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(size.QuadPart), maxBytes));
    std::uint8_t buffer[16384];
    while (bytes.size() < maxBytes) {
        const DWORD want = static_cast<DWORD>(std::min(sizeof buffer, maxBytes - bytes.size()));
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, want, &got, nullptr)) return std::nullopt;
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

FileKind Win32FileSystem::fileKind(const std::string& path) { return kindAt(toWide(path)); }

void Win32FileSystem::removeStaleTemporaries(const std::string& path) {
    const std::wstring target = toWide(path);
    const std::wstring prefix = target.substr(folderOf(target).size()) + L".tmp-";
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((target + L".tmp-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        const std::wstring digits = name.substr(std::min(prefix.size(), name.size()));
        if (!name.starts_with(prefix) || digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of(L"0123456789") != std::wstring::npos)
            continue;
        const unsigned long long id = std::stoull(digits);
        if (id == GetCurrentProcessId() || id > 0xFFFFFFFFull || !processGone(static_cast<DWORD>(id))) continue;
        DeleteFileW((folderOf(target) + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

namespace {

struct FindCloser {
    void operator()(HANDLE search) const { FindClose(search); }
};
using SearchHolder = std::unique_ptr<void, FindCloser>;

}  // namespace

std::optional<std::vector<std::string>> Win32FileSystem::folderEntries(const std::string& path) {
    std::wstring pattern = toWide(path);
    if (!pattern.empty() && pattern.back() != L'/' && pattern.back() != L'\\') pattern += L'\\';
    WIN32_FIND_DATAW found{};
    HANDLE first = FindFirstFileW((pattern + L"*").c_str(), &found);
    if (first == INVALID_HANDLE_VALUE) return std::nullopt;
    const SearchHolder search(first);
    std::vector<std::string> names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(fromWide(name));
    } while (FindNextFileW(search.get(), &found));
    return names;
}

bool Win32FileSystem::moveAside(const std::string& path, std::string_view suffix) {
    const std::wstring from = toWide(path);
    // Without MOVEFILE_REPLACE_EXISTING: a file kept aside before stays.
    return MoveFileExW(from.c_str(), (from + toWide(suffix)).c_str(), MOVEFILE_WRITE_THROUGH);
}

SaveResult Win32FileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // One name per process; what a killed save left behind is removed.
    const std::wstring target = toWide(path);
    // A folder or a device is no settings file, and a link to one stays as it is.
    if (kindAt(target) == FileKind::Other) return SaveResult::CannotCreate;
    removeStaleTemporaries(path);
    const std::wstring temporary = target + L".tmp-" + std::to_wstring(GetCurrentProcessId());
    if (HandleHolder file = holdHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr))) {
        const bool written = writeAll(file.get(), bytes) && FlushFileBuffers(file.get());
        const bool closed = CloseHandle(file.release());
        if (!written || !closed) {
            DeleteFileW(temporary.c_str());
            return SaveResult::WriteFailed;
        }
        // rename() cannot replace a file on Windows; this does, and is on the disk when it returns.
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return SaveResult::Saved;
        DeleteFileW(temporary.c_str());
    }

    // The target itself, created if need be.
    const HandleHolder file = holdHandle(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !isRegularFile(file.get())) return SaveResult::CannotCreate;
    // Written over rather than emptied first, so that a failure half way leaves no short file.
    if (!writeAll(file.get(), bytes) || !FlushFileBuffers(file.get())) return SaveResult::WriteFailed;
    return SetEndOfFile(file.get()) && FlushFileBuffers(file.get()) ? SaveResult::Saved : SaveResult::WriteFailed;
}

std::optional<AppendedLine> Win32FileSystem::appendLine(const std::string& path, std::string_view line,
                                                        std::uint64_t capBytes) {
    const std::wstring wide = toWide(path);
    if (kindAt(wide) == FileKind::Other) return std::nullopt;
    const HandleHolder file = holdHandle(CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA, kShareAll, nullptr,
                                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !isRegularFile(file.get())) return std::nullopt;
    // A share without locks still keeps the rolls, as before there was a lock.
    const FileLock lock(file.get());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    std::string bytes;
    bytes.reserve(line.size() + kCutLineMark.size() + 1);
    if (size.QuadPart > 0) {
        // A last line cut short (a crash, a full disk) is ended first, so that it never swallows
        // the new one, and marked, so that it never reads as whole.
        std::uint8_t last = '\n';
        if (readAt(file.get(), static_cast<std::uint64_t>(size.QuadPart - 1), {&last, 1}) && last != '\n')
            (bytes += kCutLineMark) += '\n';
    }
    bytes += line;
    bytes += '\n';
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!writeAll(file.get(), all)) {
        // Half a line would join the next one: what went in is taken out again. Should that fail
        // too, the next append ends the half line first.
        // Cutting a file needs write access, which the appending handle lacks on purpose.
        const HandleHolder cutter = holdHandle(
            CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (cutter) setLength(cutter.get(), static_cast<std::uint64_t>(size.QuadPart));
        return std::nullopt;
    }
    AppendedLine appended{static_cast<std::uint64_t>(size.QuadPart) + bytes.size(), false};
    // Still under the lock: every line appended so far is read, however large the file grew, and
    // none is appended before the trim is done. Only the newest part is read.
    if (appended.size >= capBytes && trimInPlace(wide, file.get(), appended.size, capBytes)) {
        LARGE_INTEGER left{};
        if (GetFileSizeEx(file.get(), &left)) appended = {static_cast<std::uint64_t>(left.QuadPart), true};
    }
    return appended;
}

}  // namespace plomvex
