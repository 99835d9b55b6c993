#include "platform/longest_lines.h"

#include <algorithm>
#include <numeric>

namespace plomvex {

std::vector<std::size_t> longestLines(std::span<const std::size_t> lengths) {
    std::vector<std::size_t> order(lengths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto measured = order.begin() + static_cast<std::ptrdiff_t>(std::min(kLinesMeasured, order.size()));
    std::partial_sort(order.begin(), measured, order.end(),
                      [&lengths](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    order.erase(measured, order.end());
    return order;
}

}  // namespace plomvex
