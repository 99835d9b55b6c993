#include "platform/linux/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace plomvex {

namespace {

constexpr char kTemporaryInfix[] = ".tmp-";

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

// A save killed between writing its temporary file and the rename leaves the file behind. Its
// name ends in the saving process's id: one whose process is gone is removed. A live one may be
// another run of the program saving right now, and is left alone.
void removeStaleTemporariesOf(const std::string& path) {
    const std::string directory = directoryOf(path);
    const std::string prefix = path.substr(path.rfind('/') + 1) + kTemporaryInfix;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix) || name.size() == prefix.size() || name.size() - prefix.size() > 9) continue;
        const std::string_view digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(std::string(digits)));
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
    ::closedir(listing);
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

// The file a save of `path` goes to: the end of its chain of symbolic links (players keep the
// settings in a synced folder and link to them), which need not exist yet. Nothing when the
// links go round in a circle or cannot be read.
std::optional<std::string> fileBehindLinks(const std::string& path) {
    constexpr int kMaxLinks = 40;
    std::string at = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char buffer[4096];
        const ssize_t length = ::readlink(at.c_str(), buffer, sizeof buffer);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::nullopt;
        const std::string next(buffer, static_cast<std::size_t>(length));
        // A relative link is read from the folder the link lies in.
        at = next.front() == '/' ? next : directoryOf(at) + "/" + next;
    }
    return std::nullopt;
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

// The history file open and locked against the other runs' appends and trims: -1 when it cannot
// be. A trim renames a new file over the name while others wait for the lock of the old one;
// whoever then gets that lock finds the name taken by another file and opens again.
static int openLockedForAppending(const std::string& path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never opens a device or a FIFO, which may act on an open (a tape rewinds) or block.
        struct stat at {};
        if (::lstat(path.c_str(), &at) == 0 ? !S_ISREG(at.st_mode) : errno != ENOENT) return -1;
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0666);
        if (fd < 0) return -1;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return -1;
        }
        // A file system without locks (some network and FUSE ones) still keeps the rolls, as
        // before there was a lock.
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat named {};
        if (::stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

std::optional<AppendedLine> PosixFileSystem::appendLine(const std::string& path, std::string_view line,
                                                        std::uint64_t capBytes) {
    const std::optional<std::string> behindLinks = fileBehindLinks(path);
    if (!behindLinks) return std::nullopt;
    const std::string& target = *behindLinks;
    const int fd = openLockedForAppending(target);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(line.size() + kCutLineMark.size() + 1);
    char last = '\n';
    if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') (bytes += kCutLineMark) += '\n';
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
    AppendedLine appended{static_cast<std::uint64_t>(st.st_size) + bytes.size(), false};
    if (appended.size >= capBytes) {
        // Still under the lock: every line appended so far is in what is read, however large the
        // file grew, and none is appended before the trim is done. Only the newest part is read.
        const std::size_t keep = static_cast<std::size_t>(capBytes / 2);
        const std::uint64_t from = appended.size - std::min<std::uint64_t>(appended.size, keep + 1);
        std::vector<std::uint8_t> tail(static_cast<std::size_t>(appended.size - from));
        std::size_t got = 0;
        while (got < tail.size()) {
            const ssize_t n = ::pread(fd, tail.data() + got, tail.size() - got, static_cast<off_t>(from + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (got == tail.size()) {
            const std::string_view kept =
                newestLines({reinterpret_cast<const char*>(tail.data()), tail.size()}, keep);
            const auto* keptBytes = reinterpret_cast<const std::uint8_t*>(kept.data());
            if (replaceFile(target, {keptBytes, kept.size()}) == SaveResult::Saved) appended = {kept.size(), true};
        }
    }
    // Closing lets go of the lock.
    if (::close(fd) != 0) return std::nullopt;
    return appended;
}

bool PosixFileSystem::moveAside(const std::string& path, std::string_view suffix) {
    const std::optional<std::string> behindLinks = fileBehindLinks(path);
    if (!behindLinks) return false;
    const std::string to = *behindLinks + std::string(suffix);
    // Never over a file kept aside before.
    if (::renameat2(AT_FDCWD, behindLinks->c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename without replacing: a second name, then the first goes.
    if (::link(behindLinks->c_str(), to.c_str()) != 0) return false;
    return ::unlink(behindLinks->c_str()) == 0;
}

void PosixFileSystem::removeStaleTemporaries(const std::string& path) {
    if (const std::optional<std::string> behindLinks = fileBehindLinks(path)) removeStaleTemporariesOf(*behindLinks);
}

std::optional<std::vector<std::string>> PosixFileSystem::folderEntries(const std::string& path) {
    DIR* listing = ::opendir(path.c_str());
    if (!listing) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

FileKind PosixFileSystem::fileKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Other;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

SaveResult PosixFileSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Through a link, the file it leads to is replaced, in its own folder; the link stays.
    const std::optional<std::string> behindLinks = fileBehindLinks(path);
    if (!behindLinks) return SaveResult::CannotCreate;
    const std::string& target = *behindLinks;
    struct stat existing {};
    const bool found = ::lstat(target.c_str(), &existing) == 0;
    // A device, a FIFO, a socket or a folder is no settings file: renaming over it would destroy
    // it (a link to /dev/null, saved by root), writing into it would feed it. It stays as it is.
    if (found && !S_ISREG(existing.st_mode)) return SaveResult::CannotCreate;
    if (!found && errno != ENOENT) return SaveResult::CannotCreate;
    const bool existingFile = found;
    // A file with other hard links is written over in place: a new file renamed over this name
    // would leave the other names with the old content.
    const bool linkedElsewhere = existingFile && existing.st_nlink > 1;

    // One name per process, so that two runs saving at once never write the same file; what a
    // killed save left behind is found by its infix and removed.
    const std::string temporary = target + kTemporaryInfix + std::to_string(::getpid());
    removeStaleTemporariesOf(target);
    const int temporaryFd =
        linkedElsewhere ? -1 : ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (temporaryFd >= 0) {
        // The new file takes the old one's owner and permissions (a private 0600 stays private).
        // Only a file made here is changed, never what a stray link at the temporary name leads to.
        struct stat made {};
        if (existingFile && ::fstat(temporaryFd, &made) == 0 && S_ISREG(made.st_mode) && made.st_nlink == 1) {
            if (::fchown(temporaryFd, existing.st_uid, existing.st_gid) != 0) {
                // Another owner cannot be given away by a user; the permissions still follow.
            }
            // A file its owner cannot read would lose every choice at the next start.
            ::fchmod(temporaryFd, (existing.st_mode & 07777) | S_IRUSR);
        }
        const bool written = writeAll(temporaryFd, bytes) && ::fsync(temporaryFd) == 0;
        if (::close(temporaryFd) != 0 || !written) {
            ::unlink(temporary.c_str());
            return SaveResult::WriteFailed;
        }
        if (::rename(temporary.c_str(), target.c_str()) == 0) {
            syncDirectory(directoryOf(target));
            return SaveResult::Saved;
        }
        ::unlink(temporary.c_str());
    }

    // The target itself, created if need be, else opened as it is.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return SaveResult::CannotCreate;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return SaveResult::CannotCreate;
    }
    if (!(st.st_mode & S_IRUSR) && st.st_uid == ::geteuid()) ::fchmod(fd, (st.st_mode & 07777) | S_IRUSR);
    return writeInPlace(fd, target, bytes);
}

}  // namespace plomvex
