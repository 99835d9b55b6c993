/*
 * Answers a request for the chances of dice expressions, as text tables or as JSON. answerOdds
 * checks the size of the whole request, splits it into expressions, and parses and works out each
 * one; oddsText or oddsJson then writes the result. Both writers take one of two forms by
 * odds.words: faces with their counts and symbol tallies, or numeric outcomes with mean and
 * deviation. The text tables share one layout, table(), which needs its rows complete before it
 * can set widths and bars.
 */
#include "app/odds_command.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <nlohmann/json.hpp>
#include <variant>

#include "dice/notation.h"
#include "base/text.h"

namespace plomvex {

namespace {

constexpr int kBarWidth = 40;

// Null when the odds belong to no custom kind or the place is past the end of the list; faceWords
// then falls back to the catalogue's own face labels.
const CustomKind* oddsKind(const NotationOdds& odds, const DiceCatalogue& catalogue) {
    if (odds.customKind < 0 || static_cast<std::size_t>(odds.customKind) >= catalogue.customKinds.size()) return nullptr;
    return &catalogue.customKinds[static_cast<std::size_t>(odds.customKind)];
}

std::string padLeft(std::string_view text, int width) {
    // The length comes from textLength, as the column widths in table() do, so both sides agree
    // for translated words. A text wider than the column is returned whole; without the max, the
    // negative difference would become a huge size.
    const int length = textLength(text);
    return std::string(static_cast<std::size_t>(std::max(0, width - length)), ' ') + std::string(text);
}

std::string bar(double chance, double largest) {
    // Leaves before the division when every chance in the table is zero.
    if (largest <= 0 || chance <= 0) return "";
    // With a largest chance of 0.25, a chance of 0.125 gives 20 marks, while 0.001 gives 0.16,
    // which rounds to 0 and becomes the sliver.
    const int length = static_cast<int>(std::lround(chance / largest * kBarWidth));
    // Any chance that is there shows at least a sliver.
    return length > 0 ? std::string(static_cast<std::size_t>(length), '#') : std::string("|");
}

// Written by to_chars, so that every system prints the same digits.
std::string fixed(double value, int digits) {
    // The largest double has 309 digits before the point, so with a sign, the point and the four
    // decimals used here the text fits, and the error code of to_chars need not be looked at. Many
    // more decimals would need a larger buffer.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

std::string shortNumber(double value) { return fixed(value, 4); }

// As --roll heads its lines.
std::string heading(const NotationOdds& odds) {
    std::string text = odds.canonical;
    if (!odds.label.empty()) text += " [" + odds.label + "]";
    if (!odds.comment.empty()) text += " # " + odds.comment;
    return text + ":\n";
}

// A table of lines "value exactly at-least bar" under its header.
struct Row {
    std::string value;
    // Both chances are fractions from 0 to 1; percentText multiplies by 100 when the row is
    // written.
    double p = 0;
    double atLeast = 0;
};

std::string table(std::string_view first, const std::vector<Row>& rows, const Translations& t, std::string_view indent) {
    const std::string_view exactly = translate(t, kOddsTexts.exactly);
    const std::string_view atLeast = translate(t, kOddsTexts.atLeast);
    // The widths and the largest chance are gathered from all rows before the first line is
    // written, as each line depends on them.
    int valueWidth = textLength(first);
    for (const Row& row : rows) valueWidth = std::max(valueWidth, textLength(row.value));
    // Ten columns hold the widest ordinary percentage, "100.0000 %"; a longer translated heading
    // widens the column.
    const int exactlyWidth = std::max(textLength(exactly), 10);
    const int atLeastWidth = std::max(textLength(atLeast), 10);
    // Bars are scaled to the largest chance of this table, so their lengths cannot be compared
    // between two tables.
    double largest = 0;
    for (const Row& row : rows) largest = std::max(largest, row.p);
    std::string text = std::string(indent) + padLeft(first, valueWidth) + "  " + padLeft(exactly, exactlyWidth) + "  " +
                       padLeft(atLeast, atLeastWidth) + "\n";
    for (const Row& row : rows)
        text += std::string(indent) + padLeft(row.value, valueWidth) + "  " + padLeft(percentText(row.p), exactlyWidth) +
                "  " + padLeft(percentText(row.atLeast), atLeastWidth) + "  " + bar(row.p, largest) + "\n";
    return text;
}

}  // namespace

std::string percentText(double chance) {
    const double percent = chance * 100;
    // 0.00005 is half of the last of four decimals: anything smaller would round to "0.0000 %". A
    // chance of 1.2e-9 is 1.2e-7 percent and so takes the branch below, while an exact zero stays
    // here.
    if (percent == 0 || percent >= 0.00005) return fixed(percent, 4) + " %";
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, percent, std::chars_format::scientific, 1).ptr;
    return std::string(text, end) + " %";
}

// A face of the odds in the program's or the file's words, and in the player's.
std::pair<std::string_view, std::string_view> faceWords(const NotationOdds& odds, const FaceChances& face,
                                                        const DiceCatalogue& catalogue, const Translations& t) {
    // The first of the pair is the untranslated word, the second the player's; oddsText compares
    // them and oddsJson writes both. The face is used as an index unchecked, so it must be a place
    // in the list of the branch taken.
    if (const CustomKind* kind = oddsKind(odds, catalogue)) {
        const auto place = static_cast<std::size_t>(face.face);
        return {kind->faces[place].label, customFaceLabel(*kind, place, t.language)};
    }
    const std::string_view own = catalogue.faceLabels[static_cast<std::size_t>(face.face)];
    return {own, translate(t, own)};
}

// "Success 2", "Failure 1", or the word for nothing left.
std::string_view symbolName(const DiceCatalogue& catalogue, int kind, int symbol, const Translations& t) {
    // Unlike oddsKind, this checks neither index, so callers test symbol.against before asking for
    // the opposing symbol.
    return customSymbolName(catalogue.customKinds[static_cast<std::size_t>(kind)], static_cast<std::size_t>(symbol), t.language);
}

// The name as the kind itself holds it, the same in every language, which oddsJson uses for its
// tally.
std::string_view ownSymbolName(const DiceCatalogue& catalogue, int kind, int symbol) {
    return catalogue.customKinds[static_cast<std::size_t>(kind)].symbols[static_cast<std::size_t>(symbol)];
}

std::string netText(const DiceCatalogue& catalogue, const SymbolChances& symbol, std::int64_t net, const Translations& t) {
    if (net == 0) return std::string(translate(t, kTallyNothing));
    // The sign picks the symbol and the number is written without it: net 2 is two of the symbol
    // itself, net -1 is one of the symbol against it. A negative net therefore needs a valid
    // againstKind and against.
    const bool kept = net > 0;
    const std::string_view name =
        kept ? symbolName(catalogue, symbol.kind, symbol.symbol, t) : symbolName(catalogue, symbol.againstKind, symbol.against, t);
    return std::string(name) + " " + std::to_string(kept ? net : -net);
}

std::string symbolTables(const NotationOdds& odds, const DiceCatalogue& catalogue, const Translations& t) {
    std::string text;
    for (const SymbolChances& symbol : odds.symbols) {
        text += "  " + std::string(symbolName(catalogue, symbol.kind, symbol.symbol, t));
        if (symbol.against >= 0) text += " / " + std::string(symbolName(catalogue, symbol.againstKind, symbol.against, t));
        text += "\n";
        std::vector<Row> rows;
        double atLeast = 0;
        // Walks from the highest net down, so the running sum is the chance of at least that net.
        // With lowest -1 and chances 0.25, 0.5, 0.25 it gives 0.25 for net 1, 0.75 for 0 and 1 for
        // -1. Testing before the decrement lets the unsigned index stop after 0.
        for (std::size_t i = symbol.p.size(); i-- > 0;) {
            atLeast += symbol.p[i];
            // A chance too small to show loses its row but is already in the sum, so the rows
            // below it stay right. The min hides a rounding error that would push the sum above 1.
            if (symbol.p[i] >= kLeastShownChance)
                rows.push_back({netText(catalogue, symbol, symbol.lowest + static_cast<std::int64_t>(i), t), symbol.p[i],
                                std::min(atLeast, 1.0)});
        }
        // The rows were gathered from the top down; this puts the lowest value first.
        std::reverse(rows.begin(), rows.end());
        text += table(translate(t, kOddsTexts.tally), rows, t, "    ");
    }
    return text;
}

std::string oddsText(const NotationOdds& odds, const DiceCatalogue& catalogue, const Translations& t) {
    std::string text = heading(odds);
    if (odds.words) {
        for (const FaceChances& face : odds.faces) {
            const auto [own, label] = faceWords(odds, face, catalogue, t);
            // The player's word follows in brackets only when it differs from the face's own.
            text += "  " + std::string(own) + (label == own ? "" : " (" + std::string(label) + ")") + "\n";
            std::vector<Row> rows;
            double atLeast = 0;
            // The index is the number of dice showing this face, so the sum down to c is the
            // chance of c dice or more.
            for (std::size_t c = face.counts.size(); c-- > 0;) {
                atLeast += face.counts[c];
                if (face.counts[c] >= kLeastShownChance) rows.push_back({std::to_string(c), face.counts[c], std::min(atLeast, 1.0)});
            }
            std::reverse(rows.begin(), rows.end());
            text += table(translate(t, kOddsTexts.dice), rows, t, "    ");
        }
        text += symbolTables(odds, catalogue, t);
        return text;
    }
    // Numeric outcomes bring their own atLeast, so nothing is summed here, only held at 1.
    std::vector<Row> rows;
    for (const OddsOutcome& outcome : odds.outcomes)
        rows.push_back({std::to_string(outcome.value), outcome.p, std::min(outcome.atLeast, 1.0)});
    text += table(translate(t, kOddsTexts.value), rows, t, "  ");
    text += "  " + fillIn(fillIn(translate(t, kOddsTexts.summary), "mean", shortNumber(odds.mean)), "stddev",
                          shortNumber(odds.stddev)) +
            "\n";
    return text;
}

std::string oddsJson(const NotationOdds& odds, const DiceCatalogue& catalogue, const Translations& t) {
    // ordered_json writes keys in the order they are set; the plain json type would sort them by
    // name.
    nlohmann::ordered_json out;
    out["expression"] = odds.canonical;
    if (!odds.label.empty()) out["label"] = odds.label;
    if (!odds.comment.empty()) out["comment"] = odds.comment;
    if (odds.words) {
        nlohmann::ordered_json faces = nlohmann::ordered_json::array();
        for (const FaceChances& face : odds.faces) {
            const auto [own, label] = faceWords(odds, face, catalogue, t);
            // The counts go out whole, starting at no dice, including the small chances that the
            // text table leaves out. Both words are written even when they are the same.
            faces.push_back({{"face", own}, {"label", label}, {"counts", face.counts}});
        }
        out["faces"] = std::move(faces);
        if (!odds.symbols.empty()) {
            nlohmann::ordered_json symbols = nlohmann::ordered_json::array();
            for (const SymbolChances& symbol : odds.symbols) {
                nlohmann::ordered_json entry;
                entry["symbol"] = ownSymbolName(catalogue, symbol.kind, symbol.symbol);
                if (symbol.against >= 0) entry["cancelledBy"] = ownSymbolName(catalogue, symbol.againstKind, symbol.against);
                // A reader gets the net of an entry in p by adding its index to lowest: with
                // lowest -1, p[0] belongs to -1 and p[2] to 1.
                entry["lowest"] = symbol.lowest;
                entry["p"] = symbol.p;
                symbols.push_back(std::move(entry));
            }
            out["tally"] = std::move(symbols);
        }
        return out.dump() + "\n";
    }
    // Mean and stddev belong to this numeric form alone; the form with faces has returned by now.
    nlohmann::ordered_json outcomes = nlohmann::ordered_json::array();
    for (const OddsOutcome& outcome : odds.outcomes)
        outcomes.push_back({{"value", outcome.value}, {"p", outcome.p}, {"atLeast", std::min(outcome.atLeast, 1.0)}});
    out["outcomes"] = std::move(outcomes);
    out["mean"] = odds.mean;
    out["stddev"] = odds.stddev;
    return out.dump() + "\n";
}

int answerOdds(const std::vector<std::string>& texts, bool json, const DiceCatalogue& catalogue,
               const Translations& translations, std::ostream& out, std::ostream& err) {
    // The call is qualified because the local variable has the same name and hides the function,
    // even inside its own initialiser.
    const TextTranslator translate = [&translations](std::string_view text) { return plomvex::translate(translations, text); };
    // The limit is on all texts together and is checked before any splitting or parsing, so a
    // request over it gets one message and no partial answers.
    std::size_t bytes = 0;
    for (const std::string& text : texts) bytes += text.size();
    if (bytes > kMaxNotationBytes) {
        err << "plomvex: " << translate(kTooMuchToWorkOut) << "\n";
        return 2;
    }
    std::vector<std::string_view> expressions;
    for (const std::string& text : texts) {
        const std::vector<std::string_view> parts = splitNotation(text);
        // A text that splits into nothing is kept as it stands, so it still reaches parseNotation
        // and is answered instead of vanishing from the output.
        if (parts.empty()) expressions.push_back(text);
        expressions.insert(expressions.end(), parts.begin(), parts.end());
    }
    // Counted after the splitting, since one text can hold several expressions.
    if (expressions.size() > kMaxRunExpressions) {
        err << "plomvex: " << fillIn(translate(kTooManyOddsExpressions), "most", std::to_string(kMaxRunExpressions)) << "\n";
        return 2;
    }
    int exitCode = 0;
    // One allowance for the whole run, which is why it is declared outside the loop and passed to
    // each notationOdds call.
    double workLeft = kMaxRunOddsWork;
    for (std::string_view expression : expressions) {
        auto parsed = parseNotation(expression, catalogue);
        // Parsing and working out can both fail, and their errors meet in this one variant for a
        // single check below. The empty error is only a starting value; both branches overwrite
        // it.
        std::variant<NotationOdds, NotationError> odds = NotationError{};
        if (const auto* error = std::get_if<NotationError>(&parsed)) odds = *error;
        else odds = notationOdds(std::get<ParsedNotation>(parsed), catalogue, workLeft);
        if (const auto* error = std::get_if<NotationError>(&odds)) {
            // Both streams are flushed after each expression, so errors and answers appear in the
            // order of the expressions when they share a terminal.
            err << "plomvex: " << notationErrorText(expression, *error, translate) << std::flush;
            // The code stays 2 even if later expressions succeed, and the loop goes on to answer
            // them.
            exitCode = 2;
            continue;
        }
        const NotationOdds& result = std::get<NotationOdds>(odds);
        out << (json ? oddsJson(result, catalogue, translations) : oddsText(result, catalogue, translations)) << std::flush;
    }
    return exitCode;
}

}  // namespace plomvex
