#include "media/drawn_face.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace plomvex {

namespace {

// Everything is laid out in a 64-unit square, the shipped pictures' own, and drawn at the
// device size by distance fields: each pixel takes the share of a shape its centre's distance
// gives, so the edges are as smooth at 37 pixels as at 256 and nothing is ever scaled.
// Only sums, products and square roots reach the pixels, so every system gives the same bits.
constexpr double kUnits = 64;

struct Pt {
    double x = 0;
    double y = 0;
};
Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double length(Pt a) { return std::sqrt(dot(a, a)); }

constexpr Pt kCentre{32, 32};

struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 255;
};

Rgba mix(Rgba a, Rgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba withAlpha(Rgba c, double alpha) {
    c.a = alpha;
    return c;
}
// As the pictures' painter darkens a tone by a factor in percent.
Rgba darker(Rgba c, double percent) { return {c.r * 100 / percent, c.g * 100 / percent, c.b * 100 / percent, c.a}; }

struct Tone {
    Rgba light;
    Rgba dark;
};

// The shipped pictures' colours.
constexpr Rgba kOutline{28, 22, 20};
constexpr Tone kIvory{{255, 253, 244}, {206, 193, 166}};
constexpr Tone kGold{{255, 226, 122}, {168, 116, 18}};
constexpr Tone kSapphire{{120, 196, 255}, {22, 78, 150}};
constexpr Tone kJade{{130, 225, 150}, {22, 110, 60}};
constexpr Tone kRuby{{255, 120, 120}, {150, 20, 40}};
constexpr Tone kNight{{98, 104, 196}, {34, 36, 96}};
constexpr Tone kCard{{255, 255, 255}, {208, 214, 224}};
constexpr Tone kAmethyst{{214, 160, 255}, {92, 36, 140}};
constexpr Tone kTeal{{110, 226, 214}, {14, 100, 104}};
constexpr Rgba kLightInk{255, 250, 236};
constexpr Rgba kDarkInk{34, 34, 44};

// ---- Distances, in units; negative inside ------------------------------------------------

using Distance = std::function<double(Pt)>;
using Polygon = std::vector<Pt>;

// Exact for any simple polygon: the nearest edge, signed by how often a ray crosses.
double polygonDistance(const Polygon& v, Pt p) {
    double nearest = dot(p - v[0], p - v[0]);
    double sign = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Pt e = v[j] - v[i];
        const Pt w = p - v[i];
        const Pt b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0, 1.0);
        nearest = std::min(nearest, dot(b, b));
        const bool c1 = p.y >= v[i].y;
        const bool c2 = p.y < v[j].y;
        const bool c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(nearest);
}

Distance polygon(Polygon v) {
    return [v = std::move(v)](Pt p) { return polygonDistance(v, p); };
}

Distance circle(Pt c, double r) {
    return [=](Pt p) { return length(p - c) - r; };
}

Distance roundedRect(double left, double top, double width, double height, double radius) {
    const Pt c{left + width / 2, top + height / 2};
    const Pt half{width / 2 - radius, height / 2 - radius};
    return [=](Pt p) {
        const Pt q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
        const Pt outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
    };
}

Distance moved(Distance d, Pt by) {
    return [d = std::move(d), by](Pt p) { return d(p - by); };
}

// Corner k of a regular polygon of `corners` corners (5, 6, 10 or 3 here) around c, the first
// pointing up. The directions are written out rather than computed by sine and cosine, whose
// last bits differ between C libraries.
Pt corner(Pt c, double r, int corners, int k) {
    // cos of 18 k degrees, k = 0..19.
    static constexpr double c18 = 0.95105651629515357, c36 = 0.80901699437494742, c54 = 0.58778525229247314,
                            c72 = 0.30901699437494742;
    static constexpr std::array<double, 20> kCos18 = {1,    c18,  c36,  c54,  c72,  0,    -c72, -c54, -c36, -c18,
                                                       -1,  -c18, -c36, -c54, -c72, 0,    c72,  c54,  c36,  c18};
    // cos of 30 k degrees, k = 0..11.
    static constexpr double c30 = 0.86602540378443865;
    static constexpr std::array<double, 12> kCos30 = {1, c30, 0.5, 0, -0.5, -c30, -1, -c30, -0.5, 0, 0.5, c30};
    // The angle is -90 + 360 k / corners degrees: x is its cosine, y its sine.
    if (corners == 6 || corners == 3) {
        const int step = (12 / corners) * k;  // in 30-degree steps from -90
        return {c.x + r * kCos30[static_cast<std::size_t>((step + 9) % 12)], c.y - r * kCos30[static_cast<std::size_t>(step % 12)]};
    }
    const int step = (20 / corners) * k;  // in 18-degree steps from -90
    return {c.x + r * kCos18[static_cast<std::size_t>((step + 15) % 20)], c.y - r * kCos18[static_cast<std::size_t>(step % 20)]};
}

Polygon ring(Pt c, double r, int corners) {
    Polygon v;
    for (int k = 0; k < corners; ++k) v.push_back(corner(c, r, corners, k));
    return v;
}

// ---- The raster ---------------------------------------------------------------------------

using Paint = std::function<Rgba(Pt)>;

Paint solid(Rgba c) {
    return [c](Pt) { return c; };
}

// Along the line from a to b, as the pictures' linear gradients run.
Paint linear(Pt a, Pt b, Rgba from, Rgba to) {
    const Pt d = b - a;
    const double span = dot(d, d);
    return [=](Pt p) { return mix(from, to, dot(p - a, d) / span); };
}

Paint radial(Pt c, double r, Rgba from, Rgba to) {
    return [=](Pt p) { return mix(from, to, length(p - c) / r); };
}

struct Bounds {
    double left = 0;
    double top = 0;
    double right = kUnits;
    double bottom = kUnits;
};

Bounds boundsOf(const Polygon& v) {
    Bounds b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (Pt p : v) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

class Raster {
public:
    explicit Raster(int side) : m_side(side), m_unitsPerPixel(kUnits / side), m_rgb(static_cast<std::size_t>(side) * side * 3, 0.0) {}
    // Units of the layout to one device pixel.
    double unitsPerPixel() const { return m_unitsPerPixel; }
    int side() const { return m_side; }
    Pt at(int x, int y) const { return {(x + 0.5) * m_unitsPerPixel, (y + 0.5) * m_unitsPerPixel}; }
    // How much of the pixel around p a shape covers, from its distance there.
    double coverage(double distanceUnits) const { return std::clamp(0.5 - distanceUnits / m_unitsPerPixel, 0.0, 1.0); }

    // Lays `paint` over the shape; `clip` (when given) keeps it inside another shape.
    void fill(const Distance& shape, const Paint& paint, const Distance* clip = nullptr, Bounds within = {}) {
        // One pixel of margin: the edge's smoothing reaches half a pixel outside.
        const int x0 = std::max(0, static_cast<int>(std::floor(within.left / m_unitsPerPixel)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(within.top / m_unitsPerPixel)) - 1);
        const int x1 = std::min(m_side, static_cast<int>(std::ceil(within.right / m_unitsPerPixel)) + 1);
        const int y1 = std::min(m_side, static_cast<int>(std::ceil(within.bottom / m_unitsPerPixel)) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pt p = at(x, y);
                double share = coverage(shape(p));
                if (share <= 0) continue;
                if (clip) share *= coverage((*clip)(p));
                if (share <= 0) continue;
                blend(x, y, paint(p), share);
            }
    }

    // A line along the shape's edge, `width` units wide but never under a pixel.
    void stroke(const Distance& shape, double width, const Paint& paint, const Distance* clip = nullptr, Bounds within = {}) {
        const double half = std::max(width, m_unitsPerPixel) / 2;
        fill([&](Pt p) { return std::abs(shape(p)) - half; }, paint, clip, within);
    }

    void blend(int x, int y, Rgba c, double share) {
        const double a = c.a / 255 * share;
        double* px = &m_rgb[(static_cast<std::size_t>(y) * m_side + x) * 3];
        px[0] += (c.r - px[0]) * a;
        px[1] += (c.g - px[1]) * a;
        px[2] += (c.b - px[2]) * a;
    }

    Picture picture() const {
        Picture out;
        out.width = out.height = m_side;
        out.pixels.reserve(static_cast<std::size_t>(m_side) * m_side);
        const auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
        for (std::size_t i = 0; i < m_rgb.size(); i += 3)
            out.pixels.push_back(argb(255, channel(m_rgb[i]), channel(m_rgb[i + 1]), channel(m_rgb[i + 2])));
        out.fingerprint = fingerprintOf(out);
        return out;
    }

private:
    int m_side;
    double m_unitsPerPixel;
    std::vector<double> m_rgb;
};

// A finished body with a label laid over it: blended straight into its pixels, so a label
// costs what its own pixels cost, not the whole face's.
class LabelCanvas {
public:
    explicit LabelCanvas(const Picture& body) : m_picture(body), m_unitsPerPixel(kUnits / body.width) {}

    double unitsPerPixel() const { return m_unitsPerPixel; }
    int side() const { return m_picture.width; }
    Pt at(int x, int y) const { return {(x + 0.5) * m_unitsPerPixel, (y + 0.5) * m_unitsPerPixel}; }
    double coverage(double distanceUnits) const { return std::clamp(0.5 - distanceUnits / m_unitsPerPixel, 0.0, 1.0); }

    void blend(int x, int y, Rgba c, double share) {
        const double a = c.a / 255 * share;
        std::uint32_t& px = m_picture.pixels[static_cast<std::size_t>(y) * m_picture.width + x];
        const auto channel = [a](std::uint32_t now, double to) {
            const double v = now + (to - now) * a;
            return static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
        };
        px = argb(255, channel((px >> 16) & 0xFF, c.r), channel((px >> 8) & 0xFF, c.g), channel(px & 0xFF, c.b));
    }

    Picture finished() {
        m_picture.detail = nullptr;
        m_picture.fingerprint = fingerprintOf(m_picture);
        return std::move(m_picture);
    }

private:
    Picture m_picture;
    double m_unitsPerPixel;
};

// ---- Bodies, lit from the upper left as the shipped pictures are -------------------------

// Raised edges catch the light at the upper left and fall into shade at the lower right.
void rims(Raster& r, const Distance& shape, double depth, double lightAlpha, double darkAlpha) {
    r.stroke(moved(shape, {depth, depth}), depth * 1.8, solid({255, 255, 255, lightAlpha}), &shape);
    r.stroke(moved(shape, {-depth, -depth}), depth * 1.8, solid({0, 0, 0, darkAlpha}), &shape);
}

void paintBody(Raster& r, const Distance& shape, Bounds box, const Tone& tone) {
    r.fill(shape, linear({box.left, box.top}, {box.right, box.bottom}, tone.light, tone.dark));
    const double w = box.right - box.left;
    const double h = box.bottom - box.top;
    r.fill(shape, radial({box.left + w * 0.32, box.top + h * 0.26}, w * 0.6, {255, 255, 255, 80}, {255, 255, 255, 0}));
    rims(r, shape, 1.3, 150, 80);
    r.stroke(shape, 1.6, solid(kOutline));
}

// Each facet is shaded by which way it leans as seen from straight ahead; `middle` is the
// point the die faces the viewer with.
void paintPolyhedron(Raster& r, const Polygon& silhouette, const std::vector<Polygon>& facets, const Tone& tone,
                     Pt middle = kCentre) {
    for (const Polygon& facet : facets) {
        Pt centroid;
        for (Pt c : facet) centroid = centroid + c;
        centroid = centroid * (1.0 / static_cast<double>(facet.size()));
        Pt lean = centroid - middle;
        const double leanLength = length(lean);
        double t = 0.18;
        if (leanLength > 6) {
            lean = lean * (1 / leanLength);
            const double lit = -(lean.x + lean.y) * 0.70710678118654752;
            t = 0.5 - 0.36 * lit;
        }
        const Bounds b = boundsOf(facet);
        r.fill(polygon(facet), linear({b.left, b.top}, {b.right, b.bottom}, mix(tone.light, tone.dark, t - 0.12),
                                      mix(tone.light, tone.dark, t + 0.12)),
               nullptr, b);
    }
    const Distance outline = polygon(silhouette);
    r.fill(outline, radial({22, 18}, 34, {255, 255, 255, 70}, {255, 255, 255, 0}));
    const Rgba seam = withAlpha(darker(tone.dark, 170), 200);
    for (const Polygon& facet : facets) {
        const Bounds b = boundsOf(facet);
        r.stroke(moved(polygon(facet), {0.5, 0.5}), 0.8, solid({255, 255, 255, 70}), nullptr, b);
        r.stroke(polygon(facet), 0.9, solid(seam), nullptr, b);
    }
    r.stroke(outline, 1.6, solid(kOutline));
}

// What each body is and where its label goes.
struct Body {
    Distance inside;   // the whole body, for keeping the label on it
    // Where the label is centred: the face the die shows, widened over the seams beside it
    // where a narrow face would leave a long number too small to read.
    Bounds room;
    double labelEm;    // the label's height at its largest, units
    Rgba ink;
    bool raised;       // struck up from the face (the coin) rather than cut into it
};

Body paintD4(Raster& r) {
    const Polygon outer = {{32, 3}, {62, 57}, {2, 57}};
    const Pt middle{32, 39};
    Polygon inner;
    for (Pt c : outer) inner.push_back(middle + (c - middle) * 0.78);
    const std::vector<Polygon> facets = {inner,
                                         {outer[0], inner[0], inner[2], outer[2]},
                                         {outer[0], outer[1], inner[1], inner[0]},
                                         {outer[2], inner[2], inner[1], outer[1]}};
    paintPolyhedron(r, outer, facets, kAmethyst, middle);
    return {polygon(outer), {18, 31, 46, 52}, 19, kLightInk, false};
}

Body paintD6(Raster& r) {
    const Distance body = roundedRect(4, 4, 56, 56, 11);
    paintBody(r, body, {4, 4, 60, 60}, kIvory);
    return {body, {10, 10, 54, 54}, 30, kDarkInk, false};
}

Body paintD8(Raster& r) {
    const Polygon hexagon = ring(kCentre, 29.5, 6);
    const Pt a = hexagon[0], h1 = hexagon[1], b = hexagon[2], h3 = hexagon[3], c = hexagon[4], h5 = hexagon[5];
    paintPolyhedron(r, hexagon, {{a, b, c}, {a, h1, b}, {b, h3, c}, {c, h5, a}}, kSapphire);
    return {polygon(hexagon), {17, 22, 47, 45}, 21, kLightInk, false};
}

Body paintD10(Raster& r) {
    const Pt top{32, 2.5}, right{61, 29}, lowRight{57.5, 38.5}, bottom{32, 61.5}, lowLeft{6.5, 38.5}, left{3, 29};
    const Pt kiteLeft{15, 31}, kiteRight{49, 31}, kiteBottom{32, 44.5};
    const Polygon silhouette = {top, right, lowRight, bottom, lowLeft, left};
    paintPolyhedron(r, silhouette,
                    {{top, kiteRight, kiteBottom, kiteLeft},
                     {top, kiteLeft, left},
                     {top, right, kiteRight},
                     {left, kiteLeft, kiteBottom, bottom, lowLeft},
                     {kiteRight, right, lowRight, bottom, kiteBottom}},
                    kTeal);
    return {polygon(silhouette), {16, 20, 48, 40}, 17, kLightInk, false};
}

Body paintD12(Raster& r) {
    const Polygon decagon = ring(kCentre, 30, 10);
    const Polygon pentagon = ring(kCentre, 17.5, 5);
    std::vector<Polygon> facets = {pentagon};
    for (std::size_t i = 0; i < 5; ++i)
        facets.push_back({pentagon[i], decagon[2 * i], decagon[2 * i + 1], decagon[(2 * i + 2) % 10], pentagon[(i + 1) % 5]});
    paintPolyhedron(r, decagon, facets, kJade);
    return {polygon(decagon), {16, 21, 48, 43}, 18, kLightInk, false};
}

Body paintD20(Raster& r) {
    const Polygon hexagon = ring(kCentre, 30, 6);
    const Polygon front = ring(kCentre, 19, 3);
    const Pt a = front[0], b = front[1], c = front[2];
    paintPolyhedron(r, hexagon,
                    {front,
                     {a, hexagon[1], b},
                     {b, hexagon[3], c},
                     {c, hexagon[5], a},
                     {a, hexagon[0], hexagon[1]},
                     {a, hexagon[5], hexagon[0]},
                     {b, hexagon[1], hexagon[2]},
                     {b, hexagon[2], hexagon[3]},
                     {c, hexagon[3], hexagon[4]},
                     {c, hexagon[4], hexagon[5]}},
                    kRuby);
    return {polygon(hexagon), {18, 23, 46, 42}, 15, kLightInk, false};
}

Body paintCoin(Raster& r) {
    const Distance body = circle(kCentre, 29.5);
    paintBody(r, body, {2.5, 2.5, 61.5, 61.5}, kGold);
    // The field lies below the milled rim.
    const Distance field = circle(kCentre, 24);
    r.fill(field, linear({10, 10}, {54, 54}, {236, 192, 80}, {250, 220, 120}));
    rims(r, field, 1.0, 60, 0);
    r.stroke(moved(field, {1, 1}), 1.6, solid({110, 70, 0, 150}), &field);
    // Forty dots round the rim, each a turn of nine degrees on from the last.
    constexpr double kCos9 = 0.98768834059513777, kSin9 = 0.15643446504023087;
    Pt along{1, 0};
    for (int i = 0; i < 40; ++i) {
        const Pt at = kCentre + along * 26.9;
        r.fill(circle(at, 0.8), solid({120, 80, 10, 150}), nullptr, {at.x - 1, at.y - 1, at.x + 1, at.y + 1});
        along = {along.x * kCos9 - along.y * kSin9, along.x * kSin9 + along.y * kCos9};
    }
    return {body, {15, 20, 49, 44}, 22, {176, 118, 22}, true};
}

Body paintCard(Raster& r) {
    const Distance body = roundedRect(13, 3, 38, 58, 5);
    paintBody(r, body, {13, 3, 51, 61}, kCard);
    r.stroke(roundedRect(17.5, 7.5, 29, 49, 3), 0.8, solid({150, 164, 190}));
    return {body, {19, 10, 45, 54}, 22, kDarkInk, false};
}

// A gaming chip: a disc with light inserts round its edge and a raised face in the middle.
Body paintToken(Raster& r) {
    const Distance body = circle(kCentre, 29.5);
    paintBody(r, body, {2.5, 2.5, 61.5, 61.5}, kNight);
    constexpr double kHalf = 0.70710678118654752;
    const Pt directions[] = {{0, -1}, {kHalf, -kHalf}, {1, 0}, {kHalf, kHalf}, {0, 1}, {-kHalf, kHalf}, {-1, 0}, {-kHalf, -kHalf}};
    for (Pt d : directions) {
        const Pt at = kCentre + d * 25.2;
        // A small block standing across the rim, turned to face the middle.
        const Distance insert = [at, d](Pt p) {
            const Pt q = p - at;
            const Pt local{std::abs(q.x * d.x + q.y * d.y) - 2.6, std::abs(-q.x * d.y + q.y * d.x) - 3.2};
            const Pt outside{std::max(local.x, 0.0), std::max(local.y, 0.0)};
            return length(outside) + std::min(std::max(local.x, local.y), 0.0) - 0.6;
        };
        r.fill(insert, linear({at.x - 3, at.y - 3}, {at.x + 3, at.y + 3}, {246, 244, 236}, {190, 186, 196}), &body,
               {at.x - 5, at.y - 5, at.x + 5, at.y + 5});
    }
    const Distance face = circle(kCentre, 20.5);
    r.fill(face, linear({12, 12}, {52, 52}, {80, 86, 176}, {44, 46, 120}));
    rims(r, face, 1.0, 0, 90);
    r.stroke(face, 0.9, solid({240, 210, 120, 150}));
    return {body, {17, 21, 47, 43}, 20, kLightInk, false};
}

Body paintShape(Raster& r, BodyShape shape) {
    switch (shape) {
        case BodyShape::D4: return paintD4(r);
        case BodyShape::D6: return paintD6(r);
        case BodyShape::D8: return paintD8(r);
        case BodyShape::D10: return paintD10(r);
        case BodyShape::D12: return paintD12(r);
        case BodyShape::D20: return paintD20(r);
        case BodyShape::Coin: return paintCoin(r);
        case BodyShape::Card: return paintCard(r);
        case BodyShape::Token: return paintToken(r);
    }
    return paintD6(r);
}

// ---- The label ----------------------------------------------------------------------------

// A line of the label as coverage in device pixels, smoothed: drawn by the font at twice the
// height, its strokes thickened a little (the shipped numbers are bold), then averaged.
struct LineMask {
    int width = 0;
    int height = 0;
    std::vector<double> share;
    Box ink;  // the glyphs' extent within the mask; empty for a blank line
};

LineMask lineMask(const TextRun& text, std::string_view line, int pixels) {
    const Picture run = text(line, pixels * 2);
    LineMask mask;
    if (run.width <= 0 || run.height <= 0 || run.pixels.size() != static_cast<std::size_t>(run.width) * run.height) return mask;
    // None on small text, where a doubled stroke closes the counters of 0 and 8.
    const int bold = pixels / 10;
    const int wideW = run.width + bold;
    std::vector<double> wide(static_cast<std::size_t>(wideW) * run.height, 0.0);
    for (int y = 0; y < run.height; ++y)
        for (int x = 0; x < run.width; ++x) {
            const std::uint32_t p = run.at(x, y);
            const double v = static_cast<double>(std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu})) / 255;
            if (v <= 0) continue;
            for (int d = 0; d <= bold; ++d) {
                double& w = wide[static_cast<std::size_t>(y) * wideW + x + d];
                w = std::max(w, v);
            }
        }
    mask.width = (wideW + 1) / 2;
    mask.height = (run.height + 1) / 2;
    mask.share.assign(static_cast<std::size_t>(mask.width) * mask.height, 0.0);
    mask.ink = {mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            double sum = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx < wideW && sy < run.height) sum += wide[static_cast<std::size_t>(sy) * wideW + sx];
                }
            const double share = sum / 4;
            mask.share[static_cast<std::size_t>(y) * mask.width + x] = share;
            if (share > 0) {
                mask.ink.left = std::min(mask.ink.left, x);
                mask.ink.top = std::min(mask.ink.top, y);
                mask.ink.right = std::max(mask.ink.right, x + 1);
                mask.ink.bottom = std::max(mask.ink.bottom, y + 1);
            }
        }
    if (mask.ink.empty()) mask.ink = {};
    return mask;
}

// The label's lines placed: each line's ink centred across the room, the lines' ink stacked and
// centred up and down.
struct Placed {
    std::vector<LineMask> masks;
    std::vector<std::pair<int, int>> offsets;  // where each mask's top-left lands
    Box ink;
};

Placed place(const TextRun& text, const std::vector<std::string>& lines, int pixels, Box room) {
    Placed placed;
    int total = 0;
    const int gap = static_cast<int>(std::lround(pixels * 0.18));
    for (const std::string& line : lines) {
        placed.masks.push_back(lineMask(text, line, pixels));
        total += placed.masks.back().ink.bottom - placed.masks.back().ink.top;
    }
    total += gap * (static_cast<int>(lines.size()) - 1);
    // Centres in doubled pixels keep the rounding the same on both sides.
    int y = (room.top + room.bottom - total) / 2;
    placed.ink = {room.right, room.bottom, room.left, room.top};
    for (const LineMask& m : placed.masks) {
        const int w = m.ink.right - m.ink.left;
        const int h = m.ink.bottom - m.ink.top;
        const int x = (room.left + room.right - w) / 2;
        placed.offsets.emplace_back(x - m.ink.left, y - m.ink.top);
        if (w > 0 && h > 0) {
            placed.ink.left = std::min(placed.ink.left, x);
            placed.ink.top = std::min(placed.ink.top, y);
            placed.ink.right = std::max(placed.ink.right, x + w);
            placed.ink.bottom = std::max(placed.ink.bottom, y + h);
        }
        y += h + gap;
    }
    if (placed.ink.empty()) placed.ink = {};
    return placed;
}

bool fits(const Placed& placed, Box room) {
    const Box& ink = placed.ink;
    return ink.empty() || (ink.right - ink.left <= room.right - room.left && ink.bottom - ink.top <= room.bottom - room.top);
}

std::vector<std::size_t> characterStarts(std::string_view utf8) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
    return starts;
}

// Two lines split at the space nearest the label's middle; none when it has no space inside.
std::optional<std::vector<std::string>> twoLines(std::string_view label) {
    const std::vector<std::size_t> starts = characterStarts(label);
    const double middle = static_cast<double>(starts.size()) / 2;
    std::optional<std::size_t> best;
    double bestDistance = 0;
    for (std::size_t c = 1; c + 1 < starts.size(); ++c) {
        if (label[starts[c]] != ' ') continue;
        const double distance = std::abs(static_cast<double>(c) - middle);
        if (!best || distance < bestDistance) {
            best = starts[c];
            bestDistance = distance;
        }
    }
    if (!best) return std::nullopt;
    return std::vector<std::string>{std::string(label.substr(0, *best)), std::string(label.substr(*best + 1))};
}

Box roomInPixels(Bounds room, double unitsPerPixel) {
    return {static_cast<int>(std::ceil(room.left / unitsPerPixel)), static_cast<int>(std::ceil(room.top / unitsPerPixel)),
            static_cast<int>(std::floor(room.right / unitsPerPixel)), static_cast<int>(std::floor(room.bottom / unitsPerPixel))};
}

// Below this the glyphs stop being letters.
constexpr int kSmallestLabelPx = 5;

struct Fitted {
    std::vector<std::string> lines;
    int pixels = 0;
    Placed placed;
};

// The largest size at which the lines fit the room, or the smallest size when none does. Text
// grows about in proportion to its size: measured at the largest, the size that fits is guessed
// at once and then stepped to, a size or two away, so a face asks few runs of the font.
Fitted fitLines(const TextRun& text, const std::vector<std::string>& lines, Box room, int largest, bool& fitted) {
    const int lo = kSmallestLabelPx;
    const int hi = std::max(lo, largest);
    fitted = true;
    Placed placed = place(text, lines, hi, room);
    if (fits(placed, room)) return {lines, hi, std::move(placed)};
    const Box& ink = placed.ink;
    const double scale = std::min(static_cast<double>(room.right - room.left) / (ink.right - ink.left),
                                  static_cast<double>(room.bottom - room.top) / (ink.bottom - ink.top));
    int size = std::clamp(static_cast<int>(std::floor(hi * scale)), lo, hi - 1);
    placed = place(text, lines, size, room);
    if (fits(placed, room)) {
        while (size + 1 < hi) {
            Placed larger = place(text, lines, size + 1, room);
            if (!fits(larger, room)) break;
            ++size;
            placed = std::move(larger);
        }
        return {lines, size, std::move(placed)};
    }
    while (size > lo) {
        --size;
        placed = place(text, lines, size, room);
        if (fits(placed, room)) return {lines, size, std::move(placed)};
    }
    fitted = false;
    return {lines, lo, std::move(placed)};
}

Fitted fitLabel(const TextRun& text, std::string_view label, Box room, int largest) {
    bool oneFits = false;
    Fitted one = fitLines(text, {std::string(label)}, room, largest, oneFits);
    if (oneFits && one.pixels == std::max(kSmallestLabelPx, largest)) return one;
    const auto split = twoLines(label);
    if (!split) return one;
    bool twoFit = false;
    Fitted two = fitLines(text, *split, room, largest, twoFit);
    // Two lines only when they read larger than one, or one does not fit at all.
    if (twoFit && (!oneFits || two.pixels > one.pixels)) return two;
    if (!oneFits && !twoFit) return two;  // the narrower of the two, cut at the room
    return one;
}

// The label as drawn: cut short, at a character's start, when it is too long for any face.
std::string drawnLabel(std::string_view label) {
    const std::vector<std::size_t> starts = characterStarts(label);
    if (starts.size() <= kMaxDrawnLabelCharacters) return std::string(label);
    return std::string(label.substr(0, starts[kMaxDrawnLabelCharacters - 1])) + "\u2026";
}

// What a body is, without painting it where it is seen.
Body bodyOf(BodyShape shape) {
    Raster scratch(1);
    return paintShape(scratch, shape);
}

}  // namespace

std::optional<BodyShape> bodyShapeNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, BodyShape> kNames[] = {
        {"d4", BodyShape::D4},     {"d6", BodyShape::D6},     {"d8", BodyShape::D8},
        {"d10", BodyShape::D10},   {"d12", BodyShape::D12},   {"d20", BodyShape::D20},
        {"coin", BodyShape::Coin}, {"card", BodyShape::Card}, {"token", BodyShape::Token},
    };
    for (const auto& [n, shape] : kNames) {
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size() && same; ++i) {
            const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
            same = c == n[i];
        }
        if (same) return shape;
    }
    return std::nullopt;
}

BodyShape bodyForSides(int sides) {
    if (sides <= 2) return BodyShape::Coin;
    if (sides <= 4) return BodyShape::D4;
    if (sides <= 6) return BodyShape::D6;
    if (sides <= 8) return BodyShape::D8;
    if (sides <= 10) return BodyShape::D10;
    if (sides <= 12) return BodyShape::D12;
    if (sides <= 20) return BodyShape::D20;
    return BodyShape::D12;
}


LabelLayout layoutLabel(BodyShape shape, std::string_view whole, int sidePx, const TextRun& text) {
    LabelLayout layout;
    if (sidePx <= 0 || sidePx > kMaxDrawnFacePx) return layout;
    const std::string label = drawnLabel(whole);
    const Body body = bodyOf(shape);
    const double unitsPerPixel = kUnits / sidePx;
    layout.room = roomInPixels(body.room, unitsPerPixel);
    if (label.empty() || !text) return layout;
    const int largest = static_cast<int>(std::lround(body.labelEm / unitsPerPixel));
    Fitted fitted = fitLabel(text, label, layout.room, largest);
    layout.lines = std::move(fitted.lines);
    layout.pixels = fitted.pixels;
    layout.whole = fits(fitted.placed, layout.room);
    layout.ink = intersect(fitted.placed.ink, layout.room);
    return layout;
}

Picture drawBody(BodyShape shape, int sidePx) {
    if (sidePx <= 0 || sidePx > kMaxDrawnFacePx) return {};
    Raster r(sidePx);
    paintShape(r, shape);
    return r.picture();
}

Picture drawFace(BodyShape shape, std::string_view label, int sidePx, const TextRun& text) {
    return drawLabelOn(drawBody(shape, sidePx), shape, label, text);
}

Picture drawLabelOn(const Picture& bare, BodyShape shape, std::string_view whole, const TextRun& text) {
    if (bare.width <= 0 || bare.width != bare.height || bare.pixels.size() != static_cast<std::size_t>(bare.width) * bare.height)
        return {};
    if (whole.empty() || !text) return bare;
    const std::string label = drawnLabel(whole);
    LabelCanvas r(bare);
    const Body body = bodyOf(shape);
    const Box room = roomInPixels(body.room, r.unitsPerPixel());
    const int largest = static_cast<int>(std::lround(body.labelEm / r.unitsPerPixel()));
    const Fitted fitted = fitLabel(text, label, room, largest);

    // The glyphs as one coverage map over the face, cut at the room.
    const int side = r.side();
    std::vector<double> ink(static_cast<std::size_t>(side) * side, 0.0);
    for (std::size_t i = 0; i < fitted.placed.masks.size(); ++i) {
        const LineMask& m = fitted.placed.masks[i];
        const auto [ox, oy] = fitted.placed.offsets[i];
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                const int fx = ox + x, fy = oy + y;
                if (fx < room.left || fx >= room.right || fy < room.top || fy >= room.bottom) continue;
                if (fx < 0 || fy < 0 || fx >= side || fy >= side) continue;
                double& v = ink[static_cast<std::size_t>(fy) * side + fx];
                v = std::max(v, m.share[static_cast<std::size_t>(y) * m.width + x]);
            }
    }
    // Cut into the face as the shipped numbers are, its upper left in shade and its lower right
    // catching the light; a raised label the other way round.
    const int step = std::max(1, static_cast<int>(std::lround(0.55 / r.unitsPerPixel())));
    const Rgba shade = body.raised ? Rgba{90, 56, 0, 200} : Rgba{0, 0, 0, 150};
    const Rgba light = body.raised ? Rgba{255, 250, 210, 230} : Rgba{255, 255, 255, 90};
    const int shadeStep = body.raised ? step : -step;
    const auto inkAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= side || y >= side) return 0.0;
        return ink[static_cast<std::size_t>(y) * side + x];
    };
    // Never past the body's own outline: how much of each pixel lies inside it, found once.
    std::vector<double> onBody(ink.size(), -1.0);
    for (int pass = 0; pass < 3; ++pass) {
        const int d = pass == 0 ? shadeStep : pass == 1 ? -shadeStep : 0;
        const Rgba colour = pass == 0 ? shade : pass == 1 ? light : body.ink;
        for (int y = std::max(0, room.top); y < std::min(side, room.bottom); ++y)
            for (int x = std::max(0, room.left); x < std::min(side, room.right); ++x) {
                double share = inkAt(x - d, y - d);
                if (share <= 0) continue;
                double& inside = onBody[static_cast<std::size_t>(y) * side + x];
                if (inside < 0) inside = r.coverage(body.inside(r.at(x, y)) + 1.6);
                share *= inside;
                if (share > 0) r.blend(x, y, colour, share);
            }
    }
    return r.finished();
}

std::string marksLabel(std::span<const std::string> symbols, std::span<const std::string> kindSymbols) {
    const auto prefix = [](const std::string& s, std::size_t characters) {
        const std::vector<std::size_t> starts = characterStarts(s);
        return characters >= starts.size() ? s : s.substr(0, starts[characters]);
    };
    std::string label;
    for (const std::string& symbol : symbols) {
        const std::size_t count = characterStarts(symbol).size();
        std::string mark = symbol;
        for (std::size_t n = 1; n < count; ++n) {
            const std::string start = prefix(symbol, n);
            const bool shared = std::any_of(kindSymbols.begin(), kindSymbols.end(), [&](const std::string& other) {
                return other != symbol && prefix(other, n) == start;
            });
            if (!shared) {
                mark = start;
                break;
            }
        }
        if (!label.empty()) label += ' ';
        label += mark;
    }
    return label;
}

}  // namespace plomvex
