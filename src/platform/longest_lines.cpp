#include "platform/longest_lines.h"

#include <algorithm>
#include <utility>

namespace plomvex {

std::vector<std::size_t> longestLines(std::size_t count, const std::function<std::size_t(std::size_t)>& lengthOf) {
    // The longest so far in a heap of at most kLinesMeasured, the shortest of them on top: nothing
    // a line is allocated, which a full history's opening would otherwise pay for twice over.
    using Line = std::pair<std::size_t, std::size_t>;  // length, position
    const auto longerFirst = [](const Line& a, const Line& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; };
    std::vector<Line> kept;
    kept.reserve(std::min(kLinesMeasured, count));
    for (std::size_t i = 0; i < count; ++i) {
        const Line line{lengthOf(i), i};
        if (kept.size() < kLinesMeasured) {
            kept.push_back(line);
            std::push_heap(kept.begin(), kept.end(), longerFirst);
        } else if (longerFirst(line, kept.front())) {
            std::pop_heap(kept.begin(), kept.end(), longerFirst);
            kept.back() = line;
            std::push_heap(kept.begin(), kept.end(), longerFirst);
        }
    }
    std::sort(kept.begin(), kept.end(), longerFirst);
    std::vector<std::size_t> positions;
    positions.reserve(kept.size());
    for (const Line& line : kept) positions.push_back(line.second);
    return positions;
}

std::vector<std::size_t> longestLines(std::span<const std::size_t> lengths) {
    return longestLines(lengths.size(), [lengths](std::size_t i) { return lengths[i]; });
}

}  // namespace plomvex
