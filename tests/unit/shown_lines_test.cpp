#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/longest_lines.h"
#include "platform/shown_lines.h"

namespace plomvex {
namespace {

ShownLines linesOf(const std::vector<std::string>& oldestFirst) {
    ShownLines lines;
    for (const std::string& line : oldestFirst) addLine(lines, line);
    return lines;
}

// The rows a list draws: read oldest first, shown newest first, a line added later on top, empty
// lines kept in their rows, and nothing past the last, whichever way it is asked.
TEST(ShownLines, RowsStayNewestFirstAsLinesComeAndGo) {
    ShownLines lines;
    EXPECT_EQ(shownLineCount(lines), 0u);
    EXPECT_EQ(shownLine(lines, 0), "");
    EXPECT_EQ(lineAt(lines, 0), "");
    lines = linesOf({"first", "", "third"});
    addShownLine(lines, "fourth");
    const std::vector<std::string> expected = {"fourth", "third", "", "first"};
    ASSERT_EQ(shownLineCount(lines), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(shownLine(lines, row), expected[row]) << row;
        EXPECT_EQ(lineAt(lines, expected.size() - 1 - row), expected[row]) << row;
    }
    EXPECT_EQ(shownLine(lines, expected.size()), "");
    EXPECT_EQ(lineAt(lines, expected.size()), "");
}

// Measured by the units a Windows list counts, not by bytes: the Russian line is the longest in
// bytes but not in letters, and a line of four-byte characters counts two units each.
TEST(ShownLines, WidestCandidatesCountUtf16Units) {
    std::vector<std::string> newestFirst(kLinesMeasured + 10, "1");
    newestFirst[3] = "\xD0\x9A\xD0\xBE\xD1\x81\xD1\x82\xD1\x8C";       // five letters, ten bytes
    newestFirst[5] = "abcdefgh";                                          // eight letters
    newestFirst[7] = "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2";  // three dice, six units
    const ShownLines lines = linesOf({newestFirst.rbegin(), newestFirst.rend()});
    const std::vector<std::size_t> rows = widestCandidateRows(lines);
    ASSERT_EQ(rows.size(), kLinesMeasured);
    EXPECT_EQ(rows[0], 5u);
    EXPECT_EQ(rows[1], 7u);
    EXPECT_EQ(rows[2], 3u);
}

}  // namespace
}  // namespace plomvex
