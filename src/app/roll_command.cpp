#include "app/roll_command.h"

#include <variant>

#include "dice/notation.h"

namespace plomvex {

int answerRolls(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
                RandomSource& random, std::ostream& out, std::ostream& err) {
    std::size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    if (bytes > kMaxNotationBytes) {
        err << "plomvex: the dice to roll take more than 64 KiB\n";
        return 2;
    }
    std::vector<std::string_view> expressions;
    for (const std::string& text : texts) {
        const std::vector<std::string_view> parts = splitNotation(text);
        if (parts.empty()) expressions.push_back(text);
        expressions.insert(expressions.end(), parts.begin(), parts.end());
    }
    if (expressions.size() > kMaxRunExpressions) {
        err << "plomvex: more than " << kMaxRunExpressions << " dice expressions to roll\n";
        return 2;
    }
    int exitCode = 0;
    int diceLeft = kMaxRunDice;
    for (std::string_view expression : expressions) {
        auto parsed = parseNotation(expression, catalogue);
        std::variant<RolledNotation, NotationError> rolled = NotationError{};
        if (const auto* error = std::get_if<NotationError>(&parsed)) rolled = *error;
        else rolled = rollNotation(std::get<ParsedNotation>(parsed), catalogue, random, diceLeft);
        if (const auto* error = std::get_if<NotationError>(&rolled)) {
            err << "plomvex: " << notationErrorText(expression, *error) << std::flush;
            exitCode = 2;
            continue;
        }
        const RolledNotation& result = std::get<RolledNotation>(rolled);
        out << (json ? notationJson(result, catalogue) : notationText(result, catalogue)) << std::flush;
    }
    return exitCode;
}

}  // namespace plomvex
