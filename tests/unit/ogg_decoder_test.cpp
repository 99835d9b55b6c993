#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "media/decoders.h"
#include "unit/sample_files.h"

namespace plomvex {
namespace {

using samples::Bytes;
using samples::writeOgg;

TEST(OggDecoder, DecodesWholeSoundWithItsLayout) {
    struct Case {
        int channels;
        int rate;
        int frames;
    } cases[] = {{1, 8000, 800}, {2, 22050, 5000}, {2, 44100, 44100}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(testing::Message() << tc.channels << " channels at " << tc.rate);
        const auto pcm = decodeOgg(writeOgg(tc.channels, tc.rate, tc.frames));
        ASSERT_TRUE(pcm.has_value());
        EXPECT_EQ(pcm->channels, tc.channels);
        EXPECT_EQ(pcm->rate, tc.rate);
        EXPECT_EQ(pcm->samples.size() % tc.channels, 0u);
        EXPECT_EQ(static_cast<int>(pcm->frameCount()), tc.frames);
        // The written sine peaks at half scale; lossy coding moves it a little, not by half.
        int peak = 0;
        for (const auto s : pcm->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 12000);
        EXPECT_LT(peak, 20000);
        // What start-up reads of it before the samples are decoded.
        const auto shape = oggShape(writeOgg(tc.channels, tc.rate, tc.frames));
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->channels, tc.channels);
        EXPECT_EQ(shape->rate, tc.rate);
    }
}

// The budget holds by the stream's own word and while decoding, and by the file's size alone.
TEST(OggDecoder, ASoundPastItsBudgetIsRefused) {
    const Bytes sound = writeOgg(2, 8000, 4000);  // 16000 bytes of samples
    ASSERT_TRUE(decodeOgg(sound).has_value());
    EXPECT_TRUE(decodeOgg(sound, 16000).has_value());
    EXPECT_FALSE(decodeOgg(sound, 15998).has_value());
    EXPECT_TRUE(soundWithinBudget(sound, 16000));
    EXPECT_FALSE(soundWithinBudget(sound, 15998));
    EXPECT_FALSE(soundWithinBudget(sound, sound.size() - 1));
    // What is no Vorbis stream is left to the decoder to refuse.
    EXPECT_TRUE(soundWithinBudget(Bytes(100, 0x42), 1000));
}

TEST(OggDecoder, RejectsWhatIsNotAVorbisStream) {
    const Bytes good = writeOgg(1, 8000, 800);
    ASSERT_TRUE(decodeOgg(good).has_value());
    Bytes scrambled = good;
    for (std::size_t i = 0; i < 64; ++i) scrambled[i] ^= 0x55;
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the headers", Bytes(good.begin(), good.begin() + 100)},
        {"scrambled start", scrambled},
        {"not Ogg", Bytes(1000, 0x42)},
    };
    for (const auto& tc : cases) {
        EXPECT_FALSE(decodeOgg(tc.bytes).has_value()) << tc.name;
        // Refused by its headers already, as start-up reads them, so that start-up names the file.
        EXPECT_FALSE(oggShape(tc.bytes).has_value()) << tc.name;
    }
}

}  // namespace
}  // namespace plomvex
