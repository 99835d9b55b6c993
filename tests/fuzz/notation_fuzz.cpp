#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/roll_command.h"

// The whole of what --roll does with a command line's text: split, parse, roll and print, as
// text, totals or JSON, from an argument or as lines of the standard input. Besides crashes, it
// stops on answers that break their own promises.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const plomvex::DiceCatalogue catalogue = [] {
        plomvex::DiceCatalogue built;
        plomvex::buildDiceCatalogue(built);
        return built;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    plomvex::RollRequest request;
    request.json = size % 2 == 0;
    request.total = size % 3 == 0;
    // A translator that puts braces of its own around every text, as a careless catalogue might.
    if (size % 5 == 0) request.translate = [](std::string_view said) -> std::string_view {
        static thread_local std::string translated;
        translated = "{" + std::string(said) + "}";
        return translated;
    };
    const bool fromInput = size % 7 == 0;
    const std::vector<std::string> texts{fromInput ? std::string(plomvex::kReadInput) : text};
    std::istringstream in(fromInput ? text : std::string());
    plomvex::RandomEngine random(size);
    std::ostringstream out, err;
    const int exitCode = plomvex::answerRolls(texts, request, catalogue, random, in, out, err);
    // Exit code 2 exactly when something was said on stderr.
    if ((exitCode == 2) != !err.str().empty() || (exitCode != 0 && exitCode != 2)) std::abort();
    if (request.json) {
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (!nlohmann::json::accept(line)) std::abort();
    } else if (request.total) {
        // One line a roll, never a heading or a dice line.
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);)
            if (line.find('[') != std::string::npos && line.find(']') != std::string::npos && line.find(": ") != std::string::npos)
                std::abort();
    }
    return 0;
}
