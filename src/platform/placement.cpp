#include "platform/placement.h"

#include <algorithm>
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

Point besideWindow(Rect mainFrame, Size size, Rect room, int gap) {
    const auto fits = [&](Point at) {
        return at.x >= room.x && at.y >= room.y && at.x + size.width <= room.x + room.width &&
               at.y + size.height <= room.y + room.height;
    };
    const Point right{mainFrame.x + mainFrame.width + gap, mainFrame.y};
    const Point left{mainFrame.x - gap - size.width, mainFrame.y};
    const Point below{mainFrame.x, mainFrame.y + mainFrame.height + gap};
    for (const Point at : {right, left, below})
        if (fits(at)) return at;
    const auto clamp = [](int v, int low, int high) { return v < low ? low : (v > high ? high : v); };
    return {clamp(right.x, room.x, std::max(room.x, room.x + room.width - size.width)),
            clamp(right.y, room.y, std::max(room.y, room.y + room.height - size.height))};
}

}  // namespace plomvex
