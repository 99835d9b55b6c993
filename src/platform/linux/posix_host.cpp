/*
 * Answers for the program's surroundings through the C library: the clock, standard error and the
 * language variables, with no state kept between calls.
 */
#include "platform/linux/posix_host.h"

#include "platform/languages.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace plomvex {

LocalTime PosixHostSystem::localTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (!::localtime_r(&now, &parts)) return {};
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void PosixHostSystem::printError(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

std::vector<std::string> PosixHostSystem::uiLanguages() {
    return languagesFromEnvironment([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
}

}  // namespace plomvex
