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
    // 64-bit, so that a frame far off the screen cannot overflow the sums.
    using Wide = std::int64_t;
    const Wide roomRight = Wide{room.x} + room.width;
    const Wide roomBottom = Wide{room.y} + room.height;
    const Wide mainRight = Wide{mainFrame.x} + mainFrame.width;
    const Wide mainBottom = Wide{mainFrame.y} + mainFrame.height;
    // Along a side the window may slide within the room; across it, it must fit.
    const auto slide = [](Wide at, Wide low, Wide length, Wide roomLength) {
        return std::clamp(at, low, std::max(low, low + roomLength - length));
    };
    const bool tallEnough = size.height <= room.height;
    const bool wideEnough = size.width <= room.width;
    const Wide levelY = slide(mainFrame.y, room.y, size.height, room.height);
    const Wide levelX = slide(mainFrame.x, room.x, size.width, room.width);
    const auto point = [](Wide x, Wide y) { return Point{static_cast<int>(x), static_cast<int>(y)}; };
    // Each side as near the main window as the room lets it be, so a main window partly off the
    // screen still finds room beside it.
    const Wide right = std::max<Wide>(mainRight + gap, room.x);
    const Wide left = std::min<Wide>(Wide{mainFrame.x} - gap - size.width, roomRight - size.width);
    const Wide below = std::max<Wide>(mainBottom + gap, room.y);
    const Wide above = std::min<Wide>(Wide{mainFrame.y} - gap - size.height, roomBottom - size.height);
    if (tallEnough && right + size.width <= roomRight) return point(right, levelY);
    if (tallEnough && left >= room.x) return point(left, levelY);
    if (wideEnough && below + size.height <= roomBottom) return point(levelX, below);
    if (wideEnough && above >= room.y) return point(levelX, above);
    // No side has room: each side's place slid inside the room, and of those the one that covers
    // the least of the main window (the first of them in the order above where they cover as much).
    const Wide xs[] = {slide(mainRight + gap, room.x, size.width, room.width),
                       slide(Wide{mainFrame.x} - gap - size.width, room.x, size.width, room.width), levelX, levelX};
    const Wide ys[] = {levelY, levelY, slide(mainBottom + gap, room.y, size.height, room.height),
                       slide(Wide{mainFrame.y} - gap - size.height, room.y, size.height, room.height)};
    const auto covered = [&](Wide x, Wide y) {
        const Wide across = std::max<Wide>(0, std::min(mainRight, x + size.width) - std::max<Wide>(mainFrame.x, x));
        const Wide down = std::max<Wide>(0, std::min(mainBottom, y + size.height) - std::max<Wide>(mainFrame.y, y));
        return across * down;
    };
    std::size_t best = 0;
    for (std::size_t i = 1; i < 4; ++i)
        if (covered(xs[i], ys[i]) < covered(xs[best], ys[best])) best = i;
    return point(xs[best], ys[best]);
}

Size sizeWithin(Size outer, Rect room) {
    return {std::max(1, std::min(outer.width, room.width)), std::max(1, std::min(outer.height, room.height))};
}

bool framesOverlap(Rect a, Rect b) {
    using Wide = std::int64_t;
    return a.x < Wide{b.x} + b.width && b.x < Wide{a.x} + a.width && a.y < Wide{b.y} + b.height &&
           b.y < Wide{a.y} + a.height;
}

Rect placeBeside(Rect mainFrame, Size size, Size least, Rect room, int gap) {
    using Wide = std::int64_t;
    const Size fitted = sizeWithin(size, room);
    const Point at = besideWindow(mainFrame, fitted, room, gap);
    const Rect whole{at.x, at.y, fitted.width, fitted.height};
    if (!framesOverlap(mainFrame, whole)) return whole;
    // The room each side leaves, across it, and the whole room along it.
    const Wide roomRight = Wide{room.x} + room.width;
    const Wide roomBottom = Wide{room.y} + room.height;
    const Wide widths[] = {roomRight - (Wide{mainFrame.x} + mainFrame.width + gap), Wide{mainFrame.x} - gap - room.x};
    const Wide heights[] = {roomBottom - (Wide{mainFrame.y} + mainFrame.height + gap), Wide{mainFrame.y} - gap - room.y};
    for (const Wide width : widths)
        if (width >= least.width && least.height <= room.height) {
            const Size smaller{static_cast<int>(std::min<Wide>(width, fitted.width)), fitted.height};
            const Point there = besideWindow(mainFrame, smaller, room, gap);
            return {there.x, there.y, smaller.width, smaller.height};
        }
    for (const Wide height : heights)
        if (height >= least.height && least.width <= room.width) {
            const Size smaller{fitted.width, static_cast<int>(std::min<Wide>(height, fitted.height))};
            const Point there = besideWindow(mainFrame, smaller, room, gap);
            return {there.x, there.y, smaller.width, smaller.height};
        }
    return whole;
}

Rect keepAside(Rect mainFrame, Rect frame, Size least, Rect room, int gap) {
    if (!framesOverlap(mainFrame, frame)) return frame;
    return placeBeside(mainFrame, {frame.width, frame.height}, least, room, gap);
}

}  // namespace plomvex
