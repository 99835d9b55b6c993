/*
 * Replaces the file system and the window system with objects a test can fill and read back, so
 * settings can be loaded and saved without a disk or a screen. A test seeds MemoryFiles::files or
 * inspects it after a save, and sets result to make saves fail. load() packs the outcome of a load
 * into one Loaded value, which compares as a whole and prints itself in a failed expectation.
 */
#pragma once

// Stand-ins for the platform as the settings see it, and the load the settings tests share.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "settings/settings.h"

namespace plomvex::fake {

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

class MemoryFiles final : public FileSystem {
public:
    // The size argument is ignored and the whole file returned. A missing path gives nullopt,
    // which differs from an empty file's empty vector.
    std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, std::size_t) override {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    SaveResult replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) override {
        // A failing save leaves the old bytes in place, so a test can tell a refused write from an
        // empty one.
        if (result == SaveResult::Saved) files[path].assign(bytes.begin(), bytes.end());
        return result;
    }

    std::map<std::string, std::vector<std::uint8_t>> files;
    SaveResult result = SaveResult::Saved;
};

// Only the window's position and the message box matter to the settings.
class RecordingWindows final : public WindowSystem {
public:
    int waitEvent() override { return 0; }
    int pollEvent() override { return 0; }
    void startWakeTimer(int, int) override {}
    void setWindowCallback(WindowCallback) override {}
    void setDisplayLostCallback(std::function<void()>) override {}
    void openWindow(int, int, int, int, std::string_view) override {}
    Point windowPosition() override { return position; }
    void resizeWindow(int, int, int, int) override {}
    void createList(ListId, int, int, int, int) override {}
    void appendItem(ListId, std::string_view) override {}
    void setItemText(ListId, int, std::string_view) override {}
    void setTooltip(ListId, std::string_view) override {}
    void setSelected(ListId, int) override {}
    int selected(ListId) override { return -1; }
    Point cursorPosition() override { return {}; }
    Point screenToClient(Point screen) override { return screen; }
    void showMessageBox(std::string_view title, std::string_view text) override {
        // The views may point to text that ends with the call, so both are kept as strings.
        boxes.emplace_back(std::string(title), std::string(text));
    }
    std::vector<KeyEvent> takeKeyEvents() override { return {}; }
    void copyText(std::string_view) override {}
    void showTotal(std::string_view) override {}
    int showMenu(std::span<const MenuItem>, Point) override { return -1; }

    Point position;
    std::vector<std::pair<std::string, std::string>> boxes;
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

// Loads through the real rules and checks the two invariants that hold after every load.
inline Loaded load(FileSystem& files) {
    DiceSettings settings;
    std::int32_t x = 0;
    std::int32_t y = 0;
    loadSettings(settings, x, y, files);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; the result
    // still comes back after a mismatch.
    EXPECT_EQ(settings.kind, settings.loadedKind);
    EXPECT_EQ(settings.listedCountIndex, settings.countIndex);
    // countIndex counts from zero: index 2 means three dice.
    return {settings.kind, settings.countIndex + 1, x, y};
}

}  // namespace plomvex::fake
