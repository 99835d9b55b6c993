#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The folders' arrows: app -> dice, display, settings -> platform -> media, and every folder ->
// base. Each edge stands on platform/ alone; the entry points join everything. The build's
// libraries follow the same arrows; this names the file and line where a source breaks them.
const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"base", {"base"}},
    {"media", {"media", "base"}},
    {"platform", {"platform", "media", "base"}},
    {"dice", {"dice", "base"}},
    {"display", {"display", "platform", "media", "base"}},
    {"settings", {"settings", "platform", "media", "base"}},
    {"app", {"app", "dice", "display", "settings", "platform", "media", "base"}},
    {"platform/linux", {"platform/linux", "platform", "media", "base"}},
    {"platform/windows", {"platform/windows", "platform", "media", "base"}},
    {"main.cpp", {"app", "dice", "display", "settings", "platform", "media", "base", "platform/linux"}},
    {"window_main.cpp", {"app", "dice", "display", "settings", "platform", "media", "base", "platform/linux"}},
    {"windows_main.cpp", {"app", "dice", "display", "settings", "platform", "media", "base", "platform/windows"}},
};

// The folder a source path (relative to src/) or an included path belongs to; the edges count as
// folders of their own.
std::string folderOf(const std::string& path) {
    for (const char* edge : {"platform/linux/", "platform/windows/"})
        if (path.starts_with(edge)) return std::string(edge, std::char_traits<char>::length(edge) - 1);
    const auto slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// "file:line: includes what" for every quoted include of the text that its folder may not use.
// Includes without a folder are the file's own neighbours (or generated next to it).
std::vector<std::string> brokenArrows(const std::string& file, const std::string& text) {
    std::vector<std::string> found;
    const std::string from = folderOf(file);
    const auto rule = kMayInclude.find(from);
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto hash = line.find_first_not_of(" \t");
        if (hash == std::string::npos || line.compare(hash, 1, "#") != 0) continue;
        const auto word = line.find_first_not_of(" \t", hash + 1);
        if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
        const auto open = line.find('"', word);
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) continue;
        const std::string included = line.substr(open + 1, close - open - 1);
        if (included.find('/') == std::string::npos) continue;
        const std::string to = folderOf(included);
        if (rule == kMayInclude.end() || !rule->second.contains(to))
            found.push_back(file + ":" + std::to_string(number) + ": includes " + included + " (" + from + " -> " + to + ")");
    }
    return found;
}

TEST(IncludeArrows, NamesFileAndLineOfEveryIncludeAgainstTheArrows) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<std::string> found;
    } cases[] = {
        {"settings/settings.cpp", "#include \"settings/settings.h\"\n\n#include \"dice/catalogue.h\"\n",
         {"settings/settings.cpp:3: includes dice/catalogue.h (settings -> dice)"}},
        {"dice/roll.h", "#pragma once\n#include \"platform/platform.h\"\n",
         {"dice/roll.h:2: includes platform/platform.h (dice -> platform)"}},
        {"media/canvas.cpp", "  #  include \"app/program.h\"\n", {"media/canvas.cpp:1: includes app/program.h (media -> app)"}},
        {"base/text.cpp", "#include \"media/picture.h\"\n", {"base/text.cpp:1: includes media/picture.h (base -> media)"}},
        {"app/strip.cpp", "#include \"platform/linux/qt_surface.h\"\n",
         {"app/strip.cpp:1: includes platform/linux/qt_surface.h (app -> platform/linux)"}},
        {"platform/linux/qt_surface.cpp", "#include \"app/strip.h\"\n",
         {"platform/linux/qt_surface.cpp:1: includes app/strip.h (platform/linux -> app)"}},
        {"platform/windows/win32.cpp", "#include \"platform/linux/posix_files.h\"\n",
         {"platform/windows/win32.cpp:1: includes platform/linux/posix_files.h (platform/windows -> platform/linux)"}},
        {"main.cpp", "#include \"platform/windows/win32.h\"\n",
         {"main.cpp:1: includes platform/windows/win32.h (main.cpp -> platform/windows)"}},
        // What keeps to the arrows.
        {"app/keys.cpp", "#include \"app/keys.h\"\n#include \"dice/roll.h\"\n#include \"base/text.h\"\n", {}},
        {"settings/options.h", "#include \"platform/strip_geometry.h\"\n#include \"media/picture.h\"\n", {}},
        {"platform/linux/qt_surface.cpp", "#include \"platform/platform.h\"\n#include \"moc_qt_surface.cpp\"\n", {}},
        {"dice/notation.cpp", "#include <nlohmann/json.hpp>\n// #include \"app/program.h\" once\n", {}},
        {"windows_main.cpp", "#include \"platform/windows/win32.h\"\n#include \"app/program.h\"\n", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(brokenArrows(c.file, c.text), c.found) << c.file << "\n" << c.text;
}

TEST(IncludeArrows, EverySourceKeepsToThem) {
    const std::filesystem::path root = PLOMVEX_SOURCE_DIR;
    std::set<std::string> folders;
    std::vector<std::string> broken;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string file = entry.path().lexically_relative(root).generic_string();
        folders.insert(folderOf(file));
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (std::string& b : brokenArrows(file, text.str())) broken.push_back(std::move(b));
    }
    // Every folder was found and has a rule: an empty walk, or a new folder without one, would
    // pass anything.
    for (const auto& [folder, may] : kMayInclude) EXPECT_TRUE(folders.contains(folder)) << folder;
    for (const std::string& folder : folders) EXPECT_TRUE(kMayInclude.contains(folder)) << "no arrows for " << folder;
    EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
}

}  // namespace
