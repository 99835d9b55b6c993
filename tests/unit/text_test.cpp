#include <gtest/gtest.h>

#include <string>

#include "base/text.h"

namespace plomvex {
namespace {

// The one check that the options file and the notation's labels both trust.
TEST(Utf8, OnlyWellFormedTextPasses) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"\xd0\x9a\xd0\xbe\xd1\x81\xd1\x82\xd1\x8c", true},  // Кость
        {"\xe2\x82\xac", true},                              // the euro sign
        {"\xf0\x9f\x8e\xb2", true},                          // the game die, past the BMP
        {"\xf4\x8f\xbf\xbf", true},                          // U+10FFFF, the last
        {"\xef\xbf\xbf", true},                              // U+FFFF
        {"\x80", false},                                     // a stray continuation byte
        {"\xc3", false},                                     // cut short at the end
        {"\xe2\x82", false},
        {"\xe2\x28\xac", false},                             // a continuation byte missing
        {"\xc0\xaf", false},                                 // overlong '/'
        {"\xc1\xbf", false},
        {"\xe0\x80\xaf", false},                             // overlong in three bytes
        {"\xf0\x80\x80\xaf", false},                         // and in four
        {"\xed\xa0\x80", false},                             // a surrogate
        {"\xed\xbf\xbf", false},
        {"\xf4\x90\x80\x80", false},                         // past U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\xff", false},
        {std::string("a\0b", 3), true},                      // NUL is text; whoever minds checks it
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << ::testing::PrintToString(c.text);
}

}  // namespace
}  // namespace plomvex
