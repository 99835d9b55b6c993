/*
 * Checks how body shapes are drawn with fitted labels, and how names, side counts and symbols are
 * turned into shapes and marks. A block font stands in for the real text painter, so the expected
 * pixels depend on no installed font; runOf hands it to drawFace and layoutLabel by reference, and
 * its run count then shows how much text was requested. Finished pictures are compared with PNG
 * goldens, or with the same body drawn without a label, so that whatever differs must be text. The
 * remaining tests compare layouts, shapes and marks with fixed expectations.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "media/decoders.h"
#include "media/drawn_face.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

// A font of blocks: each character a cell 0.6 of the height wide, digits, signs and a few
// letters in a 3 x 5 grid and anything else a hollow box, drawn white on black as the labels'
// painter draws them. Runs are counted so a test can see what was asked of the font.
struct BlockFont {
    // Goes up once per call to the font, so it counts trial runs made while fitting as well as the
    // ones drawn.
    int runs = 0;

    // Five strings from top to bottom, three columns each, '#' for ink. The fallback box has the
    // same pattern as '0', so a picture can't tell an unlisted character from a zero.
    static std::array<const char*, 5> rows(std::uint32_t c) {
        switch (c) {
            case '0': return {"###", "#.#", "#.#", "#.#", "###"};
            case '1': return {".#.", "##.", ".#.", ".#.", "###"};
            case '2': return {"###", "..#", "###", "#..", "###"};
            case '4': return {"#.#", "#.#", "###", "..#", "..#"};
            case '7': return {"###", "..#", ".#.", ".#.", ".#."};
            case '8': return {"###", "#.#", "###", "#.#", "###"};
            case '+': return {"...", ".#.", "###", ".#.", "..."};
            case '-': return {"...", "...", "###", "...", "..."};
            case 'S': return {"###", "#..", "###", "..#", "###"};
            case 'A': return {".#.", "#.#", "###", "#.#", "#.#"};
            case ' ': return {"...", "...", "...", "...", "..."};
            default: return {"###", "#.#", "#.#", "#.#", "###"};
        }
    }

    // Every measure derives from the height by whole-number division. At 10 pixels "20" gives
    // 6-pixel cells and a 12 x 10 picture; each glyph is 4 x 6, set 1 from the left of its cell
    // and 2 from the top. The 3 x 5 grid is stretched to that, so grid row 0 covers two pixel rows
    // and the others one each.
    Picture operator()(std::string_view utf8, int pixels) {
        ++runs;
        std::vector<std::uint32_t> characters;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so each character
        // counts once by its lead byte. Non-ASCII ones all become 0xFFFF, which no case matches,
        // and get the box.
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
                characters.push_back(static_cast<unsigned char>(utf8[i]) < 0x80 ? utf8[i] : 0xFFFF);
        // The lower bounds of 1 here and below keep the picture at least 1 x 1 for empty text or a
        // height of zero. At such heights glyphH is 0, so the loops that divide by it never run.
        const int cell = std::max(1, static_cast<int>(std::lround(pixels * 0.6)));
        Picture p;
        p.width = std::max(1, cell * static_cast<int>(characters.size()));
        p.height = std::max(1, pixels);
        p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0xFF000000u);
        const int top = pixels / 5, glyphH = pixels * 3 / 5;
        const int left = cell / 6, glyphW = cell * 2 / 3;
        for (std::size_t n = 0; n < characters.size(); ++n) {
            const auto grid = rows(characters[n]);
            for (int y = 0; y < glyphH; ++y)
                for (int x = 0; x < glyphW; ++x)
                    if (grid[static_cast<std::size_t>(y * 5 / glyphH)][x * 3 / glyphW] == '#')
                        p.pixels[static_cast<std::size_t>(top + y) * p.width + static_cast<int>(n) * cell + left + x] = 0xFFFFFFFFu;
        }
        return p;
    }
};

// Captured by reference so that runs adds up in the caller's font, which must therefore outlive
// the returned TextRun.
TextRun runOf(BlockFont& font) {
    return [&font](std::string_view utf8, int pixels) { return font(utf8, pixels); };
}

// A file that can't be opened yields no bytes rather than an error, so an absent golden shows up
// in the decode result.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only red, green and blue are stored; the alpha byte is dropped, which is why expectGolden fills
// it in before comparing.
void writeRgbPng(const std::filesystem::path& path, const Picture& picture) {
    samples::PngSample png;
    png.width = picture.width;
    png.height = picture.height;
    for (int y = 0; y < picture.height; ++y) {
        samples::Bytes row;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.at(x, y);
            row.insert(row.end(), {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)});
        }
        png.rows.push_back(row);
    }
    const samples::Bytes bytes = samples::writePng(png);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pixel for pixel against tests/data; PLOMVEX_UPDATE_GOLDENS=1 writes them anew.
void expectGolden(const Picture& actual, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(PLOMVEX_TEST_DATA) / name;
    const char* update = std::getenv("PLOMVEX_UPDATE_GOLDENS");
    // An update run goes on to read the new file back and compare it, so it also checks the round
    // trip through the PNG writer and decoder.
    if (update && std::string(update) == "1") writeRgbPng(path, actual);
    const auto golden = decodePng(readBytes(path));
    // A failed ASSERT returns from this helper only, so the caller's loop still goes on to its
    // remaining goldens.
    ASSERT_TRUE(golden.has_value()) << "missing " << path;
    ASSERT_EQ(golden->picture.width, actual.width) << name;
    ASSERT_EQ(golden->picture.height, actual.height) << name;
    int differing = 0;
    // The golden is forced opaque but the drawn picture isn't, so a drawn pixel with any alpha but
    // 255 counts as differing.
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if ((golden->picture.pixels[i] | 0xFF000000u) != actual.pixels[i]) ++differing;
    EXPECT_EQ(differing, 0) << name << ": " << differing << " pixels differ";
}

TEST(DrawnFace, MatchesItsGoldenAtEachShapeAndSize) {
    const struct {
        BodyShape shape;
        const char* label;
        int sidePx;
        const char* golden;
    } cases[] = {
        {BodyShape::D20, "20", 64, "drawn_d20_20_64.png"},
        {BodyShape::D12, "1000", 64, "drawn_d12_1000_64.png"},
        {BodyShape::D6, "SAS", 96, "drawn_d6_sas_96.png"},
        {BodyShape::Card, "S S A A", 64, "drawn_card_two_lines_64.png"},
        {BodyShape::Coin, "7", 37, "drawn_coin_7_37.png"},
        {BodyShape::Token, "+", 128, "drawn_token_plus_128.png"},
        {BodyShape::D4, "4", 48, "drawn_d4_4_48.png"},
        {BodyShape::D10, "10", 80, "drawn_d10_10_80.png"},
        {BodyShape::D8, "", 64, "drawn_d8_bare_64.png"},
    };
    for (const auto& c : cases) {
        BlockFont font;
        expectGolden(drawFace(c.shape, c.label, c.sidePx, runOf(font)), c.golden);
    }
}

constexpr BodyShape kShapes[] = {BodyShape::D4,  BodyShape::D6,  BodyShape::D8,   BodyShape::D10,  BodyShape::D12,
                                 BodyShape::D20, BodyShape::Coin, BodyShape::Card, BodyShape::Token};

// Shared edges count as inside. Right and bottom are exclusive, as the pixel loops below treat
// them.
bool inside(Box inner, Box outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// The longest numbers and labels, at sizes from a small screen's to a 2x screen's Huge: the
// text lands only on the body's own face, and the face it is given lies wholly on the body.
TEST(DrawnFace, TheLabelNeverLeavesTheBody) {
    const char* labels[] = {"1000", "999", "Wunderkammer", "yes, and then some", "Воздух"};
    for (BodyShape shape : kShapes) {
        for (int side : {24, 37, 64, 100, 256}) {
            BlockFont font;
            // The reference for this shape and size: drawn without a label, so any pixel that
            // differs from it later was put there by text.
            const Picture bare = drawFace(shape, "", side, runOf(font));
            const LabelLayout any = layoutLabel(shape, "1", side, runOf(font));
            ASSERT_FALSE(any.room.empty());
            // Opaque black is taken as the ground around the body, so no pixel of the room may
            // have that colour.
            for (int y = any.room.top; y < any.room.bottom; ++y)
                for (int x = any.room.left; x < any.room.right; ++x)
                    ASSERT_NE(bare.at(x, y), 0xFF000000u) << "room off the body, shape " << int(shape) << " at " << side;
            for (const char* label : labels) {
                SCOPED_TRACE(std::string(label) + " on shape " + std::to_string(int(shape)) + " at " + std::to_string(side));
                const LabelLayout layout = layoutLabel(shape, label, side, runOf(font));
                EXPECT_TRUE(inside(layout.ink, layout.room));
                const Picture face = drawFace(shape, label, side, runOf(font));
                ASSERT_EQ(face.pixels.size(), bare.pixels.size());
                bool marked = false;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x) {
                        if (face.at(x, y) == bare.at(x, y)) continue;
                        marked = true;
                        // Tested against the room of this label's own layout, not the one found
                        // for "1" above.
                        ASSERT_TRUE(x >= layout.room.left && x < layout.room.right && y >= layout.room.top && y < layout.room.bottom)
                            << "text at " << x << "," << y;
                    }
                // Without this, a face that drew no text at all would pass the check on stray
                // pixels.
                EXPECT_TRUE(marked) << "no text drawn";
            }
        }
    }
}

// Sizes from nothing to the smallest that has room, and labels as long as a kind's file: no
// fault, nothing off the room, and a label past any face's reach cut short.
TEST(DrawnFace, TinyFacesAndEndlessLabels) {
    const std::string endless(10000, 'W');
    for (BodyShape shape : kShapes) {
        for (int side : {-1, 0, 1, 2, 5, 9, kMaxDrawnFacePx + 1}) {
            BlockFont font;
            const Picture face = drawFace(shape, "1000", side, runOf(font));
            // Sizes below 1 or above the limit must give an empty picture, with width 0 and no
            // pixels, instead of a clamped one.
            EXPECT_EQ(face.width, side > 0 && side <= kMaxDrawnFacePx ? side : 0) << side;
            EXPECT_EQ(face.pixels.size(), static_cast<std::size_t>(face.width) * face.width);
            const LabelLayout layout = layoutLabel(shape, "1000", side, runOf(font));
            // Empty ink is accepted because the smallest faces may have no place for text.
            EXPECT_TRUE(layout.ink.empty() || inside(layout.ink, layout.room)) << side;
        }
        BlockFont font;
        const LabelLayout layout = layoutLabel(shape, endless, 64, runOf(font));
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0], std::string(47, 'W') + "\u2026");
        EXPECT_TRUE(inside(layout.ink, layout.room));
        // The font is new for this layout, so the count is its alone. Trying 10000 characters one
        // length after another would go far past the bound.
        EXPECT_LT(font.runs, 40);
    }
    // Cut at a character, never inside one.
    std::string cyrillic;
    for (int i = 0; i < 60; ++i) cyrillic += "\u0416";
    BlockFont font;
    // 47 letters of two bytes each and a three-byte ellipsis make 97 bytes. A cut after 47 bytes
    // would have split the 24th letter.
    EXPECT_EQ(layoutLabel(BodyShape::Card, cyrillic, 64, runOf(font)).lines[0].size(), 47 * 2 + 3);
}

// A d1000's largest number is read whole on every body at the strip's size, and shrinks only as
// far as it must; a long label takes two lines when that reads larger.
TEST(DrawnFace, LabelsShrinkToFitAndBreakAtASpace) {
    for (BodyShape shape : kShapes) {
        BlockFont font;
        SCOPED_TRACE(int(shape));
        const LabelLayout thousand = layoutLabel(shape, "1000", 64, runOf(font));
        const LabelLayout seven = layoutLabel(shape, "7", 64, runOf(font));
        ASSERT_EQ(thousand.lines, std::vector<std::string>{"1000"});
        EXPECT_TRUE(thousand.whole) << "cut at the room";
        EXPECT_GE(thousand.pixels, 7);
        EXPECT_LT(thousand.pixels, seven.pixels);
        // Twice the device pixels, twice the text: drawn at the size, not scaled.
        const LabelLayout large = layoutLabel(shape, "1000", 128, runOf(font));
        // The allowance of 2 leaves space for rounding: if the text is 9 pixels high at 64, it
        // must be at least 16 at 128.
        EXPECT_GE(large.pixels, 2 * thousand.pixels - 2);
    }
    BlockFont font;
    const LabelLayout card = layoutLabel(BodyShape::Card, "yes and then some", 64, runOf(font));
    // This break leaves lines of 7 and 9 characters. Breaking after "yes" or "then" would leave
    // one of 13 or 12, which would have to be drawn smaller.
    EXPECT_EQ(card.lines, (std::vector<std::string>{"yes and", "then some"}));
    const LabelLayout word = layoutLabel(BodyShape::Card, "Wunderkammer", 64, runOf(font));
    EXPECT_EQ(word.lines, std::vector<std::string>{"Wunderkammer"});
    // Even broken at its only space this leaves 40 characters a line, and the layout must admit
    // that the text isn't whole.
    EXPECT_EQ(layoutLabel(BodyShape::D6, std::string(40, 'A') + " " + std::string(40, 'A'), 64, runOf(font)).whole, false);
}

TEST(DrawnFace, ShapesByNameAndNumberedDiceByTheirSides) {
    const struct {
        const char* name;
        std::optional<BodyShape> shape;
    } names[] = {{"d4", BodyShape::D4},      {"D20", BodyShape::D20}, {"Coin", BodyShape::Coin}, {"token", BodyShape::Token},
                 {"card", BodyShape::Card},  {"d7", std::nullopt},    {"", std::nullopt},        {"d6 ", std::nullopt}};
    // Capitals make no difference in the names tried, but the match is otherwise exact: the
    // trailing space in "d6 " makes it unknown.
    for (const auto& c : names) EXPECT_EQ(bodyShapeNamed(c.name), c.shape) << c.name;
    // A count between two bodies takes the next larger one, as 7 takes the D8 and 13 the D20,
    // while 100 and 1000 go to the D12.
    const struct {
        int sides;
        BodyShape shape;
    } sides[] = {{1, BodyShape::Coin}, {2, BodyShape::Coin}, {3, BodyShape::D4},   {5, BodyShape::D6}, {7, BodyShape::D8},
                 {9, BodyShape::D10},  {11, BodyShape::D12}, {13, BodyShape::D20}, {20, BodyShape::D20}, {100, BodyShape::D12},
                 {1000, BodyShape::D12}};
    for (const auto& c : sides) EXPECT_EQ(bodyForSides(c.sides), c.shape) << c.sides;
}

TEST(DrawnFace, SymbolsMarkedByTheirShortestDistinctStart) {
    // Marks are kept distinct within this whole list, not just among the symbols rolled: Success
    // is "Su" even without Strain beside it, because both start with S, while Advantage needs only
    // "A".
    const std::vector<std::string> narrative = {"Success", "Advantage", "Failure", "Threat", "Strain"};
    const struct {
        std::vector<std::string> symbols;
        const char* label;
    } cases[] = {
        {{"Advantage"}, "A"},
        {{"Success", "Advantage"}, "Su A"},
        {{"Success", "Success"}, "Su Su"},
        {{"Threat", "Strain"}, "T St"},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(marksLabel(c.symbols, narrative), c.label);
    // By characters, not bytes: Cyrillic starts are whole letters.
    const std::vector<std::string> cyrillic = {"Успех", "Угроза"};
    // Both words start with the same letter, and their second letters already differ in the first
    // byte. A start chosen by bytes would end after three, halfway through a letter.
    EXPECT_EQ(marksLabel(std::vector<std::string>{"Успех"}, cyrillic), "Ус");
    // A symbol that is the start of another is marked in full.
    const std::vector<std::string> nested = {"Win", "Wins"};
    EXPECT_EQ(marksLabel(std::vector<std::string>{"Win", "Wins"}, nested), "Win Wins");
}

}  // namespace
}  // namespace plomvex
