#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/longest_lines.h"
#include "platform/shown_lines.h"

namespace plomvex {
namespace {

// The rows a list draws: given newest first, a line added later on top, empty lines kept in
// their rows, and nothing past the last.
TEST(ShownLines, RowsStayNewestFirstAsLinesComeAndGo) {
    ShownLines lines;
    EXPECT_EQ(shownLineCount(lines), 0u);
    EXPECT_EQ(shownLine(lines, 0), "");
    const std::vector<std::string> newestFirst = {"third", "", "first"};
    setShownLines(lines, newestFirst);
    addShownLine(lines, "fourth");
    const std::vector<std::string> expected = {"fourth", "third", "", "first"};
    ASSERT_EQ(shownLineCount(lines), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(shownLine(lines, row), expected[row]) << row;
    EXPECT_EQ(shownLine(lines, expected.size()), "");
    // A new history replaces the old one whole.
    setShownLines(lines, std::vector<std::string>{"only"});
    ASSERT_EQ(shownLineCount(lines), 1u);
    EXPECT_EQ(shownLine(lines, 0), "only");
}

// Measured by the units a Windows list counts, not by bytes: the Russian line is the longest in
// bytes but not in letters, and a line of four-byte characters counts two units each.
TEST(ShownLines, WidestCandidatesCountUtf16Units) {
    std::vector<std::string> newestFirst(kLinesMeasured + 10, "1");
    newestFirst[3] = "\xD0\x9A\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C";       // five letters, ten bytes
    newestFirst[5] = "abcdefgh";                                          // eight letters
    newestFirst[7] = "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2";  // three dice, six units
    ShownLines lines;
    setShownLines(lines, newestFirst);
    const std::vector<std::size_t> rows = widestCandidateRows(lines);
    ASSERT_EQ(rows.size(), kLinesMeasured);
    EXPECT_EQ(rows[0], 5u);
    EXPECT_EQ(rows[1], 7u);
    EXPECT_EQ(rows[2], 3u);
}

}  // namespace
}  // namespace plomvex
