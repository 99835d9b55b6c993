#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/longest_lines.h"

namespace plomvex {
namespace {

// The lines a list measures for its width: every line of a short list, and of a long one the
// longest, wherever they stand.
TEST(LongestLines, AShortListIsMeasuredWholeALongOneAtItsLongest) {
    EXPECT_TRUE(longestLines({}).empty());
    const std::vector<std::size_t> few = {5, 1, 9};
    std::vector<std::size_t> all = longestLines(few);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::size_t>{0, 1, 2}));

    // Ten thousand short lines and, scattered among them, as many long ones as are measured.
    std::vector<std::size_t> lengths(10000, 30);
    for (std::size_t k = 0; k < kLinesMeasured; ++k) lengths[(k * 7919 + 13) % lengths.size()] = 40 + k % 3;
    // The very widest, the last line of all.
    lengths.back() = 90;
    const std::vector<std::size_t> found = longestLines(lengths);
    EXPECT_EQ(found.size(), kLinesMeasured);
    EXPECT_TRUE(std::find(found.begin(), found.end(), lengths.size() - 1) != found.end());
    for (const std::size_t at : found) EXPECT_GE(lengths[at], 40u) << at;
}

}  // namespace
}  // namespace plomvex
