#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

namespace plomvex {

struct CommandLine {
    bool quiet = false;
    // --fairness [N]: roll every kind N times and print the counts' fairness, without a window.
    std::optional<std::int64_t> fairnessRolls;
    // Set when the command line is answered without a window: the exit code and what to print.
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};

// The program's options, read before anything opens a display; arguments include the name.
CommandLine readCommandLine(const QStringList& arguments);

}  // namespace plomvex
