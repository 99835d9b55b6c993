#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace plomvex {

struct DiceSettings {
    std::int32_t loadedKind = 0;
    std::int32_t countIndex = 0;
    std::int32_t kind = 0;
    std::int32_t listedCountIndex = 0;
};

inline constexpr std::string_view kSettingsPath = "data/cfg.px";
inline constexpr std::string_view kSaveErrorTitle = "Error";
inline constexpr std::string_view kSaveErrorText = "Невозможно сохранить изменения в файл cfg.px";

// Reads data/cfg.px; without it the defaults hold.
void loadSettings(DiceSettings& settings, std::int32_t& windowX, std::int32_t& windowY, FileSystem& files);

// Writes data/cfg.px with the window's position as it is now; reports a failure in a message box.
void saveSettings(const DiceSettings& settings, WindowSystem& windows, FileSystem& files);

}  // namespace plomvex
