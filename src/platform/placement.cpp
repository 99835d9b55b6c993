#include "platform/placement.h"

#include <cstdint>

namespace plomvex {

Point placeOnScreens(Point stored, Size windowOuterSize, std::span<const Rect> screens, Rect primary) {
    // 64-bit so that a far-off stored corner plus the window's size cannot overflow.
    const std::int64_t left = stored.x;
    const std::int64_t top = stored.y;
    const std::int64_t right = left + windowOuterSize.width;
    const std::int64_t bottom = top + windowOuterSize.height;
    for (const Rect& screen : screens) {
        const std::int64_t screenRight = std::int64_t{screen.x} + screen.width;
        const std::int64_t screenBottom = std::int64_t{screen.y} + screen.height;
        if (left < screenRight && screen.x < right && top < screenBottom && screen.y < bottom) return stored;
    }
    return {primary.x, primary.y};
}

}  // namespace plomvex
