#pragma once

// Dice written as text, the way tabletop players write them ("4d6dl1", "2d20kh1+5", "3dCompass"),
// read into a tree, rolled with the window's generator and shown as text or JSON.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/random.h"
#include "base/text.h"
#include "dice/catalogue.h"

namespace plomvex {

// Limits that keep any input quick to answer and its output small.
constexpr int kMaxPoolDice = 1000;
constexpr int kMaxSides = 1000;
constexpr int kMaxRepeat = 1000;
constexpr std::int64_t kMaxNumber = 1'000'000;
constexpr int kMaxNesting = 32;
// Every die shown counts: explosions, the faces a reroll replaced and each repeat.
constexpr int kMaxExpressionDice = 10'000;
constexpr int kMaxExtraDicePerDie = 100;
constexpr int kMaxRerollsPerDie = 100;
constexpr std::size_t kMaxNotationBytes = 64 * 1024;
// All the expressions of one run together, so that any command line is answered in a few
// milliseconds.
constexpr int kMaxRunDice = 50'000;
constexpr int kMaxRunExpressions = 1000;

struct NotationError {
    NotationError() = default;
    NotationError(std::size_t at, std::string said) : offset(at), message(std::move(said)) {}

    // Byte offset into the expression; shown as a column of characters.
    std::size_t offset = 0;
    // In the program's words; pattern (from notation_messages.h) and fields make it again in
    // another language.
    std::string message;
    std::string_view pattern;
    std::vector<std::pair<std::string_view, std::string>> fields;
};

// A text of the catalogues in the player's language; null keeps the program's own words.
using TextTranslator = std::function<std::string_view(std::string_view)>;

enum class Compare { None, Equal, Less, LessEqual, Greater, GreaterEqual };

struct PoolModifiers {
    // Keep or drop: 'k' or 'd' with 'h' or 'l', how many; keepDrop 0 for none.
    char keepDrop = 0;
    char highLow = 0;
    int keepDropCount = 0;
    std::size_t keepDropOffset = 0;
    // "!" adds a die for each exploding face, "!!" adds it into the die that exploded
    // (compounds), "!p" adds a die that counts one less (penetrates); explode is set for all three.
    bool explode = false;
    enum class Explosion { Add, Compound, Penetrate } explosion = Explosion::Add;
    bool explodeThreshold = false;  // without one, on the highest face
    std::int64_t explodeAtLeast = 0;
    std::size_t explodeOffset = 0;
    Compare reroll = Compare::None;
    std::size_t rerollOffset = 0;
    bool rerollOnce = false;
    std::int64_t rerollValue = 0;
    Compare success = Compare::None;
    std::int64_t successValue = 0;
};

// Kind: one of the ten, Custom: one of the catalogue's kinds from files.
enum class SidesKind { Number, Fudge, Kind, Custom };

struct DicePool {
    std::string canonical;
    int count = 1;
    SidesKind sidesKind = SidesKind::Number;
    int sides = 6;           // Number
    DiceKind kind;           // Kind
    int customKind = -1;     // Custom: its place in DiceCatalogue::customKinds
    std::string customName;  // Custom: its name as the file writes it
    PoolModifiers modifiers;
};

enum class NodeType { Number, Pool, Group, Negate, Chain };

struct ChainOperand {
    char op = ' ';  // ' ' for the first operand
    int node = -1;
    std::uint32_t opOffset = 0;  // where the operator stands
};

// Kept small: a long sum has one node for each of its terms.
struct NotationNode {
    NodeType type = NodeType::Number;
    bool words = false;  // a pool of word faces, or a group of one
    std::uint32_t offset = 0;
    std::int64_t number = 0;             // Number
    int pool = -1;                       // Pool: index into ParsedNotation::pools
    int child = -1;                      // Group, Negate
    std::vector<ChainOperand> operands;  // Chain
};

struct ParsedNotation {
    std::string canonical;  // without the label
    std::string label;
    std::string comment;  // after '#', kept like the label
    int repeat = 1;
    std::vector<DicePool> pools;
    std::vector<NotationNode> nodes;
    int root = -1;
};

// A die as it came up. Faces a reroll replaced and dice kept out stay in the list, marked.
// Eight bytes: a run may show 100,000 of them.
struct RolledDie {
    std::int32_t value = 0;
    std::int16_t face = -1;  // the catalogue's face for the program's own kinds
    bool dropped : 1 = false;
    bool rerolled : 1 = false;
    bool explosion : 1 = false;  // an extra die that an explosion added
    bool explodes : 1 = false;   // this die showed an exploding face
    bool success : 1 = false;
    bool compounded : 1 = false;  // value holds its explosions' faces too
};

struct RolledPool {
    std::string canonical;
    bool words = false;
    bool fudge = false;
    // A kind from a file: each die's face is its place in the kind's faces.
    int customKind = -1;
    std::vector<RolledDie> dice;
};

struct NotationRoll {
    std::vector<RolledPool> pools;
    std::string shown;  // the expression with each pool replaced by its dice
    std::optional<std::int64_t> result;
};

struct RolledNotation {
    std::string canonical;
    std::string label;
    std::string comment;
    std::vector<NotationRoll> rolls;
    int diceShown = 0;
};

// One expression, without ';'.
std::variant<ParsedNotation, NotationError> parseNotation(std::string_view text, const DiceCatalogue& catalogue);

// Every die drawn is taken from runDiceLeft, also when the roll fails. Past kMaxExpressionDice
// dice, or past what is left for the run, the roll is an error at the pool that went over.
std::variant<RolledNotation, NotationError> rollNotation(const ParsedNotation& parsed, const DiceCatalogue& catalogue,
                                                         RandomSource& random, int& runDiceLeft);

// "4d6dl1: [6, 4, 3, ~1~] = 13", one line per repeat after a heading when repeated; ends in '\n'.
// Word faces in the player's language.
std::string notationText(const RolledNotation& rolled, const DiceCatalogue& catalogue,
                         const TextTranslator& translate = nullptr);
// The same on one line without its end, the repeats parted by "; ": a roll as the window's copy,
// its screen-reader text and the history keep it.
std::string notationLine(const RolledNotation& rolled, const DiceCatalogue& catalogue,
                         const TextTranslator& translate = nullptr);
// Only the results, one line per repeat: the number, or the word faces parted by ", ".
std::string notationTotals(const RolledNotation& rolled, const DiceCatalogue& catalogue,
                           const TextTranslator& translate = nullptr);
// One JSON object on one line, ending in '\n'. Faces in the program's words, and each face's
// "label" as the player's language shows it.
std::string notationJson(const RolledNotation& rolled, const DiceCatalogue& catalogue,
                         const TextTranslator& translate = nullptr);

// The expressions of one argument, split at ';' outside labels, each without its surrounding
// blanks; blank ones are left out.
std::vector<std::string_view> splitNotation(std::string_view text);

// Three lines: the message with its column, the expression (or the part of it around the
// column, when long), a caret under the column.
std::string notationErrorText(std::string_view expression, const NotationError& error,
                              const TextTranslator& translate = nullptr);

// The error's message in the player's language.
std::string notationErrorMessage(const NotationError& error, const TextTranslator& translate = nullptr);

// The kind's name as notation spells it: its name in the kind list without spaces.
std::string kindNotationName(DiceKind kind);

// Whether notation already reads this name (in lower case) after 'd' as one of its own dice, so
// that no kind from a file may take it: the ten's spellings, their leading words, and "f".
bool notationNameTaken(std::string_view lowerName);

// What follows a symbol kind's faces when the tally left nothing.
inline constexpr std::string_view kTallyNothing = "nothing";
// Between the faces and the tally: "3dNarr: [SA, F, S] — Success 1, Advantage 1".
inline constexpr std::string_view kTallyAfter = " \xE2\x80\x94 ";

// The tally of a roll of kinds of symbols (one pool, or a sum of them), after cancelling; no
// symbols for any other roll. Dice kept out or rerolled count for nothing.
SymbolTally rollTally(const NotationRoll& roll, const DiceCatalogue& catalogue);

}  // namespace plomvex
