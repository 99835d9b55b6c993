#pragma once

#include "platform/platform.h"

namespace plomvex {

// The local time from the C library (the TZ variable and /etc/localtime), the process's
// standard error and the language its environment asks for.
class PosixHostSystem final : public HostSystem {
public:
    LocalTime localTime() override;
    void printError(std::string_view line) override;
    // From LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
    std::vector<std::string> uiLanguages() override;
};

}  // namespace plomvex
