#include "platform/windows/win32_files.h"

#include <algorithm>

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

SaveResult Win32FileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // One name per process: a temporary left behind by a crash is emptied and reused next time.
    const std::wstring target = toWide(path);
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

std::optional<std::uint64_t> Win32FileSystem::appendLine(const std::string& path, std::string_view line) {
    const HandleHolder file = holdHandle(CreateFileW(toWide(path).c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || !isRegularFile(file.get())) return std::nullopt;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    std::string bytes;
    bytes.reserve(line.size() + 2);
    if (size.QuadPart > 0) {
        // A last line cut short (a crash, a full disk) is ended first, so that it never swallows
        // the new one.
        char last = '\n';
        DWORD got = 0;
        OVERLAPPED at{};
        const ULONGLONG lastByte = static_cast<ULONGLONG>(size.QuadPart - 1);
        at.Offset = static_cast<DWORD>(lastByte);
        at.OffsetHigh = static_cast<DWORD>(lastByte >> 32);
        if (ReadFile(file.get(), &last, 1, &got, &at) && got == 1 && last != '\n') bytes += '\n';
    }
    bytes += line;
    bytes += '\n';
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (!writeAll(file.get(), all)) {
        // Half a line would join the next one: what went in is taken out again. Should that fail
        // too, the next append ends the half line first.
        // Cutting a file needs write access, which the appending handle lacks on purpose.
        const HandleHolder cutter = holdHandle(CreateFileW(toWide(path).c_str(), GENERIC_WRITE,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (cutter) {
            FILE_END_OF_FILE_INFO end{};
            end.EndOfFile = size;
            SetFileInformationByHandle(cutter.get(), FileEndOfFileInfo, &end, sizeof end);
        }
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart) + bytes.size();
}

}  // namespace plomvex
