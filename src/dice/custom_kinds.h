#pragma once

// Kinds of dice the players write themselves, one text file a kind ("Weather.txt"): a name, the
// faces as words, numbers or symbols, the symbols that cancel each other and the body drawn for
// the faces. The shipped ones lie in dice/ beside image/, the player's own in data/dice/.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace plomvex {

inline constexpr std::string_view kShippedKindsFolder = "dice/";
inline constexpr std::string_view kPlayerKindsFolder = "data/dice/";
inline constexpr std::string_view kKindFileEnding = ".txt";

// A kind file is a short list: past these it is refused rather than read at length.
inline constexpr std::size_t kMaxKindFileBytes = 64 * 1024;
inline constexpr int kMinKindFaces = 2;
inline constexpr int kMaxKindFaces = 100;
inline constexpr std::size_t kMaxKindNameBytes = 32;
inline constexpr std::size_t kMaxFaceTextBytes = 64;
inline constexpr std::int64_t kMaxFaceNumber = 1'000'000;
// Files read from one folder at most; the rest are told in one line and left out.
inline constexpr std::size_t kMaxKindFiles = 1000;

// The body a face is drawn on when the kind brings no pictures.
enum class KindShape : std::uint8_t { D4, D6, D8, D10, D12, D20, Coin, Card, Token };
inline constexpr std::string_view kShapeNames[] = {"d4", "d6", "d8", "d10", "d12", "d20", "coin", "card", "token"};

// How the faces count: words are only shown, numbers add up (and take modifiers), symbols are
// tallied, cancelled pairs taken away.
enum class FaceMeaning : std::uint8_t { Words, Numbers, Symbols };

struct CustomFace {
    std::string label;
    std::int32_t number = 0;    // Numbers only
    std::vector<int> symbols;   // indices into CustomKind::symbols; one shown twice is there twice
};

// A text of the file in another language, as its `TEXT [de]=Übersetzung` line gives it.
struct KindTranslation {
    std::string language;  // "de", "pt_BR"
    std::string text;      // the name, a face's label or a symbol, as written
    std::string translation;
};

// In a roll's tally each `cancels` takes away one `kept`.
struct CancelPair {
    int kept = 0;
    int cancels = 0;
};

struct CustomKind {
    // Letters and digits: how notation names it ("3dWeather") and the kind list shows it.
    std::string name;
    // Where it was read from, for what is told about it.
    std::string file;
    FaceMeaning meaning = FaceMeaning::Words;
    // As written: each line one face, equally likely, so a face written twice comes up twice
    // as often. A face's place here is its frame in the kind's pictures.
    std::vector<CustomFace> faces;
    // In the order the faces first show them, then those only cancel= lines name (another
    // kind's, cancelled when both are rolled together).
    std::vector<std::string> symbols;
    std::vector<CancelPair> cancels;
    KindShape shape = KindShape::D6;
    std::vector<KindTranslation> translations;
    // "Weather.gif" and "Weather@2x.gif" beside the file, when there; empty otherwise.
    std::string picture;
    std::string picture2x;
};

// What is wrong with a file, in the program's words; `pattern` and `fields` make it again in
// another language. line is 0 for the file as a whole.
struct KindFileError {
    std::size_t line = 0;
    std::string message;
    std::string_view pattern;
    std::vector<std::pair<std::string_view, std::string>> fields;
};

// The texts a kind file may be refused with, each a text for the catalogues.
inline constexpr std::string_view kKindNotText = "not a text file (it is not UTF-8 or holds control characters)";
inline constexpr std::string_view kKindTooLarge = "larger than 64 KiB";
inline constexpr std::string_view kKindNoName = "no name= line";
inline constexpr std::string_view kKindBadName =
    "the name '{name}' must be 1 to 32 letters and digits (a to z, 0 to 9), starting with a letter";
inline constexpr std::string_view kKindTwoNames = "a second name= line";
inline constexpr std::string_view kKindFewFaces = "fewer than 2 faces";
inline constexpr std::string_view kKindManyFaces = "more than 100 faces";
inline constexpr std::string_view kKindBadNumber = "'{number}' after '=' is no whole number from -1000000 to 1000000";
inline constexpr std::string_view kKindSomeNumbers = "some faces have numbers and some do not: give every face one, or none";
inline constexpr std::string_view kKindNumbersAndSymbols = "a face with symbols in a kind whose faces have numbers";
inline constexpr std::string_view kKindLongText = "'{text}' is longer than 64 bytes";
inline constexpr std::string_view kKindBadText = "a label or symbol cannot be empty nor hold '[', ']' or '#'";
inline constexpr std::string_view kKindFaceTwice = "the face '{label}' is written again with other numbers or symbols";
inline constexpr std::string_view kKindBadShape = "unknown shape '{shape}': d4, d6, d8, d10, d12, d20, coin, card or token";
inline constexpr std::string_view kKindBadCancel =
    "cancel= wants two different symbols, one at least shown by a face, as in cancel=Success/Failure";
inline constexpr std::string_view kKindUnknownTranslated = "'{text}' is not this kind's name, a face or a symbol";
inline constexpr std::string_view kKindLine = "line {line}: {message}";

inline constexpr std::string_view kKindNameBuiltIn = "the name '{name}' is already one of the program's own kinds";
inline constexpr std::string_view kKindNameTaken = "the name '{name}' is already taken by {file}";
inline constexpr std::string_view kKindFileMessages[] = {
    kKindNotText,    kKindTooLarge,          kKindNoName,    kKindBadName,     kKindTwoNames,   kKindFewFaces,
    kKindManyFaces,  kKindBadNumber,         kKindSomeNumbers, kKindNumbersAndSymbols, kKindLongText, kKindBadText,
    kKindFaceTwice,  kKindBadShape,          kKindBadCancel, kKindUnknownTranslated, kKindLine, kKindNameBuiltIn,
    kKindNameTaken,
};

// Reads one kind file. The file's own name is not its kind's name: name= is.
std::variant<CustomKind, KindFileError> readCustomKind(std::string_view text);

// The kind's name, a face's label and a symbol in a language ("de", "de_AT" falls back to "de"):
// the file's translation where it gives one, its own words otherwise.
std::string_view customKindName(const CustomKind& kind, std::string_view language);
std::string_view customFaceLabel(const CustomKind& kind, std::size_t face, std::string_view language);
std::string_view customSymbolName(const CustomKind& kind, std::size_t symbol, std::string_view language);
// Any of the three by its text in the file's own words.
std::string_view customText(const CustomKind& kind, std::string_view text, std::string_view language);

// A roll's symbols counted, each cancelled pair taken away: per symbol of the kind, in its order.
std::vector<std::int64_t> customTally(const CustomKind& kind, std::span<const int> faces);

// The same over dice of several kinds rolled together ("2dBoon+2dBane"): a symbol is one by its
// name whichever kind shows it, and every kind's cancel= lines hold. Symbols in the order the
// kinds first name them, each with the first kind that does, for its translations.
struct ShownSymbol {
    const CustomKind* kind = nullptr;
    int symbol = 0;
};
struct SymbolTally {
    std::vector<ShownSymbol> symbols;
    std::vector<std::int64_t> counts;
};
struct RolledFace {
    const CustomKind* kind = nullptr;
    int face = 0;
};
SymbolTally tallyFaces(std::span<const RolledFace> faces);
// "Success 2, Advantage 1" as customTallyText writes it.
std::string tallyText(const SymbolTally& tally, std::string_view language);
// "Success 2, Advantage 1": the symbols left, in the kind's order; empty when none is.
std::string customTallyText(const CustomKind& kind, std::span<const std::int64_t> tally, std::string_view language);

// The faces told apart for the fairness check and the odds: one per different label, in the
// order first written, with how many lines show it.
struct DistinctFace {
    std::size_t first = 0;  // its first place in faces
    int weight = 1;
};
std::vector<DistinctFace> distinctFaces(const CustomKind& kind);

// Where the repeats of a word roll show: "Север ×2, Юг ×3", each face that came up more than
// once, in the order it first came up. Empty for fewer than two dice or no repeat.
std::string repeatedFacesText(std::span<const std::string_view> labels);

// The names notation has for its own dice, which no file kind may take (lower case).
using NameTaken = std::function<bool(std::string_view lowerName)>;

// A kind of these that is refused, with the line to tell.
struct KindRefusal {
    std::string file;
    KindFileError error;
};

struct KindFile {
    std::string path;
    std::string text;
};

// The kinds of the files given, in that order, each file read as readCustomKind does; a name
// the notation or an earlier file already has refuses its file.
struct ReadKinds {
    std::vector<CustomKind> kinds;
    std::vector<KindRefusal> refused;
};
ReadKinds acceptKinds(std::vector<KindFile> files, const NameTaken& taken);

}  // namespace plomvex
