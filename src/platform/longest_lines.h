#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace plomvex {

// A list that shows ten thousand lines whole scrolls sideways as far as its widest line reaches,
// and measuring every line in its font would cost more than the rest of the window. Among lines
// of the same words and digits the widest is one of the longest: these are the lines to measure.
inline constexpr std::size_t kLinesMeasured = 64;

// The positions of the kLinesMeasured longest lengths (all of them when there are fewer), longest
// first.
std::vector<std::size_t> longestLines(std::span<const std::size_t> lengths);
// The same for `count` lines whose lengths `lengthOf` gives by position, without a list of them.
std::vector<std::size_t> longestLines(std::size_t count, const std::function<std::size_t(std::size_t)>& lengthOf);

}  // namespace plomvex
