#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/strip_geometry.h"

namespace plomvex {

// What start-up found at data/options.txt.
enum class OptionsFile {
    Missing,
    Read,
    // Binary, or larger than any options file: the program cannot take it.
    NotText,
    // A file that could not be read (its permissions, a lock).
    Unreadable,
    // A folder, a device, a FIFO, a socket.
    NoFile,
};

// The choices kept in data/options.txt, beside data/cfg.px whose four numbers never change.
struct Options {
    bool soundOn = true;
    DiceSize size = DiceSize::Normal;
    // A catalogue's language code ("de"), empty to follow the system.
    std::string language;
    // The kind from a file last chosen in the kind list, by its name; empty for one of the ten,
    // which data/cfg.px keeps. Written only while one is chosen.
    std::string kind;
    // Every line of the file that is no known choice (comments, names of later versions), in
    // order, exactly as read, so that saving never loses what someone wrote there.
    std::vector<std::string> keptLines;
    // Where each known choice stood among keptLines, so that it is written back in its place;
    // -1 puts it at the end.
    int soundLine = -1;
    int sizeLine = -1;
    int languageLine = -1;
    int kindLine = -1;
    OptionsFile file = OptionsFile::Missing;
};

inline constexpr std::string_view kOptionsPath = "data/options.txt";
// A handful of short lines; a larger file is no options file and gives the defaults.
inline constexpr std::size_t kOptionsMaxBytes = 64 * 1024;
// A file the program cannot take is renamed so (data/options.txt.unusable, then -2, -3, ...)
// before the first save writes a new one.
inline constexpr std::string_view kOptionsAsideSuffix = ".unusable";

// Options from the file's bytes. Text that holds control characters other than tabs and line
// ends is binary, taken as no file at all (NotText); a line that is not UTF-8 is kept as its
// bytes and is no choice; a known name with a value it cannot have keeps that option's default.
Options parseOptions(std::string_view text);

// The file's text: the kept lines in their order with every known choice in its place.
std::string optionsText(const Options& options);

Options loadOptions(FileSystem& files);

// The line for the standard error about a file found at start-up that could not be taken; empty
// for none or a file read.
std::string optionsFileProblem(const Options& loaded);

// Writes data/options.txt when its text would differ from what `loaded` gives, so that a
// program whose choices were never touched leaves no file behind and rewrites none. A file the
// program could not take is first kept aside, which `tell` says.
SaveResult saveOptions(const Options& options, const Options& loaded, FileSystem& files,
                       const std::function<void(std::string_view)>& tell = nullptr);

std::string_view diceSizeName(DiceSize size);

// The player's other files of choices (data/rolls.txt and the like) are read and saved as
// data/options.txt is. The text of the file at path, or nothing with what was found there: no
// file, no regular file, one that cannot be read, or no text (binary, over 64 KiB).
std::optional<std::string> readChoicesFile(FileSystem& files, const std::string& path, OptionsFile& found);
// Writes the file whole or not at all; a file found unusable is first kept aside, which tell says.
SaveResult replaceChoicesFile(FileSystem& files, const std::string& path, OptionsFile found, std::string_view text,
                              const std::function<void(std::string_view)>& tell = nullptr);

}  // namespace plomvex
