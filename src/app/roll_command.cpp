/*
 * Answers dice expressions from the arguments and from the input, writing rolls to one stream and
 * errors to the other. The arguments are split and checked against the limits together, then
 * rolled in order; where the input marker stands, lines are read and each is split, checked and
 * rolled by itself. Both ways end in Answerer::answer, and one Answerer carries the exit code
 * through the whole run.
 */
#include "app/roll_command.h"

#include <algorithm>
#include <sstream>
#include <variant>

namespace plomvex {

namespace {

// Holds references to what the caller passed, so it must not outlive the call that made it.
struct Answerer {
    const RollRequest& request;
    const DiceCatalogue& catalogue;
    RandomSource& random;
    std::ostream& out;
    std::ostream& err;
    // Goes from 0 to 2 at the first error and is never set back, so later good rolls don't hide a
    // failure.
    int exitCode = 0;

    std::string said(std::string_view text) const { return std::string(request.translate ? request.translate(text) : text); }

    void tell(const std::string& line) {
        err << "plomvex: " << line << "\n" << std::flush;
        exitCode = 2;
    }

    // The expressions of some texts, or false with the reason told when there are too many.
    bool split(const std::vector<std::string_view>& texts, std::vector<std::string_view>& expressions) {
        // The size is summed before anything is split, so an oversized run is refused without
        // parsing; exactly the limit still passes.
        std::size_t bytes = 0;
        for (std::string_view text : texts) bytes += text.size();
        if (bytes > kMaxNotationBytes) {
            tell(said(kTooMuchToRoll));
            return false;
        }
        for (std::string_view text : texts) {
            const std::vector<std::string_view> parts = splitNotation(text);
            // A text with no parts is kept whole, so it still gets an answer of its own;
            // answerRolls counts on this when it walks the list.
            if (parts.empty()) expressions.push_back(text);
            expressions.insert(expressions.end(), parts.begin(), parts.end());
        }
        if (expressions.size() > kMaxRunExpressions) {
            tell(fillIn(said(kTooManyExpressions), "most", std::to_string(kMaxRunExpressions)));
            return false;
        }
        return true;
    }

    void answer(std::string_view expression, int& diceLeft) {
        auto parsed = parseNotation(expression, catalogue);
        // Parsing and rolling can both fail; putting either error in this one variant lets a
        // single branch below report it.
        std::variant<RolledNotation, NotationError> rolled = NotationError{};
        if (const auto* error = std::get_if<NotationError>(&parsed)) rolled = *error;
        else rolled = rollNotation(std::get<ParsedNotation>(parsed), catalogue, random, diceLeft);
        if (const auto* error = std::get_if<NotationError>(&rolled)) {
            err << "plomvex: " << notationErrorText(expression, *error, request.translate) << std::flush;
            exitCode = 2;
            return;
        }
        const RolledNotation& result = std::get<RolledNotation>(rolled);
        // JSON wins when both json and total are set.
        if (request.json) out << notationJson(result, catalogue, request.translate);
        else if (request.total) out << notationTotals(result, catalogue, request.translate);
        else out << notationText(result, catalogue, request.translate);
        // Flushed after each expression, so a reader at the other end of a pipe need not wait for
        // the run to end.
        out << std::flush;
    }

    void answerAll(const std::vector<std::string_view>& texts) {
        std::vector<std::string_view> expressions;
        if (!split(texts, expressions)) return;
        // A new allowance for each call, so one input line can't use up the dice of the next.
        int diceLeft = kMaxRunDice;
        for (std::string_view expression : expressions) answer(expression, diceLeft);
    }

    // One line at a time, kept to what the notation takes: a longer line is read to its end
    // and refused. False at the end of the input.
    static bool readLine(std::istream& in, std::string& line, bool& tooLong) {
        line.clear();
        tooLong = false;
        std::streambuf* buffer = in.rdbuf();
        bool any = false;
        for (;;) {
            const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(std::ios::eofbit);
                // A last line without a newline still counts; only an end with nothing read before
                // it returns false.
                return any;
            }
            any = true;
            if (c == '\n') break;
            // One byte over the limit is let in, so a line of exactly the limit ending in "\r\n"
            // fits once the "\r" is dropped. Without a "\r" that extra byte stays, and split
            // refuses the line by its size.
            if (line.size() <= kMaxNotationBytes) line += static_cast<char>(c);
            else tooLong = true;
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    void answerInput(std::istream& in) {
        std::string line;
        bool tooLong = false;
        // Once the answers cannot be written, reading on would only roll dice nobody sees.
        while (out && readLine(in, line, tooLong)) {
            const std::size_t first = line.find_first_not_of(" \t");
            // Blank lines and lines of comment only, as a file of rolls may hold, say nothing.
            if (first == std::string::npos || line[first] == '#') {
                // An overlong line is refused even when it starts as a comment or blank.
                if (!tooLong) continue;
            }
            if (tooLong) {
                tell(said(kTooMuchToRoll));
                continue;
            }
            answerAll({line});
        }
    }
};

}  // namespace

int answerRolls(const std::vector<std::string>& texts, const RollRequest& request, const DiceCatalogue& catalogue,
                RandomSource& random, std::istream& in, std::ostream& out, std::ostream& err) {
    Answerer answerer{request, catalogue, random, out, err};
    // The arguments are one run, checked whole before any is rolled; the input is read where
    // its "-" stands among them.
    std::vector<std::string_view> given;
    for (const std::string& text : texts)
        if (text != kReadInput) given.push_back(text);
    std::vector<std::string_view> expressions;
    // A run over the limits ends here, before any roll and before the input is read.
    if (!answerer.split(given, expressions)) return answerer.exitCode;
    int diceLeft = kMaxRunDice;
    std::size_t next = 0;
    for (const std::string& text : texts) {
        if (text == kReadInput) {
            answerer.answerInput(in);
            continue;
        }
        // Must count as split does, with at least one for each text, or next would drift from the
        // text being answered. Given "2d6;d8", "-" and "d4", the list holds three expressions: the
        // first text takes 0 and 1, the input is read, and "d4" takes 2.
        std::size_t parts = std::max<std::size_t>(1, splitNotation(text).size());
        for (; parts > 0; --parts) answerer.answer(expressions[next++], diceLeft);
    }
    return answerer.exitCode;
}

int answerRolls(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
                RandomSource& random, std::ostream& out, std::ostream& err) {
    // An empty stream, so an input marker among the texts finds no lines and adds no answer.
    std::istringstream nothing;
    RollRequest request;
    request.json = json;
    return answerRolls(texts, request, catalogue, random, nothing, out, err);
}

}  // namespace plomvex
