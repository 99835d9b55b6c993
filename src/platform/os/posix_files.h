#pragma once

#include "platform/platform.h"

namespace plomvex {

// Files through plain POSIX calls, paths used as given (relative to the current directory).
class PosixFileSystem final : public FileSystem {
public:
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) override;
    // Writes a temporary file beside the target and renames it over the target, so that a crash
    // or a full disk never leaves the target half written. Where no temporary file can be made
    // there, the target itself is created or emptied and written. Never creates directories.
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

}  // namespace plomvex
