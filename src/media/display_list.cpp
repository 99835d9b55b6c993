#include "media/display_list.h"

#include <algorithm>
#include <unordered_set>

namespace plomvex {

namespace {

// Pictures the list may hold beyond those on screen: enough for the shaker's frames to cycle
// without being copied again, few enough that a long session keeps a small footprint.
constexpr std::size_t kSparePictures = 16;

bool touchOrOverlap(Box a, Box b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

Box bounding(Box a, Box b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Joins boxes that overlap or touch, so that no pixel is drawn twice and the list stays short.
void addMerged(std::vector<Box>& boxes, Box box) {
    if (box.empty()) return;
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = boxes.begin(); it != boxes.end(); ++it) {
            if (touchOrOverlap(*it, box)) {
                box = bounding(*it, box);
                boxes.erase(it);
                merged = true;
                break;
            }
        }
    }
    boxes.push_back(box);
}

// Fills `within` with the colour except where one of the opaque copies will cover it anyway.
// Rows fall into bands where the same copies cross, so the gaps are found once a band.
void fillUncovered(Canvas& canvas, std::uint32_t colour, Box within, const std::vector<Box>& copies) {
    std::vector<int> edges{within.top, within.bottom};
    for (const Box& b : copies) {
        edges.push_back(b.top);
        edges.push_back(b.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<std::pair<int, int>> spans;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e], bottom = edges[e + 1];
        spans.clear();
        for (const Box& b : copies)
            if (b.top <= top && bottom <= b.bottom) spans.emplace_back(b.left, b.right);
        std::sort(spans.begin(), spans.end());
        int x = within.left;
        for (const auto& [left, right] : spans) {
            if (left > x) canvas.fill(colour, {x, top, left, bottom});
            x = std::max(x, right);
        }
        if (x < within.right) canvas.fill(colour, {x, top, within.right, bottom});
    }
}

}  // namespace

std::uint64_t DisplayList::keep(const Picture& picture) {
    const std::uint64_t id = picture.fingerprint != 0 ? picture.fingerprint : fingerprintOf(picture);
    // A pass mostly repeats the one on screen, whose pictures are kept already.
    const std::size_t index = m_pending.size();
    if (index < m_shown.size() && m_shown[index].picture == id) return id;
    if (m_pictures.find(id) == m_pictures.end()) {
        Picture copy = picture;
        copy.fingerprint = id;
        m_pictures.emplace(id, std::move(copy));
    }
    return id;
}

void DisplayList::clear(std::uint32_t colour) { m_pending.push_back({Op::Clear, 0, 0, colour, 0}); }

void DisplayList::drawPicture(const Picture& picture, int x, int y) {
    const std::uint64_t id = keep(picture);
    m_pending.push_back({Op::Copy, x, y, 0, id});
}

void DisplayList::displaySprite(const Picture& sprite, int x, int y, int intensity) {
    const std::uint64_t id = keep(sprite);
    m_pending.push_back({Op::Blend, x, y, static_cast<std::uint32_t>(std::clamp(intensity, 0, 255)), id});
}

Box DisplayList::boxOf(const Command& command, Box canvas) const {
    if (command.op == Op::Clear) return canvas;
    const Picture& picture = m_pictures.at(command.picture);
    return placedBox(command.x, command.y, picture.width, picture.height, canvas);
}

// Adds to the empty m_changed the boxes where the pending drawing can differ from the shown one, or
// returns false when only drawing everything is sure to be right.
bool DisplayList::findChanges(Box canvas) {
    // Both must start by covering the canvas alike, and cover it only then.
    if (m_shown.empty() || m_shown.front() != m_pending.front() || m_pending.front().op != Op::Clear) return false;
    auto laterClear = [](const std::vector<Command>& list) {
        return std::any_of(list.begin() + 1, list.end(), [](const Command& c) { return c.op == Op::Clear; });
    };
    if (laterClear(m_shown) || laterClear(m_pending)) return false;

    // Pair equal commands, keeping their order. Outside the boxes of the commands left without
    // a partner (added or removed), both drawings are the same clear under the same commands in
    // the same order, so only those boxes can differ.
    std::vector<bool> paired(m_shown.size(), false);
    std::size_t next = 1;
    for (std::size_t i = 1; i < m_pending.size(); ++i) {
        std::size_t j = next;
        while (j < m_shown.size() && m_shown[j] != m_pending[i]) ++j;
        if (j == m_shown.size()) {
            addMerged(m_changed, boxOf(m_pending[i], canvas));
            continue;
        }
        paired[j] = true;
        next = j + 1;
    }
    for (std::size_t j = 1; j < m_shown.size(); ++j)
        if (!paired[j]) addMerged(m_changed, boxOf(m_shown[j], canvas));
    return true;
}

void DisplayList::apply(const std::vector<Command>& commands, Canvas& canvas, std::span<const Box> boxes) const {
    // Pictures and where they land, looked up once for all the boxes.
    struct Placed {
        const Command* command;
        const Picture* picture;
        Box box;
    };
    std::vector<Placed> placed;
    placed.reserve(commands.size());
    for (const Command& c : commands) {
        const Picture* picture = c.op == Op::Clear ? nullptr : &m_pictures.at(c.picture);
        const Box box = picture ? placedBox(c.x, c.y, picture->width, picture->height, canvas.whole()) : canvas.whole();
        placed.push_back({&c, picture, box});
    }
    std::vector<Box> copies;
    for (const Box& within : boxes) {
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Command& c = *placed[i].command;
            if (c.op != Op::Clear) {
                if (intersect(placed[i].box, within).empty()) continue;
                if (c.op == Op::Copy)
                    canvas.drawPicture(*placed[i].picture, c.x, c.y, within);
                else
                    canvas.displaySprite(*placed[i].picture, c.x, c.y, static_cast<int>(c.value), within);
                continue;
            }
            if (i != 0) {
                canvas.fill(c.value, within);
                continue;
            }
            // An opaque copy drawn later hides the clear beneath it.
            copies.clear();
            for (std::size_t k = 1; k < placed.size(); ++k) {
                const Box b = intersect(placed[k].box, within);
                if (placed[k].command->op == Op::Copy && !b.empty()) copies.push_back(b);
            }
            fillUncovered(canvas, c.value, within, copies);
        }
    }
}

bool DisplayList::render(Canvas& canvas) {
    m_changed.clear();
    if (m_pending.empty()) return false;
    const Box whole = canvas.whole();
    // Drawing over what is there (a sprite on a sprite) changes the canvas even when repeated.
    const bool repeat = m_pending == m_shown && m_pending.front().op == Op::Clear;
    if (!repeat) {
        if (!findChanges(whole)) m_changed.assign(1, whole);
        apply(m_pending, canvas, m_changed);
    }
    std::swap(m_shown, m_pending);
    m_pending.clear();
    if (m_pictures.size() > m_shown.size() + kSparePictures) {
        std::unordered_set<std::uint64_t> used;
        for (const Command& c : m_shown) used.insert(c.picture);
        std::erase_if(m_pictures, [&](const auto& entry) { return used.count(entry.first) == 0; });
    }
    return !m_changed.empty();
}

Picture DisplayList::preview(const Canvas& canvas) const {
    Canvas copy = canvas;
    const Box whole = copy.whole();
    apply(m_pending, copy, {&whole, 1});
    return copy.pixels();
}

}  // namespace plomvex
