#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plomvex {

// The languages a user's environment asks for, best first, as catalogue names ("de_AT", "de"):
// LANGUAGE (a list, heeded as GNU gettext does only when a locale is set), else the first set of
// LC_ALL, LC_MESSAGES and LANG. None for the C and POSIX locales. Shared by the edges of systems
// whose language lives in these variables.
std::vector<std::string> languagesFromEnvironment(const std::function<std::string(const char* name)>& variable);

}  // namespace plomvex
