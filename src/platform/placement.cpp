#include "platform/placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace plomvex {

namespace {

// 64-bit throughout, so that a far-off stored corner plus the window's size cannot overflow.
struct Span {
    std::int64_t low = 0;
    std::int64_t high = 0;  // both included
};

// The corner positions along one axis at which `need` pixels of a `length`-pixel edge starting
// there lie on a screen from `screenStart`, `screenLength` long; nothing when it cannot.
std::optional<Span> positionsShowing(std::int64_t need, std::int64_t length, std::int64_t screenStart,
                                     std::int64_t screenLength) {
    if (need > screenLength || need > length) return std::nullopt;
    return Span{screenStart + need - length, screenStart + screenLength - need};
}

}  // namespace

Point placeOnScreens(Point stored, Size windowOuterSize, std::span<const Rect> screens, Rect primary) {
    const std::int64_t left = stored.x;
    const std::int64_t top = stored.y;
    const std::int64_t width = std::max(windowOuterSize.width, 1);
    const std::int64_t height = std::max(windowOuterSize.height, 1);
    // A narrow window needs all its width, a short one all its height.
    const std::int64_t needWidth = std::min<std::int64_t>(kGrabbableTitle.width, width);
    const std::int64_t needHeight = std::min<std::int64_t>(kGrabbableTitle.height, height);

    const auto shows = [&](const Rect& screen) {
        return left < std::int64_t{screen.x} + screen.width && screen.x < left + width &&
               top < std::int64_t{screen.y} + screen.height && screen.y < top + height;
    };
    if (std::none_of(screens.begin(), screens.end(), shows)) return {primary.x, primary.y};

    std::optional<Point> nearest;
    double nearestDistance = 0;
    for (const Rect& screen : screens) {
        // The title bar's top rows must lie on the screen whole in height; of its width, enough.
        const auto xs = positionsShowing(needWidth, width, screen.x, screen.width);
        const auto ys = positionsShowing(needHeight, needHeight, screen.y, screen.height);
        if (!xs || !ys) continue;
        const std::int64_t x = std::clamp(left, xs->low, xs->high);
        const std::int64_t y = std::clamp(top, ys->low, ys->high);
        const double dx = static_cast<double>(x - left);
        const double dy = static_cast<double>(y - top);
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < nearestDistance) {
            nearest = Point{static_cast<int>(x), static_cast<int>(y)};
            nearestDistance = distance;
        }
    }
    return nearest.value_or(Point{primary.x, primary.y});
}

Point placeToKeep(const WindowPlace& place, std::optional<Point> now) {
    if (!now || *now == place.placedAt) return place.asked;
    return *now;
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
