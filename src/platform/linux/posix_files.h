#pragma once

#include <sys/types.h>

#include <functional>

#include "platform/platform.h"

namespace plomvex {

// Files through plain POSIX calls, paths used as given (relative to the current directory).
class PosixFileSystem final : public FileSystem {
public:
    // How bytes reach a file at an offset: pwrite, or a stand-in that fails as a disk can.
    using WriteAt = std::function<ssize_t(int fd, const void* data, std::size_t size, off_t offset)>;

    PosixFileSystem();
    explicit PosixFileSystem(WriteAt writeAt) : m_writeAt(std::move(writeAt)) {}

    // Regular files only: a FIFO, a device or a directory reads as missing, and nothing waits
    // for a writer. At most maxBytes are read.
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) override;
    // Writes a temporary file beside the target and renames it over the target, so that a crash
    // or a full disk never leaves the target half written; the new file keeps the old one's
    // permissions. A symbolic link is followed to the file it leads to, which is replaced in its
    // own folder, and the link stays. Where no temporary file can be made there, and for a file
    // with other hard links, the target itself is created or opened and written over in place; a
    // write that fails there puts the previous bytes back. Never creates directories.
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    // Locked with flock: every run of the program on this machine, and on file systems that pass
    // flock on, waits for the others' appends and trims. The trim is a replacement as above, so
    // that a crash meanwhile leaves the full file. Not synced: the roll shows without waiting for
    // the disk.
    std::optional<AppendedLine> appendLine(const std::string& path, std::string_view line, std::uint64_t capBytes) override;
    FileKind fileKind(const std::string& path) override;
    // Through links, the file they lead to is renamed, in its own folder.
    bool moveAside(const std::string& path, std::string_view suffix) override;
    void removeStaleTemporaries(const std::string& path) override;
    std::optional<std::vector<std::string>> folderEntries(const std::string& path) override;

private:
    bool writeAll(int fd, std::span<const std::uint8_t> bytes);
    SaveResult writeInPlace(int fd, const std::string& path, std::span<const std::uint8_t> bytes);

    WriteAt m_writeAt;
};

}  // namespace plomvex
