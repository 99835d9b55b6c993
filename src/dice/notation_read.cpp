/*
 * Reads dice notation by recursive descent. parseNotation runs one Parser, which goes through an
 * optional repeat, a sum, a label and a comment, and fills a ParsedNotation whose nodes and pools
 * are flat tables linked by index. Sums lead to products, then to minus signs, then to numbers,
 * parentheses and pools; each pool reads and checks its own modifiers before it is stored. A
 * problem at any depth throws Failure with its byte offset, and parseNotation turns that into a
 * returned error. The table of kind spellings also serves notationNameTaken, so both go by the
 * same names.
 */
#include <algorithm>

#include "dice/notation.h"
#include "dice/notation_parts.h"
#include "dice/roll.h"

// Reading: the text of one expression into the tree that rolling and printing walk.

namespace plomvex {

using namespace notation;
using namespace notation_messages;

namespace {

// How a kind may be written after 'd': its name without spaces, or its leading words when no
// other kind starts with the same words ("Suit" for "Suit D4", but not "Dice").
struct KindSpelling {
    std::string text;  // lower case
    DiceKind kind;
};

// A spelling in accepted leads to one kind. One in ambiguous is the start of at least two kinds'
// names and is kept with all of them, so that the error can list the choices.
struct KindSpellings {
    std::vector<KindSpelling> accepted;
    std::vector<std::pair<std::string, std::vector<DiceKind>>> ambiguous;
};

// Built on the first call and shared by later ones. For a name such as "Suit D4" the full spelling
// "suitd4" is accepted at once, and "suit" is noted as a leading part whose owners are counted in
// the second loop.
const KindSpellings& kindSpellings() {
    static const KindSpellings spellings = [] {
        std::vector<std::pair<std::string, DiceKind>> leading;
        KindSpellings result;
        for (const DiceKind kind : kAllKinds) {
            std::string joined;
            for (char c : kKindNames[static_cast<std::size_t>(kind)]) {
                // At a space, joined holds the words read so far, so a name of three words gives
                // two leading parts. The space itself never gets into a spelling.
                if (c == ' ') leading.emplace_back(joined, kind);
                else joined += lower(c);
            }
            result.accepted.push_back({joined, kind});
        }
        for (const auto& words : leading) {
            std::vector<DiceKind> kinds;
            for (const auto& other : leading)
                if (other.first == words.first) kinds.push_back(other.second);
            // One owner makes the short form usable. Shared words come up once per owner in this
            // loop, and the none_of test keeps them from being listed again.
            if (kinds.size() == 1) result.accepted.push_back({words.first, words.second});
            else if (std::none_of(result.ambiguous.begin(), result.ambiguous.end(),
                                  [&](const auto& entry) { return entry.first == words.first; }))
                result.ambiguous.emplace_back(words.first, kinds);
        }
        return result;
    }();
    return spellings;
}

// The word must already be in lower case, since only the text is folded, and at must not lie past
// the end of the text, or the subtraction would wrap.
bool startsWithFolded(std::string_view text, std::size_t at, std::string_view lowerWord) {
    if (text.size() - at < lowerWord.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i)
        if (lower(text[at + i]) != lowerWord[i]) return false;
    return true;
}

// The same for a word in any case.
bool startsWithFoldedAny(std::string_view text, std::size_t at, std::string_view word) {
    // Folding covers ASCII letters only, so other letters in a file's kind name must match byte
    // for byte.
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (lower(text[at + i]) != lower(word[i])) return false;
    return true;
}

bool numberedKind(DiceKind kind) { return facesAreNumbers(kind); }

// A pool whose faces are words or symbols: shown, never added up nor modified.
bool wordPool(const DicePool& pool, const DiceCatalogue& catalogue) {
    // Only pools of a named kind can be words. Plain sides, percentile and Fudge dice have numbers
    // and fall through to false.
    if (pool.sidesKind == SidesKind::Kind) return !numberedKind(pool.kind);
    if (pool.sidesKind == SidesKind::Custom)
        return catalogue.customKinds[static_cast<std::size_t>(pool.customKind)].meaning != FaceMeaning::Numbers;
    return false;
}

// Meant for pools that have a kind. The callers ask only after finding a word pool, so the kind is
// set.
std::string poolKindName(const DicePool& pool) {
    if (pool.sidesKind == SidesKind::Custom) return pool.customName;
    return std::string(kKindNames[static_cast<std::size_t>(pool.kind)]);
}

// Reads one text once. m_at moves forward only, except where readRepeat finds that its number was
// no repeat. The text and the catalogue are not copied and must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, const DiceCatalogue& catalogue, ParsedNotation& out)
        : m_text(text), m_catalogue(catalogue), m_out(out) {}

    // The order of the steps is the grammar: repeat, dice, label, comment. Whatever is left after
    // them is an error, with a message of its own for a stray ')', as in "2d6)".
    void run() {
        // Every node takes at least one character and every pool a 'd' or an 'a' (adv): room
        // for all of them at once spares a long sum its copies as the tables grow.
        m_out.nodes.reserve(m_text.size() + 1);
        m_out.pools.reserve(static_cast<std::size_t>(std::count_if(
            m_text.begin(), m_text.end(), [](char c) { return lower(c) == 'd' || lower(c) == 'a'; })));
        skipBlanks();
        if (atEnd()) fail(m_at, kNoDice);
        readRepeat();
        m_out.root = parseSum(0);
        skipBlanks();
        if (peek() == '[') readLabel();
        if (peek() == '#') readComment();
        if (!atEnd()) {
            if (peek() == ')') fail(m_at, kCloseWithoutOpen);
            unexpected();
        }
        // Comes last, since it needs the finished tree and the repeat: "3 x 2d6" becomes "3x2d6".
        appendCanonical(m_out.canonical, m_out, m_out.root);
        if (m_out.repeat > 1) m_out.canonical = std::to_string(m_out.repeat) + "x" + m_out.canonical;
    }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    // Returns '\0' past the end, so callers can compare with an expected character without testing
    // for the end first. A NUL byte in the text looks the same, which is why the end itself is
    // tested with atEnd.
    char peek(std::size_t ahead = 0) const { return m_at + ahead < m_text.size() ? m_text[m_at + ahead] : '\0'; }
    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_at])) ++m_at;
    }

    // Picks the message by what stands at the cursor: the end, a control character, which is not
    // echoed, or a whole UTF-8 character to quote. It always throws.
    [[noreturn]] void unexpected() {
        if (atEnd()) fail(m_at, kEndsEarly);
        const auto c = static_cast<unsigned char>(m_text[m_at]);
        if (c < 0x20 || c == 0x7F) fail(m_at, kControl);
        const std::size_t length = std::min(utf8SequenceLength(c), m_text.size() - m_at);
        fail(m_at, kUnexpected, {{"text", std::string(m_text.substr(m_at, length))}});
    }

    // Digits; the caller has seen the first one.
    std::int64_t readNumber() {
        const std::size_t start = m_at;
        std::int64_t value = 0;
        bool tooLarge = false;
        while (isDigit(peek())) {
            value = value * 10 + (m_text[m_at] - '0');
            // Clamping keeps value small however many digits follow, so the multiplication cannot
            // overflow as long as kMaxNumber stays well below a tenth of the 64-bit range. The
            // error is raised after the loop and points at the first digit.
            if (value > kMaxNumber) {
                tooLarge = true;
                value = kMaxNumber;
            }
            ++m_at;
        }
        if (tooLarge) fail(start, kNumberTooLarge, {{"most", withThousands(kMaxNumber)}});
        return value;
    }

    // The text in after goes into the message as given, so callers pass it with quotes around it.
    std::int64_t expectNumber(std::string_view after) {
        skipBlanks();
        if (!isDigit(peek())) fail(m_at, kNumberAfter, {{"after", std::string(after)}});
        return readNumber();
    }

    // A leading number may be a repeat, a pool's count or a plain number, and only an 'x' tells.
    // Without one the cursor goes back: "3d6" reads the 3 here and again in parsePrimary.
    void readRepeat() {
        if (!isDigit(peek())) return;
        const std::size_t start = m_at;
        const std::int64_t times = readNumber();
        skipBlanks();
        if (lower(peek()) != 'x') {
            m_at = start;
            return;
        }
        // Checked once the 'x' is seen, so that a plain number or a count of dice is not held to
        // the limit for repeats.
        if (times < 1 || times > kMaxRepeat) fail(start, kRepeatRange, {{"most", std::to_string(kMaxRepeat)}});
        ++m_at;
        m_out.repeat = static_cast<int>(times);
    }

    void readLabel() {
        const std::size_t open = m_at++;
        // The first ']' closes the label, so a label cannot contain one.
        const std::size_t close = m_text.find(']', m_at);
        if (close == std::string_view::npos) fail(open, kLabelOpen);
        std::string_view label = m_text.substr(m_at, close - m_at);
        while (!label.empty() && isBlank(label.front())) label.remove_prefix(1);
        while (!label.empty() && isBlank(label.back())) label.remove_suffix(1);
        if (label.empty()) fail(open, kLabelEmpty);
        // Goes over the untrimmed text, so that the error can point at the character itself. A tab
        // counts as a control character here, even at the edges of a label that has other text.
        for (std::size_t i = m_at; i < close; ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c < 0x20 || c == 0x7F) fail(i, kLabelControl);
        }
        if (!isValidUtf8(label)) fail(open, kLabelUtf8);
        m_out.label = std::string(label);
        m_at = close + 1;
        skipBlanks();
        // After a label only a comment or the end may come, so "2d6 [Fire] + 1" is refused at the
        // '+'.
        if (!atEnd() && peek() != '#') fail(m_at, kOnlyLabel);
    }

    // From '#' to the end: words for the reader, kept with the roll like a label.
    void readComment() {
        const std::size_t hash = m_at++;
        for (std::size_t i = m_at; i < m_text.size(); ++i) {
            const auto c = static_cast<unsigned char>(m_text[i]);
            if (c < 0x20 || c == 0x7F) fail(i, kCommentControl);
        }
        std::string_view comment = m_text.substr(m_at);
        while (!comment.empty() && isBlank(comment.front())) comment.remove_prefix(1);
        while (!comment.empty() && isBlank(comment.back())) comment.remove_suffix(1);
        // Unlike a label, a comment may be empty: "2d6 #" is read like "2d6".
        if (!isValidUtf8(comment)) fail(hash, kCommentUtf8);
        m_out.comment = std::string(comment);
        m_at = m_text.size();
    }

    // Returns the index by which other nodes refer to this one. Children are added before their
    // parents, so the root is the last node.
    int addNode(NotationNode node) {
        m_out.nodes.push_back(std::move(node));
        return static_cast<int>(m_out.nodes.size() - 1);
    }

    // Called for every operand of arithmetic. The error points at the operand, not at the
    // operator.
    void requireNumbers(int node) {
        const NotationNode& n = m_out.nodes[static_cast<std::size_t>(node)];
        if (!n.words) return;
        fail(n.offset, kWordsInArithmetic, {{"kind", wordKindName(node)}});
    }

    // A pool of a kind of symbols, perhaps in parentheses, or such a sum already.
    bool symbolNode(int node) const {
        // Parentheses do not matter here, so groups are looked through. A chain has words set only
        // when it is a sum of symbol pools, so its flag is enough.
        const NotationNode* n = &m_out.nodes[static_cast<std::size_t>(node)];
        while (n->type == NodeType::Group) n = &m_out.nodes[static_cast<std::size_t>(n->child)];
        if (n->type == NodeType::Chain) return n->words;
        if (n->type != NodeType::Pool) return false;
        const DicePool& pool = m_out.pools[static_cast<std::size_t>(n->pool)];
        return pool.sidesKind == SidesKind::Custom &&
               m_catalogue.customKinds[static_cast<std::size_t>(pool.customKind)].meaning == FaceMeaning::Symbols;
    }

    // Follows groups and the first operand of chains down to a pool, whose kind then names the
    // whole. It must be called on a node with words set; a number or a negation has no pool to
    // reach.
    std::string wordKindName(int node) const {
        const NotationNode* n = &m_out.nodes[static_cast<std::size_t>(node)];
        while (n->type == NodeType::Group || n->type == NodeType::Chain)
            n = &m_out.nodes[static_cast<std::size_t>(n->type == NodeType::Group ? n->child : n->operands.front().node)];
        return poolKindName(m_out.pools[static_cast<std::size_t>(n->pool)]);
    }

    // Serves both levels of precedence: with sum it reads products parted by '+' and '-', without
    // it signed operands parted by '*' and '/'. Operators of one level form one flat chain in the
    // order written, so "1-2-3" is a single node with three operands. "2d6+3*4" gives a sum whose
    // second operand is a product.
    int parseChain(int depth, bool sum) {
        skipBlanks();
        const std::size_t start = m_at;
        const int first = sum ? parseChain(depth, false) : parseUnary(depth);
        NotationNode chain;
        for (;;) {
            skipBlanks();
            const char op = peek();
            if (sum ? (op != '+' && op != '-') : (op != '*' && op != '/')) break;
            // The chain is started at the first operator. A lone operand is returned as it is,
            // without a node around it.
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
        // Dice of symbols add up to one tally: "2dBoon + 2dBane" cancels across the kinds.
        const bool tally = sum && std::all_of(chain.operands.begin(), chain.operands.end(), [&](const ChainOperand& operand) {
            return (operand.op == ' ' || operand.op == '+') && symbolNode(operand.node);
        });
        // Setting words makes the sum count as symbols further up, so multiplying or negating it
        // is refused. A '-' between symbol pools, or a number among them, fails the test above and
        // ends in requireNumbers.
        if (tally) {
            chain.words = true;
            return addNode(std::move(chain));
        }
        for (const ChainOperand& operand : chain.operands) requireNumbers(operand.node);
        return addNode(std::move(chain));
    }

    int parseSum(int depth) { return parseChain(depth, true); }

    // A minus binds tighter than '*' and '/', so "-2*3" negates the 2 first.
    int parseUnary(int depth) {
        skipBlanks();
        if (peek() != '-') return parsePrimary(depth);
        const std::size_t start = m_at++;
        // Each minus sign counts as a level, as a parenthesis does, because both recurse; without
        // the limit a long run of them could exhaust the stack.
        if (depth + 1 > kMaxNesting) fail(start, kNested, {{"most", std::to_string(kMaxNesting)}});
        const int child = parseUnary(depth + 1);
        requireNumbers(child);
        NotationNode node;
        node.type = NodeType::Negate;
        node.offset = static_cast<std::uint32_t>(start);
        node.child = child;
        return addNode(std::move(node));
    }

    // The word must not run on into another letter: "adv+2" matches "adv", while "advice" does
    // not.
    bool atWord(std::string_view word) const {
        return startsWithFolded(m_text, m_at, word) && !isLetter(peek(word.size()));
    }

    int parsePrimary(int depth) {
        skipBlanks();
        const std::size_t start = m_at;
        if (peek() == '(') {
            if (depth + 1 > kMaxNesting) fail(start, kNested, {{"most", std::to_string(kMaxNesting)}});
            ++m_at;
            const int child = parseSum(depth + 1);
            skipBlanks();
            if (peek() != ')') {
                // At the end of the text the error points back at the '(' that is still open;
                // otherwise it points at the character found in place of ')'.
                if (atEnd()) fail(start, kNeverClosed);
                unexpected();
            }
            ++m_at;
            NotationNode node;
            node.type = NodeType::Group;
            node.offset = static_cast<std::uint32_t>(start);
            node.child = child;
            // Words pass up through parentheses, so "(dCompass)*2" is refused like "dCompass*2".
            node.words = m_out.nodes[static_cast<std::size_t>(child)].words;
            return addNode(std::move(node));
        }
        // "advr1": adv and dis take a reroll written straight after them.
        if (atWord("adv") || atWord("dis") ||
            ((startsWithFolded(m_text, m_at, "adv") || startsWithFolded(m_text, m_at, "dis")) && lower(peek(3)) == 'r')) {
            // adv becomes 2d20kh1 and dis becomes 2d20kl1. This has to come before the test for
            // 'd' below, which would take "dis" for a die followed by the name of a kind.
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
            // Without a 'd' the number stands for itself. The limit on the size of a pool applies
            // only after this test, so "500" is held to kMaxNumber alone.
            if (lower(peek()) != 'd') {
                NotationNode node;
                node.type = NodeType::Number;
                node.offset = static_cast<std::uint32_t>(start);
                node.number = number;
                return addNode(std::move(node));
            }
            if (number < 1 || number > kMaxPoolDice)
                fail(start, kPoolSize, {{"most", std::to_string(kMaxPoolDice)}});
            DicePool pool;
            pool.count = static_cast<int>(number);
            return readPool(pool, start);
        }
        if (lower(peek()) == 'd') return readPool(DicePool{}, start);
        // A missing operand gets its own message, for example after the '+' in "2+" or inside
        // "()".
        if (peek() == ')' || atEnd()) fail(m_at, kOperandHere);
        unexpected();
    }

    // At the 'd' of a pool.
    int readPool(DicePool pool, std::size_t start) {
        ++m_at;
        skipBlanks();
        const std::size_t sidesAt = m_at;
        if (isDigit(peek())) {
            const std::int64_t sides = readNumber();
            // A single-sided die is refused. The error points at the number and not at the 'd'.
            if (sides < 2 || sides > kMaxSides)
                fail(sidesAt, kSidesRange, {{"most", std::to_string(kMaxSides)}});
            pool.sides = static_cast<int>(sides);
        } else if (peek() == '%') {
            ++m_at;
            // d% rolls the same sides as d100, and the percentile flag keeps the two apart.
            pool.sides = 100;
            pool.percentile = true;
        } else if (isLetter(peek())) {
            readKind(pool);
        } else {
            fail(sidesAt, kSidesMissing);
        }
        return finishPool(pool, start);
    }

    // The longest name that the text starts with, the ten's and the files' alike: no file kind
    // has a name of the ten's, so the longest is the only one of its length.
    void readKind(DicePool& pool) {
        const std::size_t at = m_at;
        // Spellings match as prefixes, without a word boundary, so that modifiers can follow
        // directly. For "SuitD4kh1" both "suit" and "suitd4" match; the longer one wins and leaves
        // "kh1" for readModifiers.
        const KindSpelling* best = nullptr;
        for (const KindSpelling& spelling : kindSpellings().accepted)
            if (startsWithFolded(m_text, at, spelling.text) && (!best || spelling.text.size() > best->text.size()))
                best = &spelling;
        int custom = -1;
        // A kind from a file has to be strictly longer than the best built-in match to replace it.
        std::size_t customLength = best ? best->text.size() : 0;
        for (std::size_t k = 0; k < m_catalogue.customKinds.size(); ++k) {
            const std::string& name = m_catalogue.customKinds[k].name;
            if (name.size() > customLength && startsWithFoldedAny(m_text, at, name)) {
                custom = static_cast<int>(k);
                customLength = name.size();
            }
        }
        if (custom >= 0) {
            pool.sidesKind = SidesKind::Custom;
            pool.customKind = custom;
            // Takes the file's spelling of the name, so the canonical text does not depend on the
            // case the player typed.
            pool.customName = m_catalogue.customKinds[static_cast<std::size_t>(custom)].name;
            m_at += customLength;
            return;
        }
        if (best) {
            pool.sidesKind = SidesKind::Kind;
            pool.kind = best->kind;
            m_at += best->text.size();
            return;
        }
        // dF, after the names: a kind from a file may start with an F ("3dFate").
        if (lower(peek()) == 'f') {
            ++m_at;
            pool.sidesKind = SidesKind::Fudge;
            return;
        }
        std::size_t end = at;
        while (end < m_text.size() && (isLetter(m_text[end]) || isDigit(m_text[end]))) ++end;
        const std::string_view written = m_text.substr(at, end - at);
        // Reached only when no accepted spelling fits, so a shared first word is reported here
        // while the full name would have been taken above.
        for (const auto& [text, kinds] : kindSpellings().ambiguous) {
            if (!startsWithFolded(m_text, at, text)) continue;
            std::string first;
            // Stops before the last kind, which the pattern puts after "or". There are at least
            // two kinds in each entry, so the list is not empty.
            for (std::size_t i = 0; i + 1 < kinds.size(); ++i) first += (i == 0 ? "" : ", ") + kindNotationName(kinds[i]);
            fail(at, kAmbiguousKind, {{"written", std::string(written)}, {"kinds", first}, {"last", kindNotationName(kinds.back())}});
        }
        std::string all;
        for (const DiceKind kind : kAllKinds) all += (kind ? ", " : "") + kindNotationName(kind);
        for (const CustomKind& kind : m_catalogue.customKinds) all += ", " + kind.name;
        fail(at, kUnknownKind, {{"written", std::string(written)}, {"kinds", all}});
    }

    // The order matters: checkPool needs the modifiers and the position that readModifiers notes,
    // and the canonical text is made from the finished pool, which is then moved into the table.
    int finishPool(DicePool pool, std::size_t start) {
        readModifiers(pool);
        checkPool(pool);
        pool.canonical = poolCanonical(pool);
        m_out.pools.push_back(std::move(pool));
        NotationNode node;
        node.type = NodeType::Pool;
        node.offset = static_cast<std::uint32_t>(start);
        node.pool = static_cast<int>(m_out.pools.size() - 1);
        node.words = wordPool(m_out.pools.back(), m_catalogue);
        return addNode(std::move(node));
    }

    // Takes the sign and an '=' right behind '<' or '>'. When there is no comparison the cursor
    // stays where it was, so callers can go on to something else.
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

    // The message belongs to the second modifier of its sort and points there. The first modifier
    // of any sort sets m_modifierAt, and later ones leave it alone.
    void onlyOnce(bool seen, std::size_t at, std::string_view message) {
        if (seen) fail(at, message);
        if (m_modifierAt == std::string_view::npos) m_modifierAt = at;
    }

    // Takes the modifiers in any order until a character that starts none, which is left for the
    // caller to judge. For adv and dis the keep is already set, so writing another one fails.
    void readModifiers(DicePool& pool) {
        PoolModifiers& m = pool.modifiers;
        // Reset for each pool, or the modifiers of an earlier pool would be held against this one.
        m_modifierAt = std::string_view::npos;
        for (;;) {
            skipBlanks();
            const std::size_t at = m_at;
            const char c = lower(peek());
            // A 'd' here is a drop only before 'h', 'l' or a digit: "4d6d1" drops the lowest die,
            // as "4d6dl1" does. Any other 'd' gets the message about drops.
            if (c == 'k' || (c == 'd' && (lower(peek(1)) == 'h' || lower(peek(1)) == 'l' || isDigit(peek(1))))) {
                onlyOnce(m.keepDrop != 0, at, kOneKeepDrop);
                ++m_at;
                m.keepDrop = c;
                // Without a letter, keeping means the highest and dropping the lowest. The count
                // also has a default, so "4d6k" keeps the single highest die.
                m.highLow = c == 'k' ? 'h' : 'l';
                if (lower(peek()) == 'h' || lower(peek()) == 'l') m.highLow = lower(m_text[m_at++]);
                skipBlanks();
                m.keepDropCount = isDigit(peek()) ? static_cast<int>(readNumber()) : 1;
                m.keepDropOffset = at;
            } else if (c == 'd') {
                fail(at, kBareDrop);
            } else if (c == '!') {
                onlyOnce(m.explode, at, kOneExplosion);
                ++m_at;
                m.explode = true;
                m.explodeOffset = at;
                // "!!" and "!p" written together; "! !" stays two explosions.
                if (peek() == '!') {
                    ++m_at;
                    m.explosion = PoolModifiers::Explosion::Compound;
                } else if (lower(peek()) == 'p') {
                    ++m_at;
                    m.explosion = PoolModifiers::Explosion::Penetrate;
                }
                skipBlanks();
                if (peek() == '>' || peek() == '<' || peek() == '=') {
                    // A comparison right after '!' belongs to the explosion and must be ">=".
                    // "4d6!>5" therefore fails instead of counting successes, while in
                    // "4d6!>=6>=5" the second comparison is the success count.
                    if (readCompare() != Compare::GreaterEqual) fail(at, kExplodeCompare);
                    m.explodeThreshold = true;
                    m.explodeAtLeast = expectNumber("'!>='");
                }
            } else if (c == 'r') {
                onlyOnce(m.reroll != Compare::None, at, kOneReroll);
                ++m_at;
                m.rerollOffset = at;
                if (lower(peek()) == 'o') {
                    ++m_at;
                    m.rerollOnce = true;
                }
                skipBlanks();
                m.reroll = readCompare();
                // "r1" means the same as "r=1".
                if (m.reroll == Compare::None) m.reroll = Compare::Equal;
                m.rerollValue = expectNumber(m.rerollOnce ? "'ro'" : "'r'");
            } else if (c == '<' || c == '>' || c == '=') {
                onlyOnce(m.success != Compare::None, at, kOneSuccess);
                m.success = readCompare();
                m.successValue = expectNumber("'" + std::string(compareText(m.success)) + "'");
            } else {
                return;
            }
        }
    }

    void checkPool(const DicePool& pool) {
        const PoolModifiers& m = pool.modifiers;
        // No modifier was written, so there is nothing to check. Plain adv and dis leave here too,
        // as their keep was set without one.
        if (m_modifierAt == std::string_view::npos) return;
        // Has to come before the range checks, which compare faces as numbers.
        if (wordPool(pool, m_catalogue)) fail(m_modifierAt, kWordsModified, {{"kind", poolKindName(pool)}});
        const FaceRange range = faceRange(pool, m_catalogue);
        if (m.keepDrop) {
            const std::size_t at = m.keepDropOffset;
            const bool keep = m.keepDrop == 'k';
            // Keeping may take the whole pool, while dropping must leave a die: "4d6k4" is allowed
            // and "4d6d4" is not.
            if (m.keepDropCount < 1) fail(at, keep ? kKeepNone : kDropNone);
            if (keep && m.keepDropCount > pool.count)
                fail(at, kKeepsMore, {{"kept", std::to_string(m.keepDropCount)}, {"count", std::to_string(pool.count)}});
            if (!keep && m.keepDropCount >= pool.count)
                pool.count == 1 ? fail(at, kDropsOnly) : fail(at, kDropsAll, {{"count", std::to_string(pool.count)}});
        }
        // A threshold at or below the lowest face would explode every time: "2d6!>=1" is refused
        // and "2d6!>=2" is allowed. A threshold above the highest face is let through and simply
        // never met.
        if (m.explode && m.explodeThreshold && m.explodeAtLeast <= range.lowest)
            fail(m.explodeOffset, kExplodesAlways);
        // "ro" is exempt, since rerolling once comes to an end even when every face matches.
        if (m.reroll != Compare::None && !m.rerollOnce) {
            // The comparisons only grow or shrink with the face: both ends tell for all of them.
            const bool everyFace = holds(m.reroll, range.lowest, m.rerollValue) &&
                                   holds(m.reroll, range.highest, m.rerollValue) &&
                                   (m.reroll != Compare::Equal || range.lowest == range.highest);
            // On a d6 "r<=6" holds for both 1 and 6 and is refused, while "r<6" leaves the 6 to
            // stop on.
            if (everyFace) fail(m.rerollOffset, kRerollsAlways);
        }
    }

    std::string_view m_text;
    const DiceCatalogue& m_catalogue;
    // Filled in as reading goes on, so it is left incomplete after a failure; parseNotation then
    // returns the error in its place.
    ParsedNotation& m_out;
    // The byte offset of the next character to read, not a count of characters.
    std::size_t m_at = 0;
    // The first modifier of the pool being read, for the error that a word kind takes none.
    std::size_t m_modifierAt = std::string_view::npos;
};

}  // namespace

// Drops the spaces and keeps the capitals, so "Suit D4" is written "SuitD4", a form that readKind
// accepts in any case.
std::string kindNotationName(DiceKind kind) {
    std::string name;
    for (char c : kKindNames[static_cast<std::size_t>(kind)])
        if (c != ' ') name += c;
    return name;
}

// Expects the name in lower case, as the spellings are stored. Ambiguous first words and the "f"
// of Fudge dice count as taken too. readKind depends on names from files staying clear of the
// built-in ones.
bool notationNameTaken(std::string_view lowerName) {
    if (lowerName == "f") return true;
    const KindSpellings& spellings = kindSpellings();
    return std::any_of(spellings.accepted.begin(), spellings.accepted.end(), [&](const KindSpelling& s) { return s.text == lowerName; }) ||
           std::any_of(spellings.ambiguous.begin(), spellings.ambiguous.end(), [&](const auto& a) { return a.first == lowerName; });
}

std::variant<ParsedNotation, NotationError> parseNotation(std::string_view text, const DiceCatalogue& catalogue) {
    ParsedNotation parsed;
    // Tested before any reading. The limit also keeps offsets small enough for the 32-bit fields
    // of the nodes.
    if (text.size() > kMaxNotationBytes) return notationError(0, kTooLong);
    try {
        Parser(text, catalogue, parsed).run();
    } catch (const Failure& failure) {
        return failure.error;
    }
    return parsed;
}

// Cuts the text at each ';' outside a label, trims the parts and skips blank ones. "2d6 [a;b]; ;
// d8" gives "2d6 [a;b]" and "d8". The parts are views, so the text must outlive them.
std::vector<std::string_view> splitNotation(std::string_view text) {
    std::vector<std::string_view> parts;
    auto add = [&](std::string_view part) {
        while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
        while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
        if (!part.empty()) parts.push_back(part);
    };
    std::size_t start = 0;
    bool inLabel = false;
    bool inComment = false;  // a '[' there opens no label
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An unclosed '[' keeps the rest of the text, semicolons included, in one part, and
        // parsing that part then reports the missing ']'.
        if (text[i] == '[' && !inComment) inLabel = true;
        else if (text[i] == ']') inLabel = false;
        else if (text[i] == '#' && !inLabel) inComment = true;
        else if (text[i] == ';' && !inLabel) {
            add(text.substr(start, i - start));
            start = i + 1;
            // A ';' ends a comment as well, so the next part starts afresh and may have a label.
            inComment = false;
        }
    }
    // The last part has no ';' after it and is added here.
    add(text.substr(start));
    return parts;
}

}  // namespace plomvex
