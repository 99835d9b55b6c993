/*
 * Gives the settings tests a file system held in a map and one comparable record of what a load
 * produced. A test puts bytes into files, runs load and compares the Loaded it gets back, which
 * operator<< spells out when a check fails.
 */
#pragma once

// Stand-ins for the platform as the settings see it, and the load the settings tests share.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/settings.h"

namespace plomvex::fake {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

class MemoryFiles final : public FileSystem {
public:
    // The size argument is ignored, so content comes back whole whatever its length.
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t) override {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        // With result set to anything but Saved, the map keeps its old bytes, as after a write
        // that failed.
        if (result == SaveResult::Saved) files[path].assign(bytes.begin(), bytes.end());
        return result;
    }
    std::optional<AppendedLine> appendLine(const std::string&, std::string_view, std::uint64_t) override {
        return std::nullopt;
    }
    FileKind fileKind(const std::string& path) override {
        return files.count(path) ? FileKind::Regular : FileKind::Missing;
    }
    // Reports failure and leaves the map alone, so no second copy appears under another name.
    bool moveAside(const std::string&, std::string_view) override { return false; }
    void removeStaleTemporaries(const std::string&) override {}

    std::map<std::string, std::vector<std::uint8_t>> files;
    SaveResult result = SaveResult::Saved;
};

struct Loaded {
    std::int32_t kind = 0;
    std::int32_t dice = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Loaded&, const Loaded&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Loaded& l) {
    return out << "kind " << l.kind << ", " << l.dice << " dice, at (" << l.x << ", " << l.y << ")";
}

// Loads through the real rules.
inline Loaded load(FileSystem& files) {
    DiceSettings settings;
    std::int32_t x = 0;
    std::int32_t y = 0;
    loadSettings(settings, x, y, files);
    // countIndex counts from zero, so index 2 is reported as 3 dice.
    return {settings.kind, settings.countIndex + 1, x, y};
}

}  // namespace plomvex::fake
