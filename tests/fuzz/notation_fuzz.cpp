#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/roll_command.h"

// The whole of what --roll does with a command line's text: split, parse, roll and print, as
// text or as JSON. Besides crashes, it stops on answers that break their own promises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const plomvex::DiceCatalogue catalogue = [] {
        plomvex::DiceCatalogue built;
        plomvex::buildDiceCatalogue(built);
        return built;
    }();
    const std::vector<std::string> texts{std::string(reinterpret_cast<const char*>(data), size)};
    const bool json = size % 2 == 0;
    plomvex::RandomEngine random(size);
    std::ostringstream out, err;
    const int exitCode = plomvex::answerRolls(texts, json, catalogue, random, out, err);
    // Exit code 2 exactly when something was said on stderr.
    if ((exitCode == 2) != !err.str().empty() || (exitCode != 0 && exitCode != 2)) std::abort();
    if (json) {
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!nlohmann::json::accept(line)) std::abort();
    }
    return 0;
}
