#pragma once

#include "platform/platform.h"

namespace plomvex {

// Files through the wide-character APIs: paths are UTF-8 in the program, UTF-16 for Windows.
class Win32FileSystem final : public FileSystem {
public:
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t maxBytes) override;
    // A temporary file written and flushed, then moved over the target in one step; where no
    // temporary can be made (a folder that only lets the file itself be written), the file is
    // written in place.
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
    // Opened for appending only, so that two programs adding lines at once never write over
    // each other's, and locked with LockFileEx. The trim rewrites the file in place, since a
    // file that another run holds open cannot be renamed over. Not flushed: the roll shows
    // without waiting for the disk.
    std::optional<AppendedLine> appendLine(const std::string& path, std::string_view line, std::uint64_t capBytes) override;
    FileKind fileKind(const std::string& path) override;
    bool moveAside(const std::string& path, std::string_view suffix) override;
    void removeStaleTemporaries(const std::string& path) override;
    std::optional<std::vector<std::string>> folderEntries(const std::string& path) override;
};

}  // namespace plomvex
