/*
 * Turns the text of a dice kind file into a checked CustomKind, and answers questions about such
 * kinds: translated names, symbol tallies and repeated faces. acceptKinds hands each file to
 * readCustomKind, where a Reader fills the kind line by line and then settles what had to wait for
 * the whole file. The first problem in the text throws a Failure, which readCustomKind turns into
 * a KindFileError. The later functions rely on symbols being unique and on faces and cancel pairs
 * naming them by index. Tallies hold pointers to their kinds, so the kinds must outlive them.
 */
#include "dice/custom_kinds.h"

#include <algorithm>
#include <charconv>

#include "base/text.h"

namespace plomvex {

namespace {

struct Failure {
    KindFileError error;
};

using Fields = std::initializer_list<std::pair<std::string_view, std::string>>;

// A line of 0 is used where the file as a whole is refused rather than one line. The pattern and
// its fields are kept beside the finished message, so the text can be built again from another
// pattern with the same markers.
KindFileError kindError(std::size_t line, std::string_view pattern, Fields fields = {}) {
    KindFileError error;
    error.line = line;
    error.pattern = pattern;
    error.message = std::string(pattern);
    for (const auto& [name, value] : fields) {
        error.message = fillIn(error.message, name, value);
        error.fields.emplace_back(name, value);
    }
    return error;
}

[[noreturn]] void fail(std::size_t line, std::string_view pattern, Fields fields = {}) {
    throw Failure{kindError(line, pattern, fields)};
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Text: UTF-8, and no control characters but the tab and the line ends.
bool looksLikeText(std::string_view text) {
    if (!isValidUtf8(text)) return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte from 0x80 up is negative and would count as below 0x20,
        // refusing every non-ASCII letter; hence the cast.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F;
    });
}

bool validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxKindNameBytes || !isAsciiLetter(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); });
}

// "de", "pt_BR", "sr-Latn": what may stand between the brackets of a translation.
bool validLanguage(std::string_view code) {
    if (code.size() < 2 || code.size() > 12 || !isAsciiLetter(code.front())) return false;
    return std::all_of(code.begin(), code.end(), [](char c) { return isAsciiLetter(c) || c == '_' || c == '-'; });
}

// A label or a symbol as shown: within the strip's reach, and free of what the history and the
// terminal mark their lines with.
std::string checkedText(std::string_view text, std::size_t line) {
    text = trimmed(text);
    if (text.empty() || text.find_first_of("[]#") != std::string_view::npos) fail(line, kKindBadText);
    if (text.size() > kMaxFaceTextBytes) fail(line, kKindLongText, {{"text", std::string(text)}});
    return std::string(text);
}

std::int32_t faceNumber(std::string_view text, std::size_t line) {
    text = trimmed(text);
    std::string_view digits = text;
    bool negative = false;
    // The minus sign a player's editor may put in, U+2212, as well as the hyphen-minus.
    if (digits.starts_with("\xE2\x88\x92")) {
        negative = true;
        digits.remove_prefix(3);
    } else if (digits.starts_with('-') || digits.starts_with('+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // The sign is already gone, so the limit is the same on both sides of zero. from_chars would
    // take a minus of its own, so the first character must be a digit, or "--5" would pass. It
    // must also stop at the last character, which refuses "3x".
    std::int64_t value = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || !isAsciiDigit(digits.front()) || problem != std::errc() || end != digits.data() + digits.size() ||
        value > kMaxFaceNumber)
        fail(line, kKindBadNumber, {{"number", std::string(text)}});
    return static_cast<std::int32_t>(negative ? -value : value);
}

// The language of a "TEXT [xx]" before '=', and the TEXT; nothing when it is no translation.
std::optional<std::pair<std::string_view, std::string_view>> translationKey(std::string_view key) {
    if (!key.ends_with(']')) return std::nullopt;
    const std::size_t open = key.rfind('[');
    if (open == std::string_view::npos) return std::nullopt;
    // For "Boon [de]" the bracket is at 5 of 9 characters, so the code is the 9 - 5 - 2 = 2
    // characters from 6, "de", and the text before the bracket is trimmed to "Boon".
    const std::string_view code = key.substr(open + 1, key.size() - open - 2);
    if (!validLanguage(code)) return std::nullopt;
    return std::pair{trimmed(key.substr(0, open)), code};
}

// Holds the state of one reading, so it serves one file and one empty kind. Cancel pairs and
// translations wait with their line numbers until finish(), because they may name things that
// stand further down.
class Reader {
public:
    explicit Reader(CustomKind& kind) : m_kind(kind) {}

    void run(std::string_view text) {
        // A byte order mark left in place would become part of the first line, and a "name=" there
        // would no longer be recognised.
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        if (!looksLikeText(text)) fail(0, kKindNotText);
        std::size_t number = 0;
        // The <= lets the text after the last line feed be read as a line too; start then becomes
        // size + 1 and ends the loop. A file ending in a line feed gets one more, empty line,
        // which readLine passes over.
        for (std::size_t start = 0; start <= text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            ++number;
            readLine(trimmed(text.substr(start, end - start)), number);
            start = end + 1;
        }
        finish();
    }

private:
    void readLine(std::string_view line, std::size_t number) {
        if (line.ends_with('\r')) line = trimmed(line.substr(0, line.size() - 1));
        if (line.empty() || line.starts_with('#')) return;
        const std::size_t equals = line.find('=');
        // An equals sign decides first, so a colon in such a line is just part of its key or
        // value. The keywords are looked for before labels, whatever their case, so a numbered
        // face cannot be called "name", "shape" or "cancel".
        if (equals != std::string_view::npos) {
            const std::string_view key = trimmed(line.substr(0, equals));
            const std::string_view value = trimmed(line.substr(equals + 1));
            const std::string keyword = lowered(key);
            if (keyword == "name") return readName(value, number);
            if (keyword == "shape") return readShape(value, number);
            if (keyword == "cancel") {
                m_cancels.emplace_back(std::string(value), number);
                return;
            }
            if (const auto translation = translationKey(key)) {
                const std::string_view of = lowered(translation->first) == "name" ? std::string_view(m_kind.name) : translation->first;
                m_translations.push_back({{std::string(translation->second), std::string(of), checkedTranslation(value, number)}, number});
                m_translationOfName.push_back(lowered(translation->first) == "name");
                return;
            }
            CustomFace face;
            face.label = checkedText(key, number);
            face.number = faceNumber(value, number);
            return addFace(std::move(face), number, true, false);
        }
        CustomFace face;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            face.label = checkedText(line, number);
            return addFace(std::move(face), number, false, false);
        }
        face.label = checkedText(line.substr(0, colon), number);
        std::string_view symbols = trimmed(line.substr(colon + 1));
        // "Crit: Hit, Hit" gives the face the index of Hit twice, and a roll of it then counts
        // two. With nothing after the colon the loop is skipped and the face has no symbols, yet
        // still counts as a symbol face.
        while (!symbols.empty()) {
            const std::size_t comma = symbols.find(',');
            const std::string symbol = checkedText(symbols.substr(0, comma), number);
            const auto known = std::find(m_kind.symbols.begin(), m_kind.symbols.end(), symbol);
            // The index is taken before the push: an unknown symbol's is the present size, which
            // is where push_back then puts it, while afterwards the iterator may be invalid.
            face.symbols.push_back(static_cast<int>(known - m_kind.symbols.begin()));
            if (known == m_kind.symbols.end()) m_kind.symbols.push_back(symbol);
            if (comma == std::string_view::npos) break;
            symbols = trimmed(symbols.substr(comma + 1));
            if (symbols.empty()) fail(number, kKindBadText);
        }
        addFace(std::move(face), number, false, true);
    }

    static std::string checkedTranslation(std::string_view text, std::size_t line) {
        if (text.empty()) fail(line, kKindBadText);
        if (text.size() > kMaxFaceTextBytes) fail(line, kKindLongText, {{"text", std::string(text)}});
        return std::string(text);
    }

    void readName(std::string_view value, std::size_t number) {
        if (!m_kind.name.empty()) fail(number, kKindTwoNames);
        if (!validName(value)) fail(number, kKindBadName, {{"name", std::string(value)}});
        m_kind.name = std::string(value);
    }

    void readShape(std::string_view value, std::size_t number) {
        const std::string wanted = lowered(value);
        // The position in kShapeNames becomes the KindShape, so the two must keep the same order,
        // and the names must be lower case to match. A later shape= replaces an earlier one.
        for (std::size_t i = 0; i < std::size(kShapeNames); ++i)
            if (wanted == kShapeNames[i]) {
                m_kind.shape = static_cast<KindShape>(i);
                return;
            }
        fail(number, kKindBadShape, {{"shape", std::string(value)}});
    }

    void addFace(CustomFace face, std::size_t number, bool withNumber, bool withSymbols) {
        // The file is refused before its faces fill the memory of a long one.
        if (m_kind.faces.size() >= static_cast<std::size_t>(kMaxKindFaces)) fail(0, kKindManyFaces);
        // The first face settles whether the kind is numbered, and each later one must agree.
        // Plain words and symbol faces may mix, since both come without a number.
        if (m_kind.faces.empty()) {
            m_numbers = withNumber;
        } else if (m_numbers != withNumber) {
            fail(number, withSymbols ? kKindNumbersAndSymbols : kKindSomeNumbers);
        }
        m_anySymbols = m_anySymbols || withSymbols;
        if (m_numbers && m_anySymbols) fail(number, kKindNumbersAndSymbols);
        // A label may be repeated, which raises its weight, as long as number and symbols agree:
        // "Hit = 1" twice is two faces, but "Hit = 1" and "Hit = 2" are refused. distinctFaces
        // relies on this when it lets the first face stand for its repeats.
        for (const CustomFace& other : m_kind.faces) {
            if (other.label != face.label) continue;
            if (other.number != face.number || other.symbols != face.symbols) fail(number, kKindFaceTwice, {{"label", face.label}});
        }
        m_kind.faces.push_back(std::move(face));
    }

    void finish() {
        if (m_kind.name.empty()) fail(0, kKindNoName);
        if (m_kind.faces.size() < static_cast<std::size_t>(kMinKindFaces)) fail(0, kKindFewFaces);
        m_kind.meaning = m_numbers ? FaceMeaning::Numbers : m_anySymbols ? FaceMeaning::Symbols : FaceMeaning::Words;
        // Taken before the loop, which appends symbols that no face shows. With Boon alone on the
        // faces, "cancel = Boon/Bane" puts Bane at index 1 and stores the pair 0, 1; a later
        // "Bane/Curse" is still refused, because neither is among the shown ones.
        m_shownSymbols = m_kind.symbols.size();
        for (const auto& [text, number] : m_cancels) {
            const std::size_t slash = text.find('/');
            if (slash == std::string::npos) fail(number, kKindBadCancel);
            // One of the two may be another kind's, to cancel when both are rolled together
            // ("2dBoon+2dBane"); one at least is this kind's own.
            const std::string kept = checkedText(std::string_view(text).substr(0, slash), number);
            const std::string cancels = checkedText(std::string_view(text).substr(slash + 1), number);
            const auto shown = [&](const std::string& symbol) {
                const auto at = std::find(m_kind.symbols.begin(), m_kind.symbols.begin() + static_cast<std::ptrdiff_t>(m_shownSymbols), symbol);
                return at != m_kind.symbols.begin() + static_cast<std::ptrdiff_t>(m_shownSymbols);
            };
            if (kept == cancels || (!shown(kept) && !shown(cancels))) fail(number, kKindBadCancel);
            const auto place = [&](const std::string& symbol) {
                const auto at = std::find(m_kind.symbols.begin(), m_kind.symbols.end(), symbol);
                if (at != m_kind.symbols.end()) return static_cast<int>(at - m_kind.symbols.begin());
                m_kind.symbols.push_back(symbol);
                return static_cast<int>(m_kind.symbols.size() - 1);
            };
            m_kind.cancels.push_back({place(kept), place(cancels)});
        }
        // Comes after the cancel lines, so that a symbol which only they name can be translated as
        // well. The text must match the name, a label or a symbol exactly, case included.
        for (std::size_t i = 0; i < m_translations.size(); ++i) {
            auto& [translation, number] = m_translations[i];
            // name[de]= read before name= named nothing yet.
            if (m_translationOfName[i]) translation.text = m_kind.name;
            const std::string& of = translation.text;
            const bool known = of == m_kind.name ||
                               std::any_of(m_kind.faces.begin(), m_kind.faces.end(), [&](const CustomFace& f) { return f.label == of; }) ||
                               std::find(m_kind.symbols.begin(), m_kind.symbols.end(), of) != m_kind.symbols.end();
            if (!known) fail(number, kKindUnknownTranslated, {{"text", of}});
            m_kind.translations.push_back(std::move(translation));
        }
    }

    CustomKind& m_kind;
    bool m_numbers = false;
    bool m_anySymbols = false;
    std::size_t m_shownSymbols = 0;  // the symbols faces show come first, those only cancel= names after
    std::vector<std::pair<std::string, std::size_t>> m_cancels;
    std::vector<std::pair<KindTranslation, std::size_t>> m_translations;
    // Runs parallel to m_translations: each translation adds one entry to both, and finish() reads
    // them by the same index.
    std::vector<bool> m_translationOfName;
};

// An exact language match wins wherever it stands, then the first translation for the base
// language, then the text itself. Asked for "de", a "de_AT" translation does not serve. The result
// is a view into the kind or the text given, so both must outlive it.
std::string_view translated(const CustomKind& kind, std::string_view text, std::string_view language) {
    if (language.empty()) return text;
    // "de_AT" takes "de_AT", else "de".
    const std::string_view base = language.substr(0, language.find_first_of("_-@."));
    const KindTranslation* fallback = nullptr;
    for (const KindTranslation& t : kind.translations) {
        if (t.text != text) continue;
        if (t.language == language) return t.translation;
        if (!fallback && t.language == base) fallback = &t;
    }
    return fallback ? std::string_view(fallback->translation) : text;
}

}  // namespace

std::variant<CustomKind, KindFileError> readCustomKind(std::string_view text) {
    if (text.size() > kMaxKindFileBytes) return kindError(0, kKindTooLarge);
    CustomKind kind;
    try {
        Reader(kind).run(text);
    } catch (const Failure& failure) {
        return failure.error;
    }
    return kind;
}

std::string_view customKindName(const CustomKind& kind, std::string_view language) {
    return translated(kind, kind.name, language);
}

std::string_view customFaceLabel(const CustomKind& kind, std::size_t face, std::string_view language) {
    if (face >= kind.faces.size()) return "?";
    return translated(kind, kind.faces[face].label, language);
}

std::string_view customText(const CustomKind& kind, std::string_view text, std::string_view language) {
    return translated(kind, text, language);
}

std::string_view customSymbolName(const CustomKind& kind, std::size_t symbol, std::string_view language) {
    if (symbol >= kind.symbols.size()) return "?";
    return translated(kind, kind.symbols[symbol], language);
}

// Adds up the symbols of faces from one or more kinds, then lets the pairs cancel. Symbols are
// matched by their own name, not the translated one, so Bane shown by one kind and named in
// another's cancel line shares one count.
SymbolTally tallyFaces(std::span<const RolledFace> faces) {
    SymbolTally tally;
    std::vector<const CustomKind*> kinds;
    const auto symbolIndex = [&](const CustomKind& kind, int symbol) {
        const std::string& name = kind.symbols[static_cast<std::size_t>(symbol)];
        for (std::size_t i = 0; i < tally.symbols.size(); ++i)
            if (tally.symbols[i].kind->symbols[static_cast<std::size_t>(tally.symbols[i].symbol)] == name) return i;
        tally.symbols.push_back({&kind, symbol});
        tally.counts.push_back(0);
        return tally.symbols.size() - 1;
    };
    for (const RolledFace& rolled : faces) {
        if (!rolled.kind) continue;
        if (std::find(kinds.begin(), kinds.end(), rolled.kind) == kinds.end()) {
            kinds.push_back(rolled.kind);
            // Every symbol the kind knows has its place, also when no face of this roll shows it.
            for (int s = 0; s < static_cast<int>(rolled.kind->symbols.size()); ++s) symbolIndex(*rolled.kind, s);
        }
        // Checked after the kind has been entered, so a face of -1 adds the kind's symbols with a
        // count of 0 and nothing more; customTally depends on this.
        if (rolled.face < 0 || static_cast<std::size_t>(rolled.face) >= rolled.kind->faces.size()) continue;
        for (const int symbol : rolled.kind->faces[static_cast<std::size_t>(rolled.face)].symbols)
            ++tally.counts[symbolIndex(*rolled.kind, symbol)];
    }
    // Each pair in the order written, kind after kind: a symbol both cancels and is cancelled as
    // the lines say. A pair two kinds both write cancels once.
    std::vector<std::pair<std::size_t, std::size_t>> done;
    for (const CustomKind* kind : kinds)
        for (const CancelPair& pair : kind->cancels) {
            const std::pair<std::size_t, std::size_t> places{symbolIndex(*kind, pair.kept), symbolIndex(*kind, pair.cancels)};
            if (std::find(done.begin(), done.end(), places) != done.end() ||
                std::find(done.begin(), done.end(), std::pair{places.second, places.first}) != done.end())
                continue;
            done.push_back(places);
            auto& kept = tally.counts[places.first];
            auto& cancels = tally.counts[places.second];
            // Both lose the smaller count: Hit 3 against Miss 1 leaves 2 and 0. Order matters when
            // pairs share a symbol: with A 1, B 2, C 2, the pair A/B and then B/C leaves C 1,
            // while the other way round leaves A 1.
            const std::int64_t gone = std::min(kept, cancels);
            kept -= gone;
            cancels -= gone;
        }
    return tally;
}

// Symbols at zero are left out, so a roll whose symbols all cancelled gives an empty text. Counts
// of 2, 0 and 1 for Hit, Miss and Crit read "Hit 2, Crit 1".
std::string tallyText(const SymbolTally& tally, std::string_view language) {
    std::string text;
    for (std::size_t s = 0; s < tally.counts.size(); ++s) {
        if (tally.counts[s] == 0) continue;
        if (!text.empty()) text += ", ";
        text += customSymbolName(*tally.symbols[s].kind, static_cast<std::size_t>(tally.symbols[s].symbol), language);
        text += ' ';
        text += std::to_string(tally.counts[s]);
    }
    return text;
}

// The kind's symbols are unique, so each gets the place it has in the kind, and counts[i] belongs
// to symbols[i]; customTallyText reads the result that way.
std::vector<std::int64_t> customTally(const CustomKind& kind, std::span<const int> faces) {
    std::vector<RolledFace> rolled;
    rolled.reserve(faces.size() + 1);
    // The kind itself first, so that its symbols keep its order even with no dice.
    rolled.push_back({&kind, -1});
    for (const int face : faces) rolled.push_back({&kind, face});
    return tallyFaces(rolled).counts;
}

std::string customTallyText(const CustomKind& kind, std::span<const std::int64_t> tally, std::string_view language) {
    std::string text;
    for (std::size_t s = 0; s < tally.size() && s < kind.symbols.size(); ++s) {
        if (tally[s] == 0) continue;
        if (!text.empty()) text += ", ";
        text += customSymbolName(kind, s, language);
        text += ' ';
        text += std::to_string(tally[s]);
    }
    return text;
}

// Labels A, B, A give {0, 2} and {1, 1}: the index of the first face with the label and how many
// carry it. The weights add up to the number of faces.
std::vector<DistinctFace> distinctFaces(const CustomKind& kind) {
    std::vector<DistinctFace> distinct;
    for (std::size_t f = 0; f < kind.faces.size(); ++f) {
        const auto same = std::find_if(distinct.begin(), distinct.end(),
                                       [&](const DistinctFace& d) { return kind.faces[d.first].label == kind.faces[f].label; });
        if (same != distinct.end()) ++same->weight;
        else distinct.push_back({f, 1});
    }
    return distinct;
}

std::string repeatedFacesText(std::span<const std::string_view> labels) {
    std::string text;
    if (labels.size() < 2) return text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Passes over a label already met further left, so it is reported once, where it first
        // appears, and counting can start at i. Hit, Miss, Hit gives "Hit ×2".
        if (std::find(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i), labels[i]) !=
            labels.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        const auto count = std::count(labels.begin() + static_cast<std::ptrdiff_t>(i), labels.end(), labels[i]);
        if (count < 2) continue;
        if (!text.empty()) text += ", ";
        text += labels[i];
        text += " \xC3\x97";  // ×
        text += std::to_string(count);
    }
    return text;
}

// Each file ends up either in kinds or in refused, in the order given, and the first accepted file
// with a name keeps it. A refused file does not hold its name, so a later one may still use it.
ReadKinds acceptKinds(std::vector<KindFile> files, const NameTaken& taken) {
    ReadKinds read;
    for (KindFile& file : files) {
        auto kind = readCustomKind(file.text);
        if (auto* error = std::get_if<KindFileError>(&kind)) {
            read.refused.push_back({file.path, std::move(*error)});
            continue;
        }
        CustomKind& accepted = std::get<CustomKind>(kind);
        accepted.file = file.path;
        // Names are compared in lower case, so "Boon" and "BOON" clash; taken() is handed the
        // lowered form, and is skipped when it is empty.
        const std::string name = lowered(accepted.name);
        if (taken && taken(name)) {
            read.refused.push_back({file.path, kindError(0, kKindNameBuiltIn, {{"name", accepted.name}})});
            continue;
        }
        const auto earlier = std::find_if(read.kinds.begin(), read.kinds.end(),
                                          [&](const CustomKind& other) { return lowered(other.name) == name; });
        if (earlier != read.kinds.end()) {
            read.refused.push_back({file.path, kindError(0, kKindNameTaken, {{"name", accepted.name}, {"file", earlier->file}})});
            continue;
        }
        read.kinds.push_back(std::move(accepted));
    }
    return read;
}

}  // namespace plomvex
