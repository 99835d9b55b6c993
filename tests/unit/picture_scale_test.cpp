#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/picture_scale.h"

namespace plomvex {
namespace {

Picture picture(int w, int h, std::vector<std::uint32_t> pixels) {
    Picture p;
    p.width = w;
    p.height = h;
    p.pixels = std::move(pixels);
    p.fingerprint = fingerprintOf(p);
    return p;
}

constexpr std::uint32_t grey(std::uint32_t v) { return argb(255, v, v, v); }

struct ScaleCase {
    std::string name;
    bool smooth;
    Picture source;
    int width, height;
    std::vector<std::uint32_t> expected;
};

class PictureScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, GivesExactPixels) {
    const ScaleCase& c = GetParam();
    const Picture out = c.smooth ? scaleSmoothly(c.source, c.width, c.height) : scaleNearest(c.source, c.width, c.height);
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    EXPECT_EQ(out.pixels, c.expected);
    // A scaled picture is finished: the drawing list tells it by its fingerprint.
    EXPECT_EQ(out.fingerprint, fingerprintOf(out));
}

const Picture kMixed = picture(3, 2, {0xFF102030, 0x80FF0000, 0x00000000, 0x01020304, 0xFFFFFFFF, 0x7F00FF00});

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureScale,
    testing::Values(
        // Equal sizes copy every pixel, translucent and clear ones too.
        ScaleCase{"SmoothAtOwnSizeIsIdentity", true, kMixed, 3, 2, kMixed.pixels},
        ScaleCase{"NearestAtOwnSizeIsIdentity", false, kMixed, 3, 2, kMixed.pixels},
        // Corners keep their pixels, edges blend two, the centre all four.
        ScaleCase{"SmoothTwoByTwoToThreeByThree", true, picture(2, 2, {grey(0), grey(200), grey(100), grey(40)}), 3, 3,
                  {grey(0), grey(100), grey(200), grey(50), grey(85), grey(120), grey(100), grey(70), grey(40)}},
        ScaleCase{"NearestTwoByTwoToThreeByThree", false, picture(2, 2, {grey(0), grey(200), grey(100), grey(40)}), 3, 3,
                  {grey(0), grey(200), grey(200), grey(100), grey(40), grey(40), grey(100), grey(40), grey(40)}},
        // Twice the size, as the large pictures are drawn at four device pixels to one.
        ScaleCase{"SmoothDoubles", true, picture(2, 1, {grey(0), grey(200)}), 4, 1, {grey(0), grey(50), grey(150), grey(200)}},
        ScaleCase{"NearestDoubles", false, picture(2, 1, {grey(0), grey(200)}), 4, 1, {grey(0), grey(0), grey(200), grey(200)}},
        // Shrinking takes the mean of the area covered, parts of pixels by their share.
        ScaleCase{"SmoothHalvesByArea", true, picture(4, 1, {grey(0), grey(100), grey(200), grey(250)}), 2, 1,
                  {grey(50), grey(225)}},
        ScaleCase{"SmoothThreeToTwoByArea", true, picture(3, 1, {grey(0), grey(90), grey(180)}), 2, 1, {grey(30), grey(150)}},
        // Next to a clear pixel, an opaque red keeps its colour and only loses opacity; in
        // straight alpha it would turn a darker red.
        ScaleCase{"ClearNeighbourDoesNotDarkenGrowing", true, picture(2, 1, {0xFFFF0000, 0x00000000}), 3, 1,
                  {0xFFFF0000, 0x80FF0000, 0x00000000}},
        ScaleCase{"ClearNeighbourDoesNotDarkenShrinking", true, picture(2, 1, {0xFF00C040, 0x00FFFFFF}), 1, 1, {0x8000C040}},
        // A half-clear pixel weighs half as much as an opaque one in the colour.
        ScaleCase{"TranslucentWeighsByAlpha", true, picture(2, 1, {0xFFFF0000, 0x800000FF}), 1, 1, {0xC0AA0055}}),
    [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(PictureScaleEdges, EmptySourceOrSizeGivesEmptyPicture) {
    const Picture one = picture(1, 1, {grey(7)});
    for (const auto& [source, w, h] : {std::tuple{Picture{}, 2, 2}, std::tuple{one, 0, 3}, std::tuple{one, 3, 0}}) {
        EXPECT_TRUE(scaleSmoothly(source, w, h).pixels.empty());
        EXPECT_TRUE(scaleNearest(source, w, h).pixels.empty());
    }
}

}  // namespace
}  // namespace plomvex
