/*
 * Turns text such as "2d6+1d8+3" into a tree of nodes and a table of pools, rolls that tree, and
 * writes the outcome as text or JSON. Parser fills a ParsedNotation; Roller walks it from the root
 * once for each repeat and gathers a RolledNotation for notationText and notationJson. Nodes name
 * their children and pools by index, and Roller does not check these again, so only a parse that
 * succeeded may be rolled. A mistake is thrown as Failure with its offset and handed back as a
 * NotationError, which notationErrorText draws under the expression.
 */
#include "dice/notation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "dice/roll.h"

namespace plomvex {

namespace {

// Carries an error out of any depth of the recursion in one step. parseNotation and rollNotation
// catch it, so their callers get a returned NotationError and not this exception.
struct Failure {
    NotationError error;
};

[[noreturn]] void fail(std::size_t offset, std::string message) { throw Failure{{offset, std::move(message)}}; }

// ASCII tests written out: std::isdigit and its like go by the locale and must not be given a
// negative char, which a byte of UTF-8 text can be.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Puts a comma before each group of three digits counted from the right: for 10000, three digits
// are left at i = 2, which gives "10,000". The test of i keeps a comma off the front of 100. A
// minus sign would count as a digit, so n must not be negative.
std::string withThousands(std::int64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// How a kind may be written after 'd': its name without spaces, or its leading words when no
// other kind starts with the same words ("Suit" for "Suit D4", but not "Dice").
struct KindSpelling {
    std::string text;  // lower case
    DiceKind kind;
};

struct KindSpellings {
    std::vector<KindSpelling> accepted;
    std::vector<std::pair<std::string, std::vector<DiceKind>>> ambiguous;
};

// Built once, at the first call, and unchanged afterwards, so readKind may keep a pointer to an
// entry while it searches.
const KindSpellings& kindSpellings() {
    static const KindSpellings spellings = [] {
        std::vector<std::pair<std::string, DiceKind>> leading;
        KindSpellings result;
        for (const DiceKind kind : kAllKinds) {
            std::string joined;
            for (char c : kKindNames[static_cast<std::size_t>(kind)]) {
                // At a space the words so far are noted as a short form: "Suit D4" notes "suit"
                // here and ends up as "suitd4". A name without a space has no short form.
                if (c == ' ') leading.emplace_back(joined, kind);
                else joined += lower(c);
            }
            result.accepted.push_back({joined, kind});
        }
        for (const auto& words : leading) {
            std::vector<DiceKind> kinds;
            for (const auto& other : leading)
                if (other.first == words.first) kinds.push_back(other.second);
            // A beginning that one kind alone has joins the accepted spellings. A shared one goes
            // to the ambiguous list with all its kinds, and only once, though the loop meets it
            // again for each of them.
            if (kinds.size() == 1) result.accepted.push_back({words.first, words.second});
            else if (std::none_of(result.ambiguous.begin(), result.ambiguous.end(),
                                  [&](const auto& entry) { return entry.first == words.first; }))
                result.ambiguous.emplace_back(words.first, kinds);
        }
        return result;
    }();
    return spellings;
}

// Only the text is folded, so lowerWord must already be lower case. at must not lie beyond the end
// of the text, or the unsigned subtraction would wrap round and let the loop read outside it.
bool startsWithFolded(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (text.size() - at < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (lower(text[at + i]) != lowerWord[i]) return false;
    return true;
}

bool numberedKind(DiceKind kind) { return facesAreNumbers(kind); }

// None holds for no value, so rollDie can ask about a reroll without first testing whether the
// pool has one.
bool holds(Compare compare, std::int64_t value, std::int64_t against) {
    switch (compare) {
        case Compare::None: return false;
        case Compare::Equal: return value == against;
        case Compare::Less: return value < against;
        case Compare::LessEqual: return value <= against;
        case Compare::Greater: return value > against;
        case Compare::GreaterEqual: return value >= against;
    }
    return false;
}

std::string_view compareText(Compare compare) {
    switch (compare) {
        case Compare::None: return "";
        case Compare::Equal: return "=";
        case Compare::Less: return "<";
        case Compare::LessEqual: return "<=";
        case Compare::Greater: return ">";
        case Compare::GreaterEqual: return ">=";
    }
    return "";
}

struct FaceRange {
    std::int64_t lowest = 1;
    std::int64_t highest = 6;
};

// The lowest and highest value a die of the pool can show. A kind's faces are a run of places in
// the catalogue, counted here from 1 as draw does: places 10 to 15 give 1 to 6.
FaceRange faceRange(const DicePool& pool, const DiceCatalogue& catalogue) {
    switch (pool.sidesKind) {
        case SidesKind::Number: return {1, pool.sides};
        case SidesKind::Fudge: return {-1, 1};
        case SidesKind::Kind: {
            const KindRange range = catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
            return {1, range.last - range.first + 1};
        }
    }
    return {};
}

// Reads one expression by recursive descent. From loosest to tightest the levels are the repeat,
// sums, products, the minus sign, and last a number, a pool or brackets. m_at is the one reading
// position: a read function starts there and leaves it behind what it took. The text, the
// catalogue and the output must outlive the parser.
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
        // Built from the finished tree, so blanks, letter case and short forms are gone: "3 x 2D6
        // + ADV" becomes "3x2d6+2d20kh1". A repeat of 1 is left out.
        appendCanonical(m_out.canonical, m_out.root);
        if (m_out.repeat > 1) m_out.canonical = std::to_string(m_out.repeat) + "x" + m_out.canonical;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    // Gives '\0' past the end, so callers may look ahead without a test. A zero byte in the text
    // looks the same, which is why the end itself is told by atEnd.
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_at])) ++m_at;
    }

    // Quotes the whole character at m_at and not just its first byte, so that the message stays
    // readable for UTF-8 input. Control characters are named but not quoted, as they could upset
    // the terminal that shows the message.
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
            // Holding the value at the limit keeps the next value * 10 from growing, however many
            // digits follow. The loop still takes them all, and the error then points at the first
            // digit.
            if (value > kMaxNumber) {
                tooLarge = true;
                value = kMaxNumber;
            }
            ++m_at;
        }
        if (tooLarge) fail(start, "numbers go up to " + withThousands(kMaxNumber));
        return value;
    }

    // No sign is read, so the number is never negative: the -1 of Fudge dice has to be caught by a
    // comparison such as r<0.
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
            // No repeat after all: in "3d6" the 3 is the pool's count, so it is handed back for
            // parsePrimary to read again.
            m_at = start;
            return;
        }
        if (times < 1 || times > kMaxRepeat) fail(start, "a repeat goes from 1 to " + std::to_string(kMaxRepeat) + " times");
        ++m_at;
        m_out.repeat = static_cast<int>(times);
    }

    void readLabel() {
        const std::size_t open = m_at++;
        // The label ends at the first ']', so it cannot hold one itself.
        const std::size_t close = m_text.find(']', m_at);
        if (close == std::string_view::npos) fail(open, "the label has no closing ']'");
        std::string_view label = m_text.substr(m_at, close - m_at);
        while (!label.empty() && isBlank(label.front())) label.remove_prefix(1);
        while (!label.empty() && isBlank(label.back())) label.remove_suffix(1);
        if (label.empty()) fail(open, "the label is empty");
        // Goes over the untrimmed span, so that i is the byte to point at. A tab therefore fails
        // even at the edge, where the trimming took it off.
        for (std::size_t i = m_at; i < close; ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c < 0x20 || c == 0x7F) fail(i, "a label cannot hold control characters");
        }
        // The JSON library throws when it writes text that is not UTF-8, so notationJson depends
        // on this test for the label.
        if (!isValidUtf8(label)) fail(open, "the label is not UTF-8 text");
        m_out.label = std::string(label);
        m_at = close + 1;
        skipBlanks();
        if (!atEnd()) fail(m_at, "only the label may follow the dice");
    }

    // Gives back an index and not a reference, since push_back may move the nodes. Children are
    // added before the node that holds them, so the root is the last one.
    int addNode(NotationNode node) {
        m_out.nodes.push_back(std::move(node));
        return static_cast<int>(m_out.nodes.size() - 1);
    }

    // Called for the operands of a minus sign or a chain. A pool of words alone, or in brackets,
    // does not come here and so stays allowed.
    void requireNumbers(int node) {
        const NotationNode& n = m_out.nodes[static_cast<std::size_t>(node)];
        if (!n.words) return;
        fail(n.offset, wordKindName(node) + " dice show words, not numbers: they take no part in arithmetic");
    }

    // The node must have words set. A pool gets that mark from its kind and a group takes it from
    // its child, so going down through the groups ends at the pool.
    std::string wordKindName(int node) const {
        const NotationNode* n = &m_out.nodes[static_cast<std::size_t>(node)];
        while (n->type == NodeType::Group) n = &m_out.nodes[static_cast<std::size_t>(n->child)];
        return std::string(kKindNames[static_cast<std::size_t>(m_out.pools[static_cast<std::size_t>(n->pool)].kind)]);
    }

    // One routine for two levels: with sum it joins products by + and -, without it single values
    // by * and /, so products bind tighter. "2+3*4" becomes a chain of 2 and a second chain, 3*4.
    // The operands of a level stay in one flat list, so a long sum adds no depth.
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
                // The first operand has no operator; the blank in its place tells appendCanonical
                // to write none.
                chain.operands.push_back({' ', first, 0});
            }
            // The operator's place is kept for errors that only show up while rolling, such as a
            // division by zero.
            const auto opOffset = static_cast<std::uint32_t>(m_at++);
            const int next = sum ? parseChain(depth, false) : parseUnary(depth);
            chain.operands.push_back({op, next, opOffset});
        }
        // Without an operator there is no chain: the operand's own node goes up as it is, and dice
        // that show words pass.
        if (chain.operands.empty()) return first;
        for (const ChainOperand& operand : chain.operands) requireNumbers(operand.node);
        return addNode(std::move(chain));
    }

    int parseSum(int depth) { return parseChain(depth, true); }

    // The minus sign binds tighter than * and /, so "-7/2" is (-7)/2. Each sign costs one level of
    // the depth that brackets use too, because each is one more nested call here, in
    // appendCanonical and in evaluate; without the limit a long row of signs could use up the
    // stack.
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

    // No letter may follow the word: "disk" is not "dis" and is read as a 'd' with a name after
    // it. Digits and signs may follow, as in "adv+3".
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
        // Shorthand for 2d20kh1 and 2d20kl1. It must come before the test for 'd', which "dis"
        // would pass as well. The keep set here counts as given, so "adv kh1" fails in
        // readModifiers as a second one.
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
            // A number with no 'd' behind it is a plain constant. Blanks between the two are
            // allowed, so "2 d6" is still a pool.
            if (lower(peek()) != 'd') {
                NotationNode node;
                node.type = NodeType::Number;
                node.offset = static_cast<std::uint32_t>(start);
                node.number = number;
                return addNode(std::move(node));
            }
            // Tested only once the 'd' is seen, so 0 is allowed as a constant but not as a count
            // of dice.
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
        // The order of the tests below matters: F stands for Fudge dice before any name of a kind
        // is tried. "d%" is stored as 100 sides, so its canonical text says d100.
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

    // The name is matched as a beginning of the text and not up to the end of a word, since
    // modifiers may follow without a blank: "DiceD20kh1" is the kind "diced20" and then kh1. Where
    // several spellings fit the longest wins, or "SuitD4" would be taken as "suit" with a stray
    // "D4" behind it.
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
        // Nothing fits, so the whole word is gathered for the message. The ambiguous beginnings
        // are tried first, as they can name the few kinds that were possible instead of the full
        // list.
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
        for (const DiceKind kind : kAllKinds) message += (kind ? ", " : "") + kindNotationName(kind);
        fail(at, message);
    }

    // The order counts: checkPool and poolCanonical need the modifiers read, and the canonical
    // text must be in the pool before it moves into the table. Pools enter the table in the order
    // of the text, and rollPool meets them in that order too.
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

    // Takes the longer sign where there is one, so that "<=" is not read as "<" with a stray "=".
    // With no sign ahead it returns None and leaves m_at alone, which readModifiers uses for a
    // reroll with a bare number.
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

    // Must be called before the modifier is stored, since seen has to tell of an earlier one. The
    // place of the first modifier is noted for checkPool.
    void onlyOnce(bool seen, std::size_t at, std::string_view what) {
        if (seen) fail(at, "a pool takes one " + std::string(what));
        if (m_modifierAt == std::string_view::npos) m_modifierAt = at;
    }

    // Modifiers may come in any order, with or without blanks, one of each sort: "4d6 k3 r1" is
    // the pool 4d6r1kh3. Their offsets are kept because checkPool judges them only after the last
    // is read. The first character that starts no modifier ends the loop and is left for the
    // caller.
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
                // Without h or l a keep takes the highest dice and a drop the lowest, and without
                // a number it is one die: "4d6k3" means kh3 and "4d6d1" means dl1.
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
                // A comparison behind '!' is taken as the threshold of the explosion, not as a
                // count of successes, and only >= will do.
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
                // A bare number means equal: "r1" rerolls each 1.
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
        // No modifier was written. adv and dis arrive here with a keep already set, but 1 of 2
        // dice needs no check.
        if (m_modifierAt == std::string_view::npos) return;
        if (pool.sidesKind == SidesKind::Kind && !numberedKind(pool.kind))
            fail(m_modifierAt, std::string(kKindNames[static_cast<std::size_t>(pool.kind)]) +
                                   " dice show words: they cannot be kept, dropped, exploded, rerolled or counted");
        const FaceRange range = faceRange(pool, m_catalogue);
        if (m.keepDrop) {
            const std::size_t at = m.keepDropOffset;
            const bool keep = m.keepDrop == 'k';
            if (m.keepDropCount < 1) fail(at, keep ? "keep at least one die" : "drop at least one die");
            // A keep may name all the dice, while a drop has to leave one: 4d6kh4 passes and
            // 4d6dl4 fails.
            if (keep && m.keepDropCount > pool.count)
                fail(at, "keeps " + std::to_string(m.keepDropCount) + " of " + std::to_string(pool.count) + " dice");
            if (!keep && m.keepDropCount >= pool.count)
                fail(at, "drops " + std::string(pool.count == 1 ? "the only die" : "all " + std::to_string(pool.count) + " dice"));
        }
        // At or below the lowest face each die would explode up to the cap: on a d6, !>=1 fails
        // and !>=2 passes. A threshold above the highest face is allowed and simply never met.
        if (m.explode && m.explodeThreshold && m.explodeAtLeast <= range.lowest)
            fail(m.explodeOffset, "explodes on every face");
        // "ro" draws one more time and stops, so it may match all the faces. On a d6, r<7 holds
        // for both 1 and 6 and fails here, while r<6 spares the 6 and passes.
        if (m.reroll != Compare::None && !m.rerollOnce) {
            // The comparisons only grow or shrink with the face: both ends tell for all of them.
            const bool everyFace = holds(m.reroll, range.lowest, m.rerollValue) &&
                                   holds(m.reroll, range.highest, m.rerollValue) &&
                                   (m.reroll != Compare::Equal || range.lowest == range.highest);
            if (everyFace) fail(m.rerollOffset, "rerolls every face, so it would never end");
        }
    }

    // Writes the tree from left to right. Brackets are nodes of their own and come out where they
    // were typed, so no precedence has to be worked out here.
    void appendCanonical(std::string& text, int node) const {
        const NotationNode& n = m_out.nodes[static_cast<std::size_t>(node)];
        switch (n.type) {
            case NodeType::Number: text += std::to_string(n.number); break;
            case NodeType::Pool: text += m_out.pools[static_cast<std::size_t>(n.pool)].canonical; break;
            case NodeType::Group:
                text += '(';
                appendCanonical(text, n.child);
                text += ')';
                break;
            case NodeType::Negate:
                text += '-';
                appendCanonical(text, n.child);
                break;
            case NodeType::Chain:
                for (const ChainOperand& operand : n.operands) {
                    if (operand.op != ' ') text += operand.op;
                    appendCanonical(text, operand.node);
                }
                break;
        }
    }

    std::string_view m_text;
    const DiceCatalogue& m_catalogue;
    ParsedNotation& m_out;
    std::size_t m_at = 0;
    // The first modifier of the pool being read, for the error that a word kind takes none.
    std::size_t m_modifierAt = std::string_view::npos;

public:
    // The modifiers come out in a fixed order, whatever order they were typed in: reroll,
    // explosion, keep or drop, successes. rollPool applies them in the same order.
    static std::string poolCanonical(const DicePool& pool) {
        std::string text = std::to_string(pool.count) + "d";
        switch (pool.sidesKind) {
            case SidesKind::Number: text += std::to_string(pool.sides); break;
            case SidesKind::Fudge: text += "F"; break;
            case SidesKind::Kind: text += kindNotationName(pool.kind); break;
        }
        const PoolModifiers& m = pool.modifiers;
        if (m.reroll != Compare::None) {
            text += m.rerollOnce ? "ro" : "r";
            if (m.reroll != Compare::Equal) text += compareText(m.reroll);
            text += std::to_string(m.rerollValue);
        }
        if (m.explode) text += m.explodeThreshold ? "!>=" + std::to_string(m.explodeAtLeast) : "!";
        // The braces make a string of the two characters, "kh" for example. With parentheses the
        // first character would be taken as a length and the second repeated that many times.
        if (m.keepDrop) text += std::string{m.keepDrop, m.highLow} + std::to_string(m.keepDropCount);
        if (m.success != Compare::None) text += std::string(compareText(m.success)) + std::to_string(m.successValue);
        return text;
    }
};

// Rolls one parsed expression; made for a single call of run, as m_diceShown is not set back. That
// count covers all repeats of the expression, while m_runDiceLeft is the caller's own number and
// can go down over several expressions.
class Roller {
public:
    Roller(const ParsedNotation& parsed, const DiceCatalogue& catalogue, RandomSource& random, int& runDiceLeft)
        : m_parsed(parsed), m_catalogue(catalogue), m_random(random), m_runDiceLeft(runDiceLeft) {}

    RolledNotation run() {
        RolledNotation rolled;
        rolled.canonical = m_parsed.canonical;
        rolled.label = m_parsed.label;
        for (int i = 0; i < m_parsed.repeat; ++i) {
            NotationRoll roll;
            roll.pools.reserve(m_parsed.pools.size());
            // rollPool adds its pools through this pointer. It is set again for each repeat,
            // because roll lives for one pass of the loop only.
            m_roll = &roll;
            const std::int64_t value = evaluate(m_parsed.root, roll.shown);
            // Dice that show words leave the result empty; the number evaluate returns for them is
            // not used.
            if (!m_parsed.nodes[static_cast<std::size_t>(m_parsed.root)].words) roll.result = value;
            rolled.rolls.push_back(std::move(roll));
        }
        rolled.diceShown = m_diceShown;
        return rolled;
    }

private:
    // The value, with the node as shown appended to shown.
    std::int64_t evaluate(int index, std::string& shown) {
        const NotationNode& n = m_parsed.nodes[static_cast<std::size_t>(index)];
        switch (n.type) {
            case NodeType::Number: shown += std::to_string(n.number); return n.number;
            case NodeType::Pool: return rollPool(n, shown);
            case NodeType::Group: {
                shown += '(';
                const std::int64_t inner = evaluate(n.child, shown);
                shown += ')';
                return inner;
            }
            case NodeType::Negate:
                shown += '-';
                // Values stay far inside the range (see the checks below), so this cannot overflow.
                return -evaluate(n.child, shown);
            case NodeType::Chain: {
                // Strictly from left to right: "7/2*2" is 3*2 = 6. Taking the operands in the
                // order of the text also fixes the order in which dice are drawn and pools are
                // added.
                std::int64_t total = evaluate(n.operands.front().node, shown);
                for (std::size_t i = 1; i < n.operands.size(); ++i) {
                    const ChainOperand& operand = n.operands[i];
                    shown += ' ';
                    shown += operand.op;
                    shown += ' ';
                    const std::int64_t next = evaluate(operand.node, shown);
                    total = apply(operand.op, total, next, operand.opOffset);
                }
                return total;
            }
        }
        return 0;
    }

    // Results are kept within ±kMaxResult so that negation and the next step never overflow.
    static constexpr std::int64_t kMaxResult = std::int64_t{1} << 62;

    // Each step is checked, so a product that is too large fails even where a later division would
    // bring it back into range. After an overflow out holds a wrapped value that may look
    // harmless, which is why the flag is tested as well as the range.
    static std::int64_t apply(char op, std::int64_t a, std::int64_t b, std::size_t at) {
        std::int64_t out = 0;
        bool overflow = false;
        switch (op) {
            case '+': overflow = __builtin_add_overflow(a, b, &out); break;
            case '-': overflow = __builtin_sub_overflow(a, b, &out); break;
            case '*': overflow = __builtin_mul_overflow(a, b, &out); break;
            case '/':
                if (b == 0) fail(at, "division by zero");
                out = a / b;  // rounds toward zero
                break;
            default: break;
        }
        if (overflow || out > kMaxResult || out < -kMaxResult) fail(at, "the result is too large");
        return out;
    }

    // Each die drawn passes through here, the extra and the rerolled ones too, so both limits
    // count dice really drawn and not the counts written. They are tested before the counters
    // change, so a refused draw costs nothing.
    std::int32_t draw(const DicePool& pool, std::int16_t& face, std::size_t at) {
        if (m_diceShown >= kMaxExpressionDice) fail(at, "more than " + withThousands(kMaxExpressionDice) + " dice");
        if (m_runDiceLeft <= 0) fail(at, "more than " + withThousands(kMaxRunDice) + " dice in one run");
        ++m_diceShown;
        --m_runDiceLeft;
        // -1 marks a die without a label; appendFaceText and notationJson go by it.
        face = -1;
        switch (pool.sidesKind) {
            case SidesKind::Number: return randomInteger(m_random, 1, pool.sides);
            case SidesKind::Fudge: return randomInteger(m_random, -1, 1);
            case SidesKind::Kind: {
                // face is the place in the catalogue, for the label, while the value counts from
                // 1: with places 10 to 15, a drawn 12 gives face 12 and value 3.
                const KindRange range = m_catalogue.kindRanges[static_cast<std::size_t>(pool.kind)];
                const std::int32_t drawn = randomInteger(m_random, range.first, range.last);
                face = static_cast<std::int16_t>(drawn);
                return drawn - range.first + 1;
            }
        }
        return 0;
    }

    // One die with its rerolls; the faces the rerolls replaced go into the pool first.
    RolledDie rollDie(const DicePool& pool, std::vector<RolledDie>& dice, std::size_t at) {
        const PoolModifiers& m = pool.modifiers;
        RolledDie die;
        die.value = draw(pool, die.face, at);
        const int rerolls = m.rerollOnce ? 1 : kMaxRerollsPerDie;
        // Under r1, a die that shows 1 and then 4 puts the 1 into dice, marked as rerolled, and
        // returns the 4 for the caller to add. Once the allowed rerolls are spent the last face
        // stands, even if the comparison still holds for it.
        for (int i = 0; i < rerolls && holds(m.reroll, die.value, m.rerollValue); ++i) {
            RolledDie replaced = die;
            replaced.rerolled = true;
            dice.push_back(replaced);
            die.value = draw(pool, die.face, at);
        }
        return die;
    }

    std::int64_t rollPool(const NotationNode& node, std::string& shown) {
        const DicePool& pool = m_parsed.pools[static_cast<std::size_t>(node.pool)];
        const PoolModifiers& m = pool.modifiers;
        const FaceRange range = faceRange(pool, m_catalogue);
        // Without a threshold a die explodes on its highest face, the 6 of a d6.
        const std::int64_t explodeAt = m.explodeThreshold ? m.explodeAtLeast : range.highest;
        RolledPool rolled;
        rolled.canonical = pool.canonical;
        rolled.words = node.words;
        rolled.fudge = pool.sidesKind == SidesKind::Fudge;
        std::vector<RolledDie>& dice = rolled.dice;
        dice.reserve(static_cast<std::size_t>(pool.count));
        for (int i = 0; i < pool.count; ++i) {
            RolledDie die = rollDie(pool, dice, node.offset);
            // Under d6!, the faces 6, 6 and 2 show as "6!, 6!, 2" and add up to 14. The exploding
            // die is added before the next one is rolled, since rollDie may add replaced faces
            // itself and the list has to keep the order of rolling. At the cap the last extra die
            // is added without the explodes mark, whatever it shows.
            for (int extra = 0; m.explode && die.value >= explodeAt && extra < kMaxExtraDicePerDie; ++extra) {
                die.explodes = true;
                dice.push_back(die);
                die = rollDie(pool, dice, node.offset);
                die.explosion = true;
            }
            dice.push_back(die);
        }

        if (m.keepDrop) {
            // Faces replaced by a reroll are already out and take no part. Dice that came from
            // explosions do, so live can be longer than pool.count.
            std::vector<std::size_t> live;
            for (std::size_t i = 0; i < dice.size(); ++i)
                if (!dice[i].rerolled) live.push_back(i);
            // Keeping the N highest drops the rest from the low end, and so on; among equal
            // faces the first one rolled goes first.
            const bool fromHigh = (m.keepDrop == 'd') == (m.highLow == 'h');
            // For 4d6kh3 showing 3, 5, 3, 6, fromHigh is false and dropCount is 4 - 3 = 1: the
            // first 3 goes and the total is 14.
            const std::size_t dropCount =
                m.keepDrop == 'd' ? std::min<std::size_t>(static_cast<std::size_t>(m.keepDropCount), live.size())
                                  : live.size() - std::min<std::size_t>(static_cast<std::size_t>(m.keepDropCount), live.size());
            // Places are sorted and not the dice, which must stay in the order rolled for the
            // text. The sort has to be stable for the first of equal faces to go first.
            std::vector<std::size_t> order = live;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return fromHigh ? dice[a].value > dice[b].value : dice[a].value < dice[b].value;
            });
            for (std::size_t i = 0; i < dropCount; ++i) dice[order[i]].dropped = true;
        }
        std::int64_t total = 0;
        for (RolledDie& die : dice) {
            if (die.dropped || die.rerolled) continue;
            // With a count of successes the total is how many dice meet it and not their sum: 5, 2
            // and 6 under >=5 give 2. Dropped and replaced dice are neither counted nor marked.
            if (m.success != Compare::None) {
                die.success = holds(m.success, die.value, m.successValue);
                total += die.success ? 1 : 0;
            } else {
                total += die.value;
            }
        }
        // Written only now, because the marks in the text come from the flags set above.
        shown += '[';
        for (std::size_t i = 0; i < dice.size(); ++i) {
            if (i) shown += ", ";
            appendDieText(shown, dice[i], rolled.fudge, m_catalogue);
        }
        shown += ']';
        m_roll->pools.push_back(std::move(rolled));
        return total;
    }

public:
    static void appendFaceText(std::string& text, const RolledDie& die, bool fudge, const DiceCatalogue& catalogue) {
        if (die.face >= 0 && die.face < kFaceCount) {
            text += catalogue.faceLabels[static_cast<std::size_t>(die.face)];
            return;
        }
        // Fudge dice read +1, 0 and -1: the plus is added here and the minus comes from to_chars.
        if (fudge && die.value > 0) text += '+';
        // Faces go up to 1000: no allocation for them.
        std::array<char, 24> digits{};
        const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), die.value).ptr;
        text.append(digits.data(), end);
    }

    // Puts ~ round a dropped or replaced die, ! behind one that exploded and * behind a success; a
    // dropped 6 that exploded is "~6!~". The history counts typed rolls from lines of this form,
    // so a change of the marks concerns its reader as well.
    static void appendDieText(std::string& text, const RolledDie& die, bool fudge, const DiceCatalogue& catalogue) {
        const bool struck = die.dropped || die.rerolled;
        if (struck) text += '~';
        appendFaceText(text, die, fudge, catalogue);
        if (die.explodes) text += '!';
        if (die.success) text += '*';
        if (struck) text += '~';
    }

private:
    const ParsedNotation& m_parsed;
    const DiceCatalogue& m_catalogue;
    RandomSource& m_random;
    int& m_runDiceLeft;
    int m_diceShown = 0;
    NotationRoll* m_roll = nullptr;
};

std::string heading(const RolledNotation& rolled) {
    return rolled.label.empty() ? rolled.canonical : rolled.canonical + " [" + rolled.label + "]";
}

}  // namespace

// The letter case is kept: "Dice D20" gives "DiceD20", which readKind still finds because it folds
// the case of the text.
std::string kindNotationName(DiceKind kind) {
    std::string name;
    for (char c : kKindNames[static_cast<std::size_t>(kind)])
        if (c != ' ') name += c;
    return name;
}

std::variant<ParsedNotation, NotationError> parseNotation(std::string_view text, const DiceCatalogue& catalogue) {
    ParsedNotation parsed;
    // Comes before parsing, as the length bounds the tables that run reserves and keeps the
    // offsets within the 32 bits they are cast to.
    if (text.size() > kMaxNotationBytes) return NotationError{0, "longer than 64 KiB"};
    try {
        Parser(text, catalogue, parsed).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
    return parsed;
}

// Lowers runDiceLeft by each die drawn. On an error the dice drawn so far stay taken off, and the
// repeats already rolled are not returned. An expression without dice is still worked out when
// none are left.
std::variant<RolledNotation, NotationError> rollNotation(const ParsedNotation& parsed, const DiceCatalogue& catalogue,
                                                         RandomSource& random, int& runDiceLeft) {
    // The rest of a run whose dice are used up fails at its first pool, without the cost of
    // throwing for each of up to a thousand expressions.
    if (runDiceLeft <= 0 && !parsed.pools.empty()) {
        for (const NotationNode& node : parsed.nodes)
            if (node.type == NodeType::Pool && node.pool == 0)
                return NotationError{node.offset, "more than " + withThousands(kMaxRunDice) + " dice in one run"};
    }
    try {
        return Roller(parsed, catalogue, random, runDiceLeft).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
}

// A single roll stands on the heading's line, "2d6+3: [4, 2] + 3 = 9"; several go below it, each
// indented by two blanks. Dice that show words get no " = ".
std::string notationText(const RolledNotation& rolled, const DiceCatalogue&) {
    auto line = [](const NotationRoll& roll) {
        return roll.result ? roll.shown + " = " + std::to_string(*roll.result) : roll.shown;
    };
    if (rolled.rolls.size() == 1) return heading(rolled) + ": " + line(rolled.rolls.front()) + "\n";
    std::string text = heading(rolled) + ":\n";
    for (const NotationRoll& roll : rolled.rolls) text += "  " + line(roll) + "\n";
    return text;
}

// ordered_json keeps the keys in the order they are set here, and dump without an indent puts the
// whole object on one line.
std::string notationJson(const RolledNotation& rolled, const DiceCatalogue& catalogue) {
    nlohmann::ordered_json out;
    out["expression"] = rolled.canonical;
    if (!rolled.label.empty()) out["label"] = rolled.label;
    out["rolls"] = nlohmann::ordered_json::array();
    for (const NotationRoll& roll : rolled.rolls) {
        nlohmann::ordered_json pools = nlohmann::ordered_json::array();
        for (const RolledPool& pool : roll.pools) {
            nlohmann::ordered_json dice = nlohmann::ordered_json::array();
            for (const RolledDie& die : pool.dice) {
                nlohmann::ordered_json entry = nlohmann::ordered_json::object();
                // The value of a die that shows words is only its place within the kind, so it is
                // left out and the face speaks for it.
                if (!pool.words) entry["value"] = die.value;
                if (die.face >= 0) entry["face"] = catalogue.faceLabels[static_cast<std::size_t>(die.face)];
                // Only flags that are set are written, so a key that is absent means false.
                for (const auto& [flag, name] : {std::pair{die.dropped, "dropped"}, {die.rerolled, "rerolled"},
                                                 {die.explodes, "explodes"}, {die.explosion, "explosion"},
                                                 {die.success, "success"}})
                    if (flag) entry[name] = true;
                dice.push_back(std::move(entry));
            }
            // The library turns a list of pairs that begin with strings into an object, so this
            // adds one object to the array.
            pools.push_back({{"pool", pool.canonical}, {"dice", std::move(dice)}});
        }
        nlohmann::ordered_json entry;
        entry["shown"] = roll.shown;
        entry["pools"] = std::move(pools);
        // The key is there even without a result, as null. Both branches are spelled out as JSON
        // values because the conditional needs one common type.
        entry["result"] = roll.result ? nlohmann::ordered_json(*roll.result) : nlohmann::ordered_json(nullptr);
        out["rolls"].push_back(std::move(entry));
    }
    return out.dump() + "\n";
}

// The parts are views into text, which must outlive them. Blank parts are left out: "2d6;; d8"
// gives two.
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
        // A ';' inside a label belongs to the label. A '[' that is never closed keeps the rest in
        // one part, so that readLabel can report it.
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

std::string notationErrorText(std::string_view expression, const NotationError& error) {
    // Columns count characters, so that the caret stands under the right one in a terminal.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < expression.size();) {
        starts.push_back(i);
        i += std::min(utf8SequenceLength(static_cast<unsigned char>(expression[i])), expression.size() - i);
    }
    // The first character that begins at or after the offset. An error at the very end gets the
    // column behind the last character: for "2d6+" the offset 4 is shown as column 5.
    const std::size_t column = static_cast<std::size_t>(
        std::lower_bound(starts.begin(), starts.end(), std::min(error.offset, expression.size())) - starts.begin());
    // A long expression is shown around the column only.
    constexpr std::size_t kShown = 72;
    std::size_t first = 0;
    std::size_t last = starts.size();
    if (starts.size() > kShown) {
        // Centres the window on the column, then moves it back if it runs over the end. With 200
        // characters and column at 190, first is 154, last stops at 200 and first becomes 128, so
        // 72 characters are shown.
        first = column > kShown / 2 ? column - kShown / 2 : 0;
        last = std::min(starts.size(), first + kShown);
        first = last - kShown;
    }
    std::string shown = first > 0 ? "..." : "";
    // The dots in front push the caret along: column 190 in a window from 128 gives 62 + 3 = 65
    // blanks.
    const std::size_t caretAt = column - first + shown.size();
    for (std::size_t k = first; k < last; ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : expression.size();
        const std::string_view piece = expression.substr(starts[k], end - starts[k]);
        const auto c = static_cast<unsigned char>(piece.front());
        // A control character is shown as one blank, so that a tab or a line feed cannot put the
        // caret out of step with the text.
        shown += (c < 0x20 || c == 0x7F) ? std::string_view(" ") : piece;
    }
    if (last < starts.size()) shown += "...";
    return "column " + std::to_string(column + 1) + ": " + error.message + "\n  " + shown + "\n  " +
           std::string(caretAt, ' ') + "^\n";
}

}  // namespace plomvex
