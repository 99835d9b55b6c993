#include "platform/os/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plomvex {

namespace {

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes, flushes to the disk and closes; the descriptor is closed whatever happens.
bool writeAndClose(int fd, std::span<const std::uint8_t> bytes) {
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && written;
}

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

}  // namespace

std::optional<std::vector<std::uint8_t>> PosixFileSystem::readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(fd);
    return bytes;
}

SaveResult PosixFileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // One name per process: a temporary left behind by a crash is emptied and reused next time.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    const int temporaryFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (temporaryFd >= 0) {
        if (!writeAndClose(temporaryFd, bytes)) {
            ::unlink(temporary.c_str());
            return SaveResult::WriteFailed;
        }
        if (::rename(temporary.c_str(), path.c_str()) == 0) {
            syncDirectory(directoryOf(path));
            return SaveResult::Saved;
        }
        ::unlink(temporary.c_str());
    }

    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) return SaveResult::CannotCreate;
    return writeAndClose(fd, bytes) ? SaveResult::Saved : SaveResult::WriteFailed;
}

}  // namespace plomvex
