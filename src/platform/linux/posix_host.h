#pragma once

#include "platform/platform.h"

namespace plomvex {

// The local time from the C library (the TZ variable and /etc/localtime), and the process's
// standard error.
class PosixHostSystem final : public HostSystem {
public:
    LocalTime localTime() override;
    void printError(std::string_view line) override;
};

}  // namespace plomvex
