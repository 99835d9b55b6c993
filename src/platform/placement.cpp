#include "platform/placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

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

namespace {

Rect placeBesideMain(Rect mainFrame, Size size, Size least, Rect room, int gap) {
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

// A box on the screen, 64-bit: its low edges inside it, its high edges just outside.
struct Box {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

enum class Side { Right, Left, Below, Above };

// Where a window may go on one side of the main window clear of the other window: the room on
// that side, and where the other window (with the gap around it) lies in it, the parts of that
// room around it, the part between the two windows first, then those along it, then the one
// beyond it.
std::vector<Box> partsBeside(Side side, Box room, Box main, Box other, int gap) {
    Box region = room;
    if (side == Side::Right) region.left = main.right + gap;
    if (side == Side::Left) region.right = main.left - gap;
    if (side == Side::Below) region.top = main.bottom + gap;
    if (side == Side::Above) region.bottom = main.top - gap;
    if (region.empty()) return {};
    const Box around{other.left - gap, other.top - gap, other.right + gap, other.bottom + gap};
    if (around.right <= region.left || region.right <= around.left || around.bottom <= region.top || region.bottom <= around.top)
        return {region};
    const Box leftOf{region.left, region.top, std::min(region.right, around.left), region.bottom};
    const Box rightOf{std::max(region.left, around.right), region.top, region.right, region.bottom};
    const Box aboveOf{region.left, region.top, region.right, std::min(region.bottom, around.top)};
    const Box belowOf{region.left, std::max(region.top, around.bottom), region.right, region.bottom};
    std::vector<Box> parts;
    switch (side) {
        case Side::Right: parts = {leftOf, aboveOf, belowOf, rightOf}; break;
        case Side::Left: parts = {rightOf, aboveOf, belowOf, leftOf}; break;
        case Side::Below: parts = {aboveOf, leftOf, rightOf, belowOf}; break;
        case Side::Above: parts = {belowOf, leftOf, rightOf, aboveOf}; break;
    }
    std::erase_if(parts, [](const Box& part) { return part.empty(); });
    return parts;
}

// The first part beside the main window, by the order of placeBeside, that holds the window at
// its size, or else (`shrink`) at no less than `least`: the window as large as the part lets it
// be, against the main window's side, along it level with the main window where the part allows.
std::optional<Rect> clearOfBoth(Rect mainFrame, Rect other, Size size, Size least, Rect room, int gap, bool shrink) {
    using Wide = std::int64_t;
    const auto box = [](Rect r) { return Box{r.x, r.y, Wide{r.x} + r.width, Wide{r.y} + r.height}; };
    const Box main = box(mainFrame);
    const auto slide = [](Wide at, Wide low, Wide length, Wide high) { return std::clamp(at, low, std::max(low, high - length)); };
    for (const Side side : {Side::Right, Side::Left, Side::Below, Side::Above})
        for (const Box& part : partsBeside(side, box(room), main, box(other), gap)) {
            const Wide w = std::min<Wide>(size.width, part.right - part.left);
            const Wide h = std::min<Wide>(size.height, part.bottom - part.top);
            if (shrink ? (w < least.width || h < least.height) : (w < size.width || h < size.height)) continue;
            Wide x = slide(main.left, part.left, w, part.right);
            Wide y = slide(main.top, part.top, h, part.bottom);
            if (side == Side::Right) x = part.left;
            if (side == Side::Left) x = part.right - w;
            if (side == Side::Below) y = part.top;
            if (side == Side::Above) y = part.bottom - h;
            return Rect{static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h)};
        }
    return std::nullopt;
}

}  // namespace

Rect placeBeside(Rect mainFrame, Size size, Size least, Rect room, int gap, std::optional<Rect> other) {
    const Rect placed = placeBesideMain(mainFrame, size, least, room, gap);
    if (!other || !framesOverlap(placed, *other)) return placed;
    const Size fitted = sizeWithin(size, room);
    for (const bool shrink : {false, true})
        if (const auto at = clearOfBoth(mainFrame, *other, fitted, least, room, gap, shrink)) return *at;
    return placed;
}

Rect keepAside(Rect mainFrame, Rect frame, Size least, Rect room, int gap, std::optional<Rect> other) {
    if (!framesOverlap(mainFrame, frame)) return frame;
    return placeBeside(mainFrame, {frame.width, frame.height}, least, room, gap, other);
}

}  // namespace plomvex
