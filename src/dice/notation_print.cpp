/*
 * Turns parsed and rolled notation back into text. The reader calls the canonical functions while
 * it builds the tree; the line and text outputs then put a heading before each roll's faces,
 * result and tally, while the JSON output lists the same roll die by die. A TextTranslator may be
 * empty, which means the catalogue's own words; a set one also switches the kinds from files to
 * catalogue.customLanguage. Symbol dice pass through rollTally for all outputs, so that they agree
 * on which dice count. Errors keep their pattern and fields, and can be worded again in another
 * language before the caret is placed under the expression.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "dice/notation.h"
#include "dice/notation_parts.h"

// Printing: the canonical echo, the roll as a line of text or of JSON, and the error under its
// expression.

namespace plomvex {

namespace notation {

// Writes the modifiers in a fixed order, whatever order they were typed in: reroll, explosion,
// keep or drop, successes. "4d6 kh3 r1" becomes "4d6r1kh3". An equal reroll is written without its
// sign, while an equal success count keeps it, as in "4d6=5"; without the sign its number would
// run into the text before it. A percentile pool comes out as d100.
std::string poolCanonical(const DicePool& pool) {
    std::string text = std::to_string(pool.count) + "d";
    switch (pool.sidesKind) {
        case SidesKind::Number: text += std::to_string(pool.sides); break;
        case SidesKind::Fudge: text += "F"; break;
        case SidesKind::Kind: text += kindNotationName(pool.kind); break;
        case SidesKind::Custom: text += pool.customName; break;
    }
    const PoolModifiers& m = pool.modifiers;
    if (m.reroll != Compare::None) {
        text += m.rerollOnce ? "ro" : "r";
        if (m.reroll != Compare::Equal) text += compareText(m.reroll);
        text += std::to_string(m.rerollValue);
    }
    if (m.explode) {
        text += m.explosion == PoolModifiers::Explosion::Compound    ? "!!"
                : m.explosion == PoolModifiers::Explosion::Penetrate ? "!p"
                                                                     : "!";
        if (m.explodeThreshold) text += ">=" + std::to_string(m.explodeAtLeast);
    }
    // The braces pick the constructor that takes a list of characters. Parentheses would read the
    // first character as a repeat count for the second.
    if (m.keepDrop) text += std::string{m.keepDrop, m.highLow} + std::to_string(m.keepDropCount);
    if (m.success != Compare::None) text += std::string(compareText(m.success)) + std::to_string(m.successValue);
    return text;
}

// Walks the tree by node index and appends to one string. Pools are not worked out again: their
// canonical text was stored by finishPool, so it must be set before a tree holding them is
// printed.
void appendCanonical(std::string& text, const ParsedNotation& parsed, int node) {
    const NotationNode& n = parsed.nodes[static_cast<std::size_t>(node)];
    switch (n.type) {
        case NodeType::Number: text += std::to_string(n.number); break;
        case NodeType::Pool: text += parsed.pools[static_cast<std::size_t>(n.pool)].canonical; break;
        case NodeType::Group:
            text += '(';
            appendCanonical(text, parsed, n.child);
            text += ')';
            break;
        case NodeType::Negate:
            text += '-';
            appendCanonical(text, parsed, n.child);
            break;
        case NodeType::Chain:
            for (const ChainOperand& operand : n.operands) {
                // The first operand of a chain carries ' ' as its operator, which stands for no
                // operator at all.
                if (operand.op != ' ') text += operand.op;
                appendCanonical(text, parsed, operand.node);
            }
            break;
    }
}

void appendFaceText(std::string& text, const RolledDie& die, bool fudge, const DiceCatalogue& catalogue,
                    const CustomKind* custom, std::string_view language) {
    // A face index counts within the die's own kind, so a die from a file looks it up in that kind
    // and a built-in one in the catalogue's labels. The !custom test below keeps an index of a
    // file's kind from picking a built-in label; such a die falls through to its number.
    if (custom && die.face >= 0 && static_cast<std::size_t>(die.face) < custom->faces.size()) {
        text += customFaceLabel(*custom, static_cast<std::size_t>(die.face), language);
        return;
    }
    if (!custom && die.face >= 0 && die.face < kFaceCount) {
        text += catalogue.faceLabels[static_cast<std::size_t>(die.face)];
        return;
    }
    // Fudge dice show their sign, so 1 becomes "+1"; -1 brings its own and 0 takes none.
    if (fudge && die.value > 0) text += '+';
    // Faces go up to 1000: no allocation for them.
    std::array<char, 24> digits{};
    // 24 characters hold any 64-bit number with its sign, so to_chars has room and its error code
    // is not looked at.
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), die.value).ptr;
    text.append(digits.data(), end);
}

// The tildes enclose the other marks too: a dropped six that exploded reads "~6!~", and a counted
// five reads "5*". A die that was both dropped and rerolled still gets one pair.
void appendDieText(std::string& text, const RolledDie& die, bool fudge, const DiceCatalogue& catalogue,
                   const CustomKind* custom, std::string_view language) {
    const bool struck = die.dropped || die.rerolled;
    if (struck) text += '~';
    appendFaceText(text, die, fudge, catalogue, custom, language);
    if (die.explodes) text += '!';
    if (die.compounded) text += "!!";
    if (die.success) text += '*';
    if (struck) text += '~';
}

}  // namespace notation

using namespace notation;

namespace {

// The label and comment are not part of the canonical text, so they are added here: "2d6 [Fire] #
// first try".
std::string heading(const RolledNotation& rolled) {
    std::string text = rolled.canonical;
    if (!rolled.label.empty()) text += " [" + rolled.label + "]";
    if (!rolled.comment.empty()) text += " # " + rolled.comment;
    return text;
}

// die.face indexes the labels without a check; callers rule out negative faces before they come
// here.
std::string_view faceLabel(const RolledDie& die, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    const std::string_view face = catalogue.faceLabels[static_cast<std::size_t>(die.face)];
    return translate ? translate(face) : face;
}

// A face of a kind from a file: its own translation where the player's words are asked for.
std::string_view customLabel(const RolledDie& die, const CustomKind& kind, const DiceCatalogue& catalogue,
                             const TextTranslator& translate) {
    return customFaceLabel(kind, static_cast<std::size_t>(die.face), translate ? catalogue.customLanguage : std::string_view());
}

// The tally of the roll's pool of symbols after its faces, or nothing.
std::string tallyPart(const NotationRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // An empty return means that the roll has no symbol pool. When there is one but its symbols
    // all cancelled, tallyText is empty and the word for nothing is returned instead, so callers
    // can tell the two cases apart.
    const SymbolTally tally = rollTally(roll, catalogue);
    if (tally.symbols.empty()) return {};
    const std::string text = tallyText(tally, translate ? catalogue.customLanguage : std::string_view());
    if (!text.empty()) return text;
    return std::string(translate ? translate(kTallyNothing) : kTallyNothing);
}

// One pool's faces in the player's words, parted as the roll line parts them.
std::string poolFaces(const RolledPool& pool, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // Dice of built-in numbered sides have no label here and add nothing, so such a pool gives an
    // empty string. No marks for dropped or rerolled dice are added, unlike in markedPoolFaces.
    std::string faces;
    const CustomKind* custom = customKindOf(pool.customKind, catalogue);
    for (const RolledDie& die : pool.dice) {
        if (!faces.empty()) faces += ", ";
        if (custom) faces += customLabel(die, *custom, catalogue, translate);
        else if (die.face >= 0 && die.face < kFaceCount) faces += faceLabel(die, catalogue, translate);
    }
    return faces;
}

// The same with what the roll did to each die marked, for a kind from a file whose numbered
// faces take modifiers.
std::string markedPoolFaces(const RolledPool& pool, const CustomKind& custom, const DiceCatalogue& catalogue,
                            const TextTranslator& translate) {
    std::string faces;
    for (const RolledDie& die : pool.dice) {
        if (!faces.empty()) faces += ", ";
        appendDieText(faces, die, false, catalogue, &custom, translate ? std::string_view(catalogue.customLanguage) : std::string_view());
    }
    return faces;
}

std::string wordFaces(const NotationRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    std::string faces;
    for (const RolledPool& pool : roll.pools) {
        if (!faces.empty()) faces += ", ";
        faces += poolFaces(pool, catalogue, translate);
    }
    return faces;
}

// Word faces stand alone, perhaps inside parentheses ("((" + the pool + "))"), or as dice of
// symbols in a sum of pools: each pool's brackets take its faces in the player's words. No face
// holds a bracket.
std::string shownFaces(const NotationRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // A roll of words or symbols has no result, and then nothing follows its faces.
    const std::string result = roll.result ? " = " + std::to_string(*roll.result) : std::string();
    // The faces of the ten's numbered kinds and of dM read the same in every language.
    const bool anyWords = std::any_of(roll.pools.begin(), roll.pools.end(),
                                      [](const RolledPool& pool) { return pool.words || pool.customKind >= 0; });
    // Without a translator, or with nothing to translate, the text made while rolling is already
    // right and is used as it stands.
    if (!translate || !anyWords) return roll.shown + result;
    std::string shown;
    // roll.shown is copied piece by piece while the bracket contents are replaced. It relies on
    // the pools standing in the same order as their bracket pairs. For "x[a, b] + y[c]" the pieces
    // are "x[", new faces, "] + y[", new faces and at last "]".
    std::size_t at = 0;
    for (const RolledPool& pool : roll.pools) {
        const std::size_t open = roll.shown.find('[', at);
        const std::size_t close = open == std::string::npos ? open : roll.shown.find(']', open);
        // If the brackets run out before the pools do, the replacement is given up and the whole
        // untranslated text is returned, not half of each.
        if (close == std::string::npos) return roll.shown + result;
        shown += roll.shown.substr(at, open + 1 - at);
        if (const CustomKind* custom = customKindOf(pool.customKind, catalogue))
            shown += markedPoolFaces(pool, *custom, catalogue, translate);
        else if (pool.words)
            shown += poolFaces(pool, catalogue, translate);
        else
            shown += roll.shown.substr(open + 1, close - open - 1);
        // Points at the ']' itself and not past it, so that the next copy, or the final one after
        // the loop, carries it over.
        at = close;
    }
    return shown + roll.shown.substr(at) + result;
}

// A numbered kind from a file shows its faces' labels and adds up their numbers; a kind of
// symbols shows its tally after the faces.
std::string shownLine(const NotationRoll& roll, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    // The tally comes last, after the faces and any result, and is left out when the roll has no
    // symbol pool.
    std::string line = shownFaces(roll, catalogue, translate);
    const std::string tally = tallyPart(roll, catalogue, translate);
    if (!tally.empty()) line += std::string(kTallyAfter) + tally;
    return line;
}

}  // namespace

// Puts a repeated expression on a single line, its rolls parted by "; ". No newline is added,
// since notationText appends its own.
std::string notationLine(const RolledNotation& rolled, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    std::string text = heading(rolled) + ":";
    for (std::size_t i = 0; i < rolled.rolls.size(); ++i)
        text += (i == 0 ? " " : "; ") + shownLine(rolled.rolls[i], catalogue, translate);
    return text;
}

// One roll stays on the heading's line; several get a line each, indented by two spaces under the
// heading.
std::string notationText(const RolledNotation& rolled, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    auto line = [&](const NotationRoll& roll) { return shownLine(roll, catalogue, translate); };
    if (rolled.rolls.size() == 1) return notationLine(rolled, catalogue, translate) + "\n";
    std::string text = heading(rolled) + ":\n";
    for (const NotationRoll& roll : rolled.rolls) text += "  " + line(roll) + "\n";
    return text;
}

// Writes one line per roll without the heading. The result comes first if there is one, then the
// tally of symbols, and plain word dice, which have neither, show their faces.
std::string notationTotals(const RolledNotation& rolled, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    std::string text;
    for (const NotationRoll& roll : rolled.rolls) {
        const std::string tally = tallyPart(roll, catalogue, translate);
        text += (roll.result ? std::to_string(*roll.result) : !tally.empty() ? tally : wordFaces(roll, catalogue, translate)) + "\n";
    }
    return text;
}

// Uses ordered_json so that the keys come out in the order they are set here. Optional parts, such
// as the label, the comment and the tally, are absent when there is nothing to say, while "result"
// is always present and is null for rolls that do not add up.
std::string notationJson(const RolledNotation& rolled, const DiceCatalogue& catalogue, const TextTranslator& translate) {
    nlohmann::ordered_json out;
    out["expression"] = rolled.canonical;
    if (!rolled.label.empty()) out["label"] = rolled.label;
    if (!rolled.comment.empty()) out["comment"] = rolled.comment;
    out["rolls"] = nlohmann::ordered_json::array();
    for (const NotationRoll& roll : rolled.rolls) {
        nlohmann::ordered_json pools = nlohmann::ordered_json::array();
        for (const RolledPool& pool : roll.pools) {
            const CustomKind* custom = customKindOf(pool.customKind, catalogue);
            nlohmann::ordered_json dice = nlohmann::ordered_json::array();
            for (const RolledDie& die : pool.dice) {
                nlohmann::ordered_json entry = nlohmann::ordered_json::object();
                // Word dice have no number that means anything to a reader, so "value" is left out
                // for them.
                if (!pool.words) entry["value"] = die.value;
                if (custom && die.face >= 0) {
                    // "face" keeps the file's own word, the same in every language, and "label"
                    // beside it is the one that follows the translator.
                    entry["face"] = custom->faces[static_cast<std::size_t>(die.face)].label;
                    entry["label"] = customLabel(die, *custom, catalogue, translate);
                } else {
                    if (die.face >= 0) entry["face"] = catalogue.faceLabels[static_cast<std::size_t>(die.face)];
                    if (die.face >= 0 && pool.words) entry["label"] = faceLabel(die, catalogue, translate);
                }
                // A flag is written only when it is true; a missing one reads as false.
                for (const auto& [flag, name] : {std::pair{die.dropped, "dropped"}, {die.rerolled, "rerolled"},
                                                 {die.explodes, "explodes"}, {die.explosion, "explosion"},
                                                 {die.compounded, "compounded"}, {die.success, "success"}})
                    if (flag) entry[name] = true;
                dice.push_back(std::move(entry));
            }
            pools.push_back({{"pool", pool.canonical}, {"dice", std::move(dice)}});
        }
        nlohmann::ordered_json entry;
        // This text stays as it was made while rolling, even with a translator; the translated
        // words are in the dice's "label" entries.
        entry["shown"] = roll.shown;
        entry["pools"] = std::move(pools);
        entry["result"] = roll.result ? nlohmann::ordered_json(*roll.result) : nlohmann::ordered_json(nullptr);
        // The symbols left after cancelling, every symbol of the kinds, in the files' own words.
        if (const SymbolTally tally = rollTally(roll, catalogue); !tally.symbols.empty()) {
            nlohmann::ordered_json counts = nlohmann::ordered_json::object();
            for (std::size_t s = 0; s < tally.symbols.size(); ++s)
                counts[tally.symbols[s].kind->symbols[static_cast<std::size_t>(tally.symbols[s].symbol)]] = tally.counts[s];
            entry["tally"] = std::move(counts);
        }
        out["rolls"].push_back(std::move(entry));
    }
    // dump() throws on text that is not UTF-8, which is one reason why the reader refuses such
    // labels and comments.
    return out.dump() + "\n";
}

// Collects the faces of every symbol pool of the roll into one tally, so that symbols can cancel
// across pools and kinds. Dropped and rerolled dice do not count. An empty tally is returned when
// no pool has symbols.
SymbolTally rollTally(const NotationRoll& roll, const DiceCatalogue& catalogue) {
    std::vector<RolledFace> faces;
    for (const RolledPool& pool : roll.pools) {
        const CustomKind* kind = customKindOf(pool.customKind, catalogue);
        if (!kind || kind->meaning != FaceMeaning::Symbols) continue;
        // The kind has its symbols' places also when every die was kept out.
        faces.push_back({kind, -1});
        // The entry with face -1 above stands for the kind and not for a die: with both dice of a
        // pool dropped, the list still holds that entry, so the roll gets a tally instead of none.
        for (const RolledDie& die : pool.dice)
            if (!die.dropped && !die.rerolled) faces.push_back({kind, die.face});
    }
    if (faces.empty()) return {};
    return tallyFaces(faces);
}

// The name is qualified because the function was declared inside namespace notation; unqualified,
// this would define a second function. The filled-in message and its raw parts are both kept, the
// first for plain use and the others for translating later.
NotationError notation::notationError(std::size_t offset, std::string_view pattern, Fields fields) {
    NotationError error(offset, std::string(pattern));
    error.pattern = pattern;
    for (const auto& [name, value] : fields) {
        error.message = fillIn(error.message, name, value);
        error.fields.emplace_back(name, value);
    }
    return error;
}

std::string notationErrorMessage(const NotationError& error, const TextTranslator& translate) {
    // An error without a pattern cannot be translated, so its stored message is used.
    if (!translate || error.pattern.empty()) return error.message;
    std::string message(translate(error.pattern));
    for (const auto& [name, value] : error.fields) message = fillIn(message, name, value);
    return message;
}

std::string notationErrorText(std::string_view expression, const NotationError& error, const TextTranslator& translate) {
    // Columns count characters, so that the caret stands under the right one in a terminal.
    std::vector<std::size_t> starts;
    // Records the byte offset at which each character starts. The min keeps a sequence cut short
    // at the end of the text from stepping past it.
    for (std::size_t i = 0; i < expression.size();) {
        starts.push_back(i);
        i += std::min(utf8SequenceLength(static_cast<unsigned char>(expression[i])), expression.size() - i);
    }
    // Turns the byte offset into a character index. In a text that begins with a two-byte letter
    // the starts are 0, 2, 3 and so on, so offset 2 gives column 1. An offset at the end gives
    // starts.size(), one place after the last character.
    const std::size_t column = static_cast<std::size_t>(
        std::lower_bound(starts.begin(), starts.end(), std::min(error.offset, expression.size())) - starts.begin());
    // A long expression is shown around the column only.
    constexpr std::size_t kShown = 72;
    std::size_t first = 0;
    std::size_t last = starts.size();
    // Centres 72 characters on the column and then shifts the window back if it would pass the
    // end. With 100 characters and column 80, first starts as 44, last becomes 100 and first ends
    // as 28. The subtraction cannot wrap, because last is at least 72 here.
    if (starts.size() > kShown) {
        first = column > kShown / 2 ? column - kShown / 2 : 0;
        last = std::min(starts.size(), first + kShown);
        first = last - kShown;
    }
    std::string shown = first > 0 ? "..." : "";
    // Counts the leading "..." as well: in the example above the caret stands at 80 - 28 + 3 = 55.
    const std::size_t caretAt = column - first + shown.size();
    for (std::size_t k = first; k < last; ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : expression.size();
        const std::string_view piece = expression.substr(starts[k], end - starts[k]);
        const auto c = static_cast<unsigned char>(piece.front());
        // A tab or newline would move the text away from its caret, so a control character is
        // shown as one space.
        shown += (c < 0x20 || c == 0x7F) ? std::string_view(" ") : piece;
    }
    if (last < starts.size()) shown += "...";
    const std::string_view columnPattern = translate ? translate(notation_messages::kColumn) : notation_messages::kColumn;
    // The column goes in before the message. The message can quote what the player typed, and
    // filling the column in afterwards could replace a "{column}" inside it.
    const std::string said =
        fillIn(fillIn(columnPattern, "column", std::to_string(column + 1)), "message", notationErrorMessage(error, translate));
    return said + "\n  " + shown + "\n  " + std::string(caretAt, ' ') + "^\n";
}

}  // namespace plomvex
