#include "platform/os/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace plomvex {

namespace {

std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here loses nothing that is not already lost.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Up to maxBytes from the start of an open regular file; false on a read error.
bool readUpTo(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // The size is only a hint (the file may grow or shrink while read), but it spares the copies
    // of a vector doubling its way up to a large picture.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    std::uint8_t buffer[16384];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - bytes.size());
        const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return true;
}

// A regular file opened for reading without waiting (a FIFO without a writer would block the
// open); -1 for anything else.
int openRegularForReading(const std::string& path) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    // Replaced between the two looks: what was opened is what counts.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PosixFileSystem::PosixFileSystem() : m_writeAt(::pwrite) {}

bool PosixFileSystem::writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = m_writeAt(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> PosixFileSystem::readWholeFile(const std::string& path, std::size_t maxBytes) {
    const int fd = openRegularForReading(path);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    const bool read = readUpTo(fd, maxBytes, bytes);
    ::close(fd);
    if (!read) return std::nullopt;
    return bytes;
}

SaveResult PosixFileSystem::writeInPlace(int fd, const std::string& path, std::span<const std::uint8_t> bytes) {
    // Written over rather than emptied first: a write that fails half way (a full disk, an
    // I/O error) must not leave a short file. What the new bytes cover is kept to put back,
    // and putting it back needs no new space on the disk.
    struct stat st {};
    std::vector<std::uint8_t> previous;
    bool restorable = ::fstat(fd, &st) == 0;
    const auto previousSize = st.st_size;
    if (restorable && previousSize > 0) {
        const int readFd = openRegularForReading(path);
        restorable = readFd >= 0 && readUpTo(readFd, bytes.size(), previous);
        if (readFd >= 0) ::close(readFd);
    }
    if (!writeAll(fd, bytes)) {
        if (restorable && writeAll(fd, previous)) {
            if (::ftruncate(fd, previousSize) == 0) ::fsync(fd);
        }
        ::close(fd);
        return SaveResult::WriteFailed;
    }
    // The new bytes are on the disk before the old tail goes.
    const bool saved = ::fsync(fd) == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && saved ? SaveResult::Saved : SaveResult::WriteFailed;
}

std::optional<std::uint64_t> PosixFileSystem::appendLine(const std::string& path, std::string_view line) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(line.size() + 2);
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes += '\n';
    bytes += line;
    bytes += '\n';
    std::size_t done = 0;
    while (done < bytes.size()) {
        // The offset tells a stand-in where the bytes go; an appending file puts them at its end.
        const ssize_t written = m_writeAt(fd, bytes.data() + done, bytes.size() - done,
                                          static_cast<off_t>(st.st_size + static_cast<off_t>(done)));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // Half a line would join the next one: what went in is taken out again. Should that
            // fail too, the next append ends the half line first.
            if (done > 0) {
                const int truncated = ::ftruncate(fd, st.st_size);
                (void)truncated;
            }
            ::close(fd);
            return std::nullopt;
        }
        done += static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size) + bytes.size();
}

SaveResult PosixFileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // One name per process: a temporary left behind by a crash is emptied and reused next time.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int temporaryFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (temporaryFd >= 0) {
        const bool written = writeAll(temporaryFd, bytes) && ::fsync(temporaryFd) == 0;
        if (::close(temporaryFd) != 0 || !written) {
            ::unlink(temporary.c_str());
            return SaveResult::WriteFailed;
        }
        if (::rename(temporary.c_str(), path.c_str()) == 0) {
            syncDirectory(directoryOf(path));
            return SaveResult::Saved;
        }
        ::unlink(temporary.c_str());
    }

    // The target itself, created if need be, else opened as it is.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return SaveResult::CannotCreate;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SaveResult::CannotCreate;
    }
    return writeInPlace(fd, path, bytes);
}

}  // namespace plomvex
