/*
 * Checks the table that buildDiceCatalogue fills, and which integers DiceKind::of turns into a
 * kind. The catalogue tests each build their own table through built(), so they share no state and
 * run in any order. Faces are numbered in one run across the kinds, so the range and label tests
 * depend on the same numbering.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dice/catalogue.h"
#include "platform/platform.h"

namespace plomvex {
namespace {

DiceCatalogue built() {
    DiceCatalogue c;
    buildDiceCatalogue(c);
    return c;
}

TEST(Catalogue, RangesCoverEveryFaceOnceInKindOrder) {
    const auto c = built();
    // Both ends are inclusive and each range starts one past the last: kind 4 holds 28 to 47,
    // twenty faces, so kind 5 starts at 48. A face added to one kind moves every later range, and
    // the face numbers in the label cases with them.
    const KindRange expected[kKindCount] = {{0, 5},   {6, 7},   {8, 15},  {16, 27}, {28, 47},
                                            {48, 55}, {56, 67}, {68, 71}, {72, 76}, {77, 80}};
    for (int k = 0; k < kKindCount; ++k) {
        EXPECT_EQ(c.kindRanges[k].first, expected[k].first) << "kind " << k;
        EXPECT_EQ(c.kindRanges[k].last, expected[k].last) << "kind " << k;
    }
}

TEST(Catalogue, Labels) {
    const auto c = built();
    // The cases include the first and last face of each kind, where a label list one entry too
    // long or short would show.
    struct Case {
        int face;
        const char* label;
    } cases[] = {
        {0, "1"},       {5, "6"},        {6, "Орёл"},     {7, "Решка"},   {8, "1"},       {15, "8"},
        {16, "1"},      {27, "12"},      {28, "1"},       {47, "20"},     {48, "Север"},  {51, "Восток"},
        {52, "ЮВ"},     {55, "СВ"},      {56, "Овен"},    {58, "Близ-цы"}, {63, "Скорп-н"}, {67, "Рыбы"},
        {68, "Трефы"},  {71, "Бубны"},   {72, "Зал"},     {74, "Развилка"}, {76, "Поворот"}, {77, "Вода"},
        {80, "Воздух"},
    };
    for (const auto& tc : cases) EXPECT_EQ(std::string(c.faceLabels[tc.face]), tc.label) << "face " << tc.face;
}

TEST(Catalogue, EveryLabelHasOneToEightCharacters) {
    const auto c = built();
    int longest = 0;
    for (int f = 0; f < kFaceCount; ++f) {
        const int n = textLength(c.faceLabels[f]);
        EXPECT_GE(n, 1) << "face " << f;
        EXPECT_LE(n, 8) << "face " << f;
        longest = std::max(longest, n);
    }
    // Characters are counted, not bytes: these eight Cyrillic letters take 16 bytes in UTF-8.
    EXPECT_EQ(textLength("Развилка"), 8);
    EXPECT_EQ(longest, 8);
}

}  // namespace
}  // namespace plomvex

namespace plomvex {
namespace {

// Only the numbers of the kind list become a kind; the rest is nothing, however far out.
TEST(DiceKindType, OnlyTheKindsNumbersMakeAKind) {
    // The last case would become 3, a valid kind, if the number were cut to 32 bits before its
    // range check.
    struct Case {
        std::int64_t number;
        bool kind;
    } cases[] = {{0, true},      {9, true},         {kKindCount - 1, true},       {-1, false},
                 {10, false},    {kKindCount, false}, {INT32_MIN, false},           {INT32_MAX, false},
                 {INT64_MIN, false}, {INT64_MAX, false}, {(1ll << 32) + 3, false}};
    for (const auto& c : cases) {
        const std::optional<DiceKind> kind = DiceKind::of(c.number);
        ASSERT_EQ(kind.has_value(), c.kind) << c.number;
        if (kind) {
            EXPECT_EQ(*kind, c.number);
            // index() must also be the kind's position in kAllKinds.
            EXPECT_EQ(kAllKinds[kind->index()], *kind);
        }
    }
    EXPECT_EQ(DiceKind{}, kAllKinds[0]);
}

}  // namespace
}  // namespace plomvex
