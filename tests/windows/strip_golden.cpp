// The strip as the Win32 edge draws it, against the goldens the Linux build's strip is held to:
// the same scenes with the same patterned pictures, at the ratio of the screen Wine gives (96
// DPI: the ordinary goldens, Large and Huge dice; 144 DPI: the ratio 1.5 golden; 192 DPI: the
// ratio 2 golden). Pictures, markers and the pointer
// must match pixel for pixel everywhere; the labels are drawn by GDI here and by FreeType there,
// so in the rows the labels take a few of their lit pixels may differ (see kLabelSlack).
// Prints one line a scene; exits 1 when one does not match.
//   plomvex_strip_golden GOLDEN_FOLDER

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "app/strip.h"
#include "display/drawn_faces.h"
#include "app/window.h"
#include "media/decoders.h"
#include "platform/windows/win32_dpi.h"
#include "platform/windows/win32_pointer_device.h"
#include "platform/windows/win32_surface.h"
#include "platform/windows/win32_window_system.h"
#include "unit/platform_fakes.h"
#include "unit/pool_scene.h"
#include "display/pool_pictures.h"

namespace plomvex {
namespace {

// Differing pixels allowed in the label rows, as a share of the golden's lit pixels there: the
// same face at the same size, hinted by two rasterisers, may put a stem or a serif a pixel apart
// here and there, never a whole glyph; a label a pixel off its place, in another size or face,
// or missing differs in half its lit pixels or more. Wine's GDI draws exactly what FreeType draws
// on Linux (no pixel differs there); the slack is for Windows' own rasteriser.
constexpr double kLabelSlack = 0.10;

Picture patterned(int size, std::uint32_t colour) {
    Picture p;
    p.width = p.height = size;
    p.pixels.resize(static_cast<std::size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.pixels[static_cast<std::size_t>(y) * size + x] =
                x == y ? 0xFFFFFFFFu : (x == 0 || y == 0 ? 0xFF808080u : (0xFF000000u | colour));
    return p;
}

FrameSet frames(int count, std::uint32_t (*colour)(int), bool withDetails) {
    FrameSet set;
    set.width = set.height = 64;
    for (int f = 0; f < count; ++f) {
        Picture frame = patterned(64, colour(f));
        if (withDetails) {
            Picture large = patterned(128, colour(f));
            large.fingerprint = fingerprintOf(large);
            frame.detail = std::make_shared<const Picture>(std::move(large));
        }
        set.frames.push_back(std::move(frame));
    }
    return set;
}

Picture pointerSprite(int size, int step) {
    Picture p;
    p.width = p.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) p.pixels.push_back(x > y ? 0u : argb(static_cast<std::uint32_t>(255 - x * step), 255, 200, 0));
    p.fingerprint = fingerprintOf(p);
    return p;
}

std::uint32_t faceColour(int f) { return 0x2040u + static_cast<std::uint32_t>(f) * 0x030200u; }
std::uint32_t shakerColour(int f) { return 0x600000u + static_cast<std::uint32_t>(f) * 0x001810u; }

// A marker whose alpha steps down from its solid corner, and which has no large form.
Picture holdMarker() {
    Picture p;
    p.width = p.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool corner = x >= 50 && y < 14;
            const bool edge = x < 3 || y < 3 || x > 60 || y > 60;
            p.pixels.push_back(corner ? argb(255, 20, 20, 30) : edge ? argb(static_cast<std::uint32_t>(160 + x), 255, 184, 28) : 0u);
        }
    return p;
}

struct Scene {
    const char* golden;
    int countIndex;
    RollResults results;
    Point pointer;
    bool withDetails;
    DiceSize size = DiceSize::Normal;
    std::array<bool, 10> held = {};
    // A typed roll's dice instead (tests/unit/pool_scene.h), at this geometry, when columns > 0.
    int poolColumns = 0;
    int poolRows = 1;
    int extraD4 = 0;
    int notShown = 0;
};

int compare(const std::string& folder, const Scene& scene) {
    Win32WindowSystem windows(GetModuleHandleW(nullptr));
    Win32Surface surface(windows);
    Win32PointerDevice device(windows, surface);
    Mouse mouse(device);
    Media media;
    testing::FakeSound sound;
    testing::MemoryFiles files;
    RandomEngine random{1};
    testing::FakeMessages messages;
    testing::FakeHistoryWindow history;
    testing::FakeHost host;
    Platform platform{windows, surface, mouse, media, sound, files, random, messages, history, host};
    Program program;
    buildDiceCatalogue(program.catalogue);
    program.settings.countIndex = scene.countIndex;
    program.options.size = scene.size;
    program.geometry = StripGeometry(scene.size);
    openMainWindow(program, platform);
    media.sprites.createBlank(kDieBox, program.geometry.dieSide(), program.geometry.dieSide());
    Picture pointer = pointerSprite(24, 10);
    if (scene.withDetails) pointer.detail = std::make_shared<const Picture>(pointerSprite(48, 5));
    media.sprites.put(kCursorSprite, std::move(pointer));
    media.sprites.put(kHoldSprite, holdMarker());
    program.holds.held = scene.held;
    media.detailed = scene.withDetails;
    media.images.put(kFaceImage, frames(81, faceColour, scene.withDetails));
    media.images.put(kShakerImage, frames(9, shakerColour, scene.withDetails));
    program.rollResults = scene.results;
    program.pointerX = scene.pointer.x;
    program.pointerY = scene.pointer.y;
    if (scene.poolColumns > 0) {
        loadPoolPictures(media, files);
        media.images.put(kFirstSheetImage + static_cast<int>(FaceSheet::Tens), frames(10, testing::tensColour, false));
        media.images.put(kFirstSheetImage + static_cast<int>(FaceSheet::D10), frames(10, testing::d10Colour, false));
        // Read, as far as the strip knows: the d4 and dF sheets are not there, and those dice are drawn.
        media.sheetsRead = 0xF;
        program.typed = TypedRoll{"mixed", "", testing::mixedPool(scene.extraD4, scene.notShown), std::nullopt, "", ""};
        program.geometry = StripGeometry(DiceSize::Normal, scene.poolColumns, scene.poolRows);
        openDiceScreen(surface, program.geometry);
    }
    updateDiceStrip(program, platform);
    drawDiceStrip(program, platform);
    const Picture shown = surface.backBuffer();

    std::ifstream in(folder + "/" + scene.golden, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto golden = decodePng(bytes);
    if (!golden) {
        std::printf("%s: cannot read the golden\n", scene.golden);
        return 1;
    }
    const Picture& g = golden->picture;
    if (g.width != shown.width || g.height != shown.height) {
        std::printf("%s: %dx%d drawn, the golden is %dx%d\n", scene.golden, shown.width, shown.height, g.width, g.height);
        return 1;
    }
    const double ratio = surface.pixelRatio();
    // The rows the labels take: from their top to the strip's foot.
    const int labelTop = static_cast<int>(std::floor(program.geometry.labelTop() * ratio));
    int outside = 0, inside = 0, lit = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const bool differs = ((g.at(x, y) ^ shown.at(x, y)) & 0xFFFFFF) != 0;
            if (y < labelTop) {
                outside += differs;
            } else {
                lit += (g.at(x, y) & 0xFFFFFF) != 0;
                inside += differs;
            }
        }
    const int allowed = static_cast<int>(lit * kLabelSlack);
    std::printf("%s at ratio %g: %d pixels differ above the labels, %d in the label rows (%d allowed of %d lit)\n",
                scene.golden, ratio, outside, inside, allowed, lit);
    return outside == 0 && inside <= allowed ? 0 : 1;
}

// The faces the program draws, with GDI's glyphs, against the goldens the Qt edge's glyphs are
// held to: the bodies pixel for pixel, the labels within the slack.
int compareDrawnFaces(const std::string& folder) {
    const struct {
        BodyShape shape;
        const char* label;
        int sidePx;
        const char* golden;
    } faces[] = {
        {BodyShape::D12, "1000", 64, "drawn_font_d12_1000_64.png"},
        {BodyShape::Card, "yes, and", 96, "drawn_font_card_yes_and_96.png"},
        {BodyShape::D10, "\u2212", 64, "drawn_font_d10_minus_64.png"},
        {BodyShape::Coin, "\u0412\u043e\u0437\u0434\u0443\u0445", 160, "drawn_font_coin_air_160.png"},
    };
    Win32WindowSystem windows(GetModuleHandleW(nullptr));
    Win32Surface surface(windows);
    GlyphPainter* glyphs = surface.glyphPainter();
    if (!glyphs) {
        std::puts("drawn faces: the surface gives no glyphs");
        return 1;
    }
    DrawnFaces drawn;
    int failed = 0;
    for (const auto& f : faces) {
        const Picture& shown = drawn.at(*glyphs, f.shape, f.label, f.sidePx);
        const Picture bare = drawFace(f.shape, "", f.sidePx, {});
        std::ifstream in(folder + "/" + f.golden, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto golden = decodePng(bytes);
        if (!golden || golden->picture.width != shown.width || golden->picture.height != shown.height) {
            std::printf("%s: cannot read the golden, or another size\n", f.golden);
            failed = 1;
            continue;
        }
        const Picture& g = golden->picture;
        int onBody = 0, inLabel = 0, label = 0;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const bool differs = ((g.at(x, y) ^ shown.at(x, y)) & 0xFFFFFF) != 0;
                const bool labelled = ((g.at(x, y) ^ bare.at(x, y)) & 0xFFFFFF) != 0 || ((shown.at(x, y) ^ bare.at(x, y)) & 0xFFFFFF) != 0;
                label += labelled;
                if (labelled) {
                    inLabel += differs;
                } else {
                    onBody += differs;
                }
            }
        const int allowed = static_cast<int>(label * kLabelSlack);
        std::printf("%s: %d pixels differ on the body, %d in the label (%d allowed of %d)\n", f.golden, onBody, inLabel, allowed, label);
        if (onBody != 0 || inLabel > allowed || label == 0) failed = 1;
    }
    return failed;
}

}  // namespace
}  // namespace plomvex

int wmain(int count, wchar_t** words) {
    using namespace plomvex;
    if (count < 2) {
        std::fputs("usage: plomvex_strip_golden GOLDEN_FOLDER\n", stderr);
        return 2;
    }
    const std::string folder = fromWide(words[1]);
    const Scene ordinary[] = {
        {"strip_one_die.png", 0, {74}, {0, 0}, false},
        {"strip_ten_dice.png", 9, {0, 6, 7, 47, 52, 58, 63, 70, 76, 80}, {300, 40}, false},
        // Huge: the large frames pixel for pixel, the held marker without one doubled, the
        // labels twice as tall.
        {"strip_huge.png", 2, {74, 6, 47}, {240, 100}, true, DiceSize::Huge, {false, false, true}},
        // Large: one and a half picture pixels to a strip pixel, smoothly from the large frames.
        {"strip_large.png", 2, {74, 6, 47}, {180, 75}, true, DiceSize::Large, {false, false, true}},
        // A typed roll's dice in one row, and in two with the count of those left out.
        {"strip_pool.png", 9, {}, {700, 90}, false, DiceSize::Normal, {}, 10, 1},
        {"strip_pool_rows.png", 9, {}, {120, 150}, false, DiceSize::Normal, {}, 6, 2, 4, 3},
    };
    // A long Cyrillic label, a short one and one of the pointer's size, the pointer over the second die.
    const Scene dense[] = {{"strip_ratio_2.png", 2, {74, 6, 47}, {120, 50}, true}};
    const Scene oneAndAHalf[] = {{"strip_ratio_1.5.png", 2, {74, 6, 47}, {120, 50}, true}};
    const UINT dpi = windowDpi(nullptr);
    std::span<const Scene> scenes;
    if (dpi == kOrdinaryDpi) scenes = ordinary;
    if (dpi == 2 * kOrdinaryDpi) scenes = dense;
    if (dpi == 3 * kOrdinaryDpi / 2) scenes = oneAndAHalf;
    if (scenes.empty()) {
        std::printf("no golden for %u DPI\n", dpi);
        return 1;
    }
    int failed = 0;
    for (const Scene& s : scenes) failed |= compare(folder, s);
    if (dpi == kOrdinaryDpi) failed |= compareDrawnFaces(folder);
    return failed;
}
