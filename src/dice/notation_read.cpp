#include <algorithm>

#include "dice/notation.h"
#include "dice/notation_parts.h"
#include "dice/roll.h"

// Reading: the text of one expression into the tree that rolling and printing walk.

namespace plomvex {

using namespace notation;

namespace {

// How a kind may be written after 'd': its name without spaces, or its leading words when no
// other kind starts with the same words ("Suit" for "Suit D4", but not "Dice").
struct KindSpelling {
    std::string text;  // lower case
    DiceKind kind = 0;
};

struct KindSpellings {
    std::vector<KindSpelling> accepted;
    std::vector<std::pair<std::string, std::vector<DiceKind>>> ambiguous;
};

const KindSpellings& kindSpellings() {
    static const KindSpellings spellings = [] {
        std::vector<std::pair<std::string, DiceKind>> leading;
        KindSpellings result;
        for (DiceKind kind = 0; kind < kKindCount; ++kind) {
            std::string joined;
            for (char c : kKindNames[static_cast<std::size_t>(kind)]) {
                if (c == ' ') leading.emplace_back(joined, kind);
                else joined += lower(c);
            }
            result.accepted.push_back({joined, kind});
        }
        for (const auto& words : leading) {
            std::vector<DiceKind> kinds;
            for (const auto& other : leading)
                if (other.first == words.first) kinds.push_back(other.second);
            if (kinds.size() == 1) result.accepted.push_back({words.first, words.second});
            else if (std::none_of(result.ambiguous.begin(), result.ambiguous.end(),
                                  [&](const auto& entry) { return entry.first == words.first; }))
                result.ambiguous.emplace_back(words.first, kinds);
        }
        return result;
    }();
    return spellings;
}

bool startsWithFolded(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (text.size() - at < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (lower(text[at + i]) != lowerWord[i]) return false;
    return true;
}

bool numberedKind(DiceKind kind) { return facesAreNumbers(kind); }

class Parser {
public:
    Parser(std::string_view text, const DiceCatalogue& catalogue, ParsedNotation& out)
        : m_text(text), m_catalogue(catalogue), m_out(out) {}

    void run() {
        // Every node takes at least one character and every pool a 'd' or an 'a' (adv): room
        // for all of them at once spares a long sum its copies as the tables grow.
        m_out.nodes.reserve(m_text.size() + 1);
        m_out.pools.reserve(static_cast<std::size_t>(std::count_if(
            m_text.begin(), m_text.end(), [](char c) { return lower(c) == 'd' || lower(c) == 'a'; })));
        skipBlanks();
        if (atEnd()) fail(m_at, "no dice to roll");
        readRepeat();
        m_out.root = parseSum(0);
        skipBlanks();
        if (peek() == '[') readLabel();
        if (!atEnd()) {
            if (peek() == ')') fail(m_at, "')' without its '('");
            unexpected();
        }
        appendCanonical(m_out.canonical, m_out, m_out.root);
        if (m_out.repeat > 1) m_out.canonical = std::to_string(m_out.repeat) + "x" + m_out.canonical;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_at])) ++m_at;
    }

    [[noreturn]] void unexpected() {
        if (atEnd()) fail(m_at, "the expression ends too early");
        const auto c = static_cast<unsigned char>(m_text[m_at]);
        if (c < 0x20 || c == 0x7F) fail(m_at, "unexpected control character");
        const std::size_t length = std::min(utf8SequenceLength(c), m_text.size() - m_at);
        fail(m_at, "unexpected '" + std::string(m_text.substr(m_at, length)) + "'");
    }

    // Digits; the caller has seen the first one.
    std::int64_t readNumber() {
        const std::size_t start = m_at;
        std::int64_t value = 0;
        bool tooLarge = false;
        while (isDigit(peek())) {
            value = value * 10 + (m_text[m_at] - '0');
            if (value > kMaxNumber) {
                tooLarge = true;
                value = kMaxNumber;
            }
            ++m_at;
        }
        if (tooLarge) fail(start, "numbers go up to " + withThousands(kMaxNumber));
        return value;
    }

    std::int64_t expectNumber(std::string_view after) {
        skipBlanks();
        if (!isDigit(peek())) fail(m_at, "a number should follow " + std::string(after));
        return readNumber();
    }

    void readRepeat() {
        if (!isDigit(peek())) return;
        const std::size_t start = m_at;
        const std::int64_t times = readNumber();
        skipBlanks();
        if (lower(peek()) != 'x') {
            m_at = start;
            return;
        }
        if (times < 1 || times > kMaxRepeat) fail(start, "a repeat goes from 1 to " + std::to_string(kMaxRepeat) + " times");
        ++m_at;
        m_out.repeat = static_cast<int>(times);
    }

    void readLabel() {
        const std::size_t open = m_at++;
        const std::size_t close = m_text.find(']', m_at);
        if (close == std::string_view::npos) fail(open, "the label has no closing ']'");
        std::string_view label = m_text.substr(m_at, close - m_at);
        while (!label.empty() && isBlank(label.front())) label.remove_prefix(1);
        while (!label.empty() && isBlank(label.back())) label.remove_suffix(1);
        if (label.empty()) fail(open, "the label is empty");
        for (std::size_t i = m_at; i < close; ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c < 0x20 || c == 0x7F) fail(i, "a label cannot hold control characters");
        }
        if (!isValidUtf8(label)) fail(open, "the label is not UTF-8 text");
        m_out.label = std::string(label);
        m_at = close + 1;
        skipBlanks();
        if (!atEnd()) fail(m_at, "only the label may follow the dice");
    }

    int addNode(NotationNode node) {
        m_out.nodes.push_back(std::move(node));
        return static_cast<int>(m_out.nodes.size() - 1);
    }

    void requireNumbers(int node) {
        const NotationNode& n = m_out.nodes[static_cast<std::size_t>(node)];
        if (!n.words) return;
        fail(n.offset, wordKindName(node) + " dice show words, not numbers: they take no part in arithmetic");
    }

    std::string wordKindName(int node) const {
        const NotationNode* n = &m_out.nodes[static_cast<std::size_t>(node)];
        while (n->type == NodeType::Group) n = &m_out.nodes[static_cast<std::size_t>(n->child)];
        return std::string(kKindNames[static_cast<std::size_t>(m_out.pools[static_cast<std::size_t>(n->pool)].kind)]);
    }

    int parseChain(int depth, bool sum) {
        skipBlanks();
        const std::size_t start = m_at;
        const int first = sum ? parseChain(depth, false) : parseUnary(depth);
        NotationNode chain;
        for (;;) {
            skipBlanks();
            const char op = peek();
            if (sum ? (op != '+' && op != '-') : (op != '*' && op != '/')) break;
            if (chain.operands.empty()) {
                chain.type = NodeType::Chain;
                chain.offset = static_cast<std::uint32_t>(start);
                chain.operands.push_back({' ', first, 0});
            }
            const auto opOffset = static_cast<std::uint32_t>(m_at++);
            const int next = sum ? parseChain(depth, false) : parseUnary(depth);
            chain.operands.push_back({op, next, opOffset});
        }
        if (chain.operands.empty()) return first;
        for (const ChainOperand& operand : chain.operands) requireNumbers(operand.node);
        return addNode(std::move(chain));
    }

    int parseSum(int depth) { return parseChain(depth, true); }

    int parseUnary(int depth) {
        skipBlanks();
        if (peek() != '-') return parsePrimary(depth);
        const std::size_t start = m_at++;
        if (depth + 1 > kMaxNesting) fail(start, "nested more than " + std::to_string(kMaxNesting) + " deep");
        const int child = parseUnary(depth + 1);
        requireNumbers(child);
        NotationNode node;
        node.type = NodeType::Negate;
        node.offset = static_cast<std::uint32_t>(start);
        node.child = child;
        return addNode(std::move(node));
    }

    bool atWord(std::string_view word) const {
        return startsWithFolded(m_text, m_at, word) && !isLetter(peek(word.size()));
    }

    int parsePrimary(int depth) {
        skipBlanks();
        const std::size_t start = m_at;
        if (peek() == '(') {
            if (depth + 1 > kMaxNesting) fail(start, "nested more than " + std::to_string(kMaxNesting) + " deep");
            ++m_at;
            const int child = parseSum(depth + 1);
            skipBlanks();
            if (peek() != ')') {
                if (atEnd()) fail(start, "this '(' is never closed");
                unexpected();
            }
            ++m_at;
            NotationNode node;
            node.type = NodeType::Group;
            node.offset = static_cast<std::uint32_t>(start);
            node.child = child;
            node.words = m_out.nodes[static_cast<std::size_t>(child)].words;
            return addNode(std::move(node));
        }
        if (atWord("adv") || atWord("dis")) {
            DicePool pool;
            pool.count = 2;
            pool.sides = 20;
            pool.modifiers.keepDrop = 'k';
            pool.modifiers.highLow = lower(peek()) == 'a' ? 'h' : 'l';
            pool.modifiers.keepDropCount = 1;
            pool.modifiers.keepDropOffset = start;
            m_at += 3;
            return finishPool(pool, start);
        }
        if (isDigit(peek())) {
            const std::int64_t number = readNumber();
            skipBlanks();
            if (lower(peek()) != 'd') {
                NotationNode node;
                node.type = NodeType::Number;
                node.offset = static_cast<std::uint32_t>(start);
                node.number = number;
                return addNode(std::move(node));
            }
            if (number < 1 || number > kMaxPoolDice)
                fail(start, "a pool holds 1 to " + std::to_string(kMaxPoolDice) + " dice");
            DicePool pool;
            pool.count = static_cast<int>(number);
            return readPool(pool, start);
        }
        if (lower(peek()) == 'd') return readPool(DicePool{}, start);
        if (peek() == ')' || atEnd()) fail(m_at, "a number, dice or '(' should come here");
        unexpected();
    }

    // At the 'd' of a pool.
    int readPool(DicePool pool, std::size_t start) {
        ++m_at;
        skipBlanks();
        const std::size_t sidesAt = m_at;
        if (isDigit(peek())) {
            const std::int64_t sides = readNumber();
            if (sides < 2 || sides > kMaxSides)
                fail(sidesAt, "a die has 2 to " + std::to_string(kMaxSides) + " sides");
            pool.sides = static_cast<int>(sides);
        } else if (peek() == '%') {
            ++m_at;
            pool.sides = 100;
        } else if (lower(peek()) == 'f') {
            ++m_at;
            pool.sidesKind = SidesKind::Fudge;
        } else if (isLetter(peek())) {
            readKind(pool);
        } else {
            fail(sidesAt, "the sides should follow 'd': a number, %, F or a kind such as Compass");
        }
        return finishPool(pool, start);
    }

    void readKind(DicePool& pool) {
        const std::size_t at = m_at;
        const KindSpelling* best = nullptr;
        for (const KindSpelling& spelling : kindSpellings().accepted)
            if (startsWithFolded(m_text, at, spelling.text) && (!best || spelling.text.size() > best->text.size()))
                best = &spelling;
        if (best) {
            pool.sidesKind = SidesKind::Kind;
            pool.kind = best->kind;
            m_at += best->text.size();
            return;
        }
        std::size_t end = at;
        while (end < m_text.size() && (isLetter(m_text[end]) || isDigit(m_text[end]))) ++end;
        const std::string_view written = m_text.substr(at, end - at);
        for (const auto& [text, kinds] : kindSpellings().ambiguous) {
            if (!startsWithFolded(m_text, at, text)) continue;
            std::string message = "'" + std::string(written) + "' could be ";
            for (std::size_t i = 0; i < kinds.size(); ++i)
                message += (i == 0 ? "" : i + 1 == kinds.size() ? " or " : ", ") + kindNotationName(kinds[i]);
            fail(at, message);
        }
        std::string message = "no kind of die is called '" + std::string(written) + "'; the kinds are ";
        for (DiceKind kind = 0; kind < kKindCount; ++kind) message += (kind ? ", " : "") + kindNotationName(kind);
        fail(at, message);
    }

    int finishPool(DicePool pool, std::size_t start) {
        readModifiers(pool);
        checkPool(pool);
        pool.canonical = poolCanonical(pool);
        m_out.pools.push_back(std::move(pool));
        NotationNode node;
        node.type = NodeType::Pool;
        node.offset = static_cast<std::uint32_t>(start);
        node.pool = static_cast<int>(m_out.pools.size() - 1);
        node.words = pool.sidesKind == SidesKind::Kind && !numberedKind(pool.kind);
        return addNode(std::move(node));
    }

    Compare readCompare() {
        const char c = peek();
        if (c == '=') {
            ++m_at;
            return Compare::Equal;
        }
        if (c != '<' && c != '>') return Compare::None;
        ++m_at;
        const bool orEqual = peek() == '=';
        if (orEqual) ++m_at;
        if (c == '<') return orEqual ? Compare::LessEqual : Compare::Less;
        return orEqual ? Compare::GreaterEqual : Compare::Greater;
    }

    void onlyOnce(bool seen, std::size_t at, std::string_view what) {
        if (seen) fail(at, "a pool takes one " + std::string(what));
        if (m_modifierAt == std::string_view::npos) m_modifierAt = at;
    }

    void readModifiers(DicePool& pool) {
        PoolModifiers& m = pool.modifiers;
        m_modifierAt = std::string_view::npos;
        for (;;) {
            skipBlanks();
            const std::size_t at = m_at;
            const char c = lower(peek());
            if (c == 'k' || (c == 'd' && (lower(peek(1)) == 'h' || lower(peek(1)) == 'l' || isDigit(peek(1))))) {
                onlyOnce(m.keepDrop != 0, at, "keep or drop");
                ++m_at;
                m.keepDrop = c;
                m.highLow = c == 'k' ? 'h' : 'l';
                if (lower(peek()) == 'h' || lower(peek()) == 'l') m.highLow = lower(m_text[m_at++]);
                skipBlanks();
                m.keepDropCount = isDigit(peek()) ? static_cast<int>(readNumber()) : 1;
                m.keepDropOffset = at;
            } else if (c == 'd') {
                fail(at, "'d' after dice drops some of them: write dl1 or dh1");
            } else if (c == '!') {
                onlyOnce(m.explode, at, "explosion");
                ++m_at;
                m.explode = true;
                m.explodeOffset = at;
                skipBlanks();
                if (peek() == '>' || peek() == '<' || peek() == '=') {
                    if (readCompare() != Compare::GreaterEqual) fail(at, "dice explode on the highest face or with !>=N");
                    m.explodeThreshold = true;
                    m.explodeAtLeast = expectNumber("'!>='");
                }
            } else if (c == 'r') {
                onlyOnce(m.reroll != Compare::None, at, "reroll");
                ++m_at;
                m.rerollOffset = at;
                if (lower(peek()) == 'o') {
                    ++m_at;
                    m.rerollOnce = true;
                }
                skipBlanks();
                m.reroll = readCompare();
                if (m.reroll == Compare::None) m.reroll = Compare::Equal;
                m.rerollValue = expectNumber(m.rerollOnce ? "'ro'" : "'r'");
            } else if (c == '<' || c == '>' || c == '=') {
                onlyOnce(m.success != Compare::None, at, "count of successes");
                m.success = readCompare();
                m.successValue = expectNumber("'" + std::string(compareText(m.success)) + "'");
            } else {
                return;
            }
        }
    }

    void checkPool(const DicePool& pool) {
        const PoolModifiers& m = pool.modifiers;
        if (m_modifierAt == std::string_view::npos) return;
        if (pool.sidesKind == SidesKind::Kind && !numberedKind(pool.kind))
            fail(m_modifierAt, std::string(kKindNames[static_cast<std::size_t>(pool.kind)]) +
                                   " dice show words: they cannot be kept, dropped, exploded, rerolled or counted");
        const FaceRange range = faceRange(pool, m_catalogue);
        if (m.keepDrop) {
            const std::size_t at = m.keepDropOffset;
            const bool keep = m.keepDrop == 'k';
            if (m.keepDropCount < 1) fail(at, keep ? "keep at least one die" : "drop at least one die");
            if (keep && m.keepDropCount > pool.count)
                fail(at, "keeps " + std::to_string(m.keepDropCount) + " of " + std::to_string(pool.count) + " dice");
            if (!keep && m.keepDropCount >= pool.count)
                fail(at, "drops " + std::string(pool.count == 1 ? "the only die" : "all " + std::to_string(pool.count) + " dice"));
        }
        if (m.explode && m.explodeThreshold && m.explodeAtLeast <= range.lowest)
            fail(m.explodeOffset, "explodes on every face");
        if (m.reroll != Compare::None && !m.rerollOnce) {
            // The comparisons only grow or shrink with the face: both ends tell for all of them.
            const bool everyFace = holds(m.reroll, range.lowest, m.rerollValue) &&
                                   holds(m.reroll, range.highest, m.rerollValue) &&
                                   (m.reroll != Compare::Equal || range.lowest == range.highest);
            if (everyFace) fail(m.rerollOffset, "rerolls every face, so it would never end");
        }
    }

    std::string_view m_text;
    const DiceCatalogue& m_catalogue;
    ParsedNotation& m_out;
    std::size_t m_at = 0;
    // The first modifier of the pool being read, for the error that a word kind takes none.
    std::size_t m_modifierAt = std::string_view::npos;
};

}  // namespace

std::string kindNotationName(DiceKind kind) {
    std::string name;
    for (char c : kKindNames[static_cast<std::size_t>(kind)])
        if (c != ' ') name += c;
    return name;
}

std::variant<ParsedNotation, NotationError> parseNotation(std::string_view text, const DiceCatalogue& catalogue) {
    ParsedNotation parsed;
    if (text.size() > kMaxNotationBytes) return NotationError{0, "longer than 64 KiB"};
    try {
        Parser(text, catalogue, parsed).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
    return parsed;
}

std::vector<std::string_view> splitNotation(std::string_view text) {
    std::vector<std::string_view> parts;
    auto add = [&](std::string_view part) {
        while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
        while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
        if (!part.empty()) parts.push_back(part);
    };
    std::size_t start = 0;
    bool inLabel = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[') inLabel = true;
        else if (text[i] == ']') inLabel = false;
        else if (text[i] == ';' && !inLabel) {
            add(text.substr(start, i - start));
            start = i + 1;
        }
    }
    add(text.substr(start));
    return parts;
}

}  // namespace plomvex
