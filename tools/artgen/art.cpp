/*
 * Paints small square pictures with QPainter and returns them as ARGB32 images: die, coin,
 * compass, card and dungeon faces, frames of a tumbling die, an icon, a hold marker and an arrow
 * pointer. An Artist method makes a canvas, scales the painter, calls the paint function for the
 * wanted motif and converts the result. Faces are laid out in a 64 by 64 unit square, and the
 * scale has to be set first because pen() reads it to choose line widths. No picture depends on an
 * earlier call, since the random textures start from fixed seeds.
 */
#include "art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace plomvex::artgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Middle of the 64 by 64 unit square in which the faces are laid out. Coordinates are units, not
// pixels: on a canvas scaled by 2 this point lands on pixel 64.
constexpr QPointF kCentre(32, 32);

// Kind positions in the catalogue.
enum Kind { kClassic, kCoin, kD8, kD12, kD20, kCompass, kZodiac, kSuit, kPassage, kElement };

// The two ends of a shading ramp. paintBody runs it from the upper left corner of a shape's
// bounding box to the lower right one, while paintPolyhedron picks a place on it for each facet.
struct Tone {
    QColor light;
    QColor dark;
};

const QColor kOutline(28, 22, 20);
const Tone kIvory{QColor(255, 253, 244), QColor(206, 193, 166)};
const Tone kGold{QColor(255, 226, 122), QColor(168, 116, 18)};
const Tone kBrass{QColor(240, 205, 120), QColor(140, 98, 34)};
const Tone kSapphire{QColor(120, 196, 255), QColor(22, 78, 150)};
const Tone kJade{QColor(130, 225, 150), QColor(22, 110, 60)};
const Tone kRuby{QColor(255, 120, 120), QColor(150, 20, 40)};
const Tone kNight{QColor(98, 104, 196), QColor(34, 36, 96)};
const Tone kCard{QColor(255, 255, 255), QColor(208, 214, 224)};
const Tone kStone{QColor(168, 162, 150), QColor(86, 80, 72)};
const Tone kSandstone{QColor(250, 232, 196), QColor(196, 160, 112)};
// The dice of typed rolls; the program's drawn faces use the same two.
const Tone kAmethyst{QColor(214, 160, 255), QColor(92, 36, 140)};
const Tone kTeal{QColor(110, 226, 214), QColor(14, 100, 104)};

// Blends channel by channel, alpha included; t = 0 gives a and t = 1 gives b. A red of 255 going
// to 155 at t = 0.25 becomes 230. The clamp lets callers add an offset to t without producing a
// channel outside the valid range.
QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Screen angles: 0 points right, -90 up.
QPointF polar(QPointF c, double r, double degrees) {
    // Screen y grows downwards, so growing angles turn clockwise. With c at (32, 32), r = 10 and
    // -90 degrees, the cosine is 0 and the sine -1, which gives (32, 22), straight above the
    // centre.
    const double a = degrees * kPi / 180;
    return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)};
}

// Lines stay at least one device pixel wide when the art is drawn small (icons).
QPen pen(const QPainter& p, const QBrush& brush, double width) {
    // m11 is the horizontal scale, so its inverse is the size of one device pixel in drawing
    // units. This holds while the painter is scaled equally both ways and not rotated. At a scale
    // of 0.25 a pixel is 4 units, and a requested width of 1.6 is raised to 4.
    const double pixel = 1.0 / p.worldTransform().m11();
    // Taking a brush instead of a plain colour lets the zodiac signs and the gusts of wind be
    // stroked with a gradient.
    QPen result(brush, std::max(width, pixel));
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
    return result;
}

// Callers pass the corners without repeating the first one. Closing the subpath adds the last edge
// and makes a stroke join there instead of ending in two caps.
QPainterPath polygonPath(const QPolygonF& polygon) {
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

// The body shared by the square faces. It spans 4 to 60, and the 1.6 wide outline from paintBody
// reaches 0.8 further out, so a margin of about 3 units shows the canvas.
QPainterPath roundedSquare() {
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 4, 56, 56), 11, 11);
    return path;
}

QPainterPath circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// Light comes from the upper left: raised things get a light rim there and a dark one at the
// lower right, sunk things the other way round.
void rims(QPainter& p, const QPainterPath& shape, double depth, int lightAlpha, int darkAlpha) {
    // The clip confines both strokes to the shape. Intersecting keeps a clip the caller has set,
    // as for the pillars of a dungeon hall, and save/restore hands that clip back afterwards.
    p.save();
    p.setClipPath(shape, Qt::IntersectClip);
    // Shifting the outline down and to the right brings its upper left edge inside the shape and
    // pushes the opposite edge out, where the clip hides it. The next line does the reverse for
    // the dark rim. A depth of 1.3 gives strokes 2.34 wide.
    p.strokePath(shape.translated(depth, depth), pen(p, QColor(255, 255, 255, lightAlpha), depth * 1.8));
    p.strokePath(shape.translated(-depth, -depth), pen(p, QColor(0, 0, 0, darkAlpha), depth * 1.8));
    p.restore();
}

// Builds a raised solid in layers: tone gradient, soft highlight, rims, outline. The outline comes
// last so that it covers the outer edge of the rims; half its width lies outside the shape.
void paintBody(QPainter& p, const QPainterPath& shape, const Tone& tone) {
    const QRectF r = shape.boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, tone.light);
    fill.setColorAt(1, tone.dark);
    p.fillPath(shape, fill);
    // The highlight sits about a third across and a quarter down the bounding box, and has faded
    // to nothing at 0.6 of the box width, so the lower right keeps the plain tone.
    QRadialGradient glow(r.left() + r.width() * 0.32, r.top() + r.height() * 0.26, r.width() * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 80));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, glow);
    rims(p, shape, 1.3, 150, 80);
    p.strokePath(shape, pen(p, kOutline, 1.6));
}

QPainterPath textPath(const QString& family, const QString& text, double pixelSize, QPointF centre) {
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize * 4)));
    font.setWeight(QFont::Bold);
    QPainterPath path;
    path.addText(0, 0, font, text);
    // Laid out four times larger and scaled down so the size is not rounded to whole pixels.
    QTransform shrink;
    shrink.scale(0.25, 0.25);
    path = shrink.map(path);
    // Centres on the box of the visible glyphs, not on the baseline or the advance width, so
    // digits of different shapes sit equally well in the middle of a face.
    return path.translated(centre - path.boundingRect().center());
}

// Numbers are cut into the face and filled with paint; 6 and 9 are underlined as on real dice.
void paintEngravedText(QPainter& p, const QString& family, const QString& text, double pixelSize, QPointF centre,
                       const QColor& ink) {
    QPainterPath glyphs = textPath(family, text, pixelSize, centre);
    // The comparison is with the whole text: "16", "19", "60" and "90" get no bar, because turned
    // upside down they cannot be taken for another number on the die.
    if (text == "6" || text == "9") {
        const QRectF box = glyphs.boundingRect();
        // The bar starts 0.9 of its own height under the digit, so digit and bar together grow by
        // 1.9 heights. Lifting the group by one height brings it back close to the centre. At size
        // 18 the height is 2.16, the gap about 1.94 and the lift 2.16.
        const double height = pixelSize * 0.12;
        QPainterPath bar;
        bar.addRect(QRectF(box.left() + box.width() * 0.1, box.bottom() + height * 0.9, box.width() * 0.8, height));
        glyphs = glyphs.united(bar);
        glyphs.translate(0, -height);
    }
    // The dark copy peeks out at the upper left and the light one at the lower right, which reads
    // as a cut into the surface. The ink has to come last, since it covers the middle of both
    // copies.
    p.fillPath(glyphs.translated(-0.6, -0.6), QColor(0, 0, 0, 150));
    p.fillPath(glyphs.translated(0.5, 0.5), QColor(255, 255, 255, 90));
    p.fillPath(glyphs, ink);
}

void paintEngraved(QPainter& p, const QString& family, int number, double pixelSize, QPointF centre,
                   const QColor& ink) {
    paintEngravedText(p, family, QString::number(number), pixelSize, centre, ink);
}

// ---- Classic ----------------------------------------------------------------------------

void paintPip(QPainter& p, QPointF c, double r, const QColor& ink) {
    // A pip is a hollow: its upper-left wall in shade, its lower-right lip catching the light.
    QRadialGradient fill(c + QPointF(r * 0.35, r * 0.4), r * 1.2);
    // The gradient's centre is moved towards the lower right, so the pale stop falls there and the
    // darkest ink at the upper left wall.
    fill.setColorAt(0, ink.lighter(170));
    fill.setColorAt(0.6, ink);
    fill.setColorAt(1, ink.darker(180));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(p, QColor(255, 255, 255, 170), r * 0.22));
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. From -110
    // degrees over a span of 120 the arc runs from just left of the bottom to just above the
    // right, the side that faces the light. The pen and brush stay changed afterwards, so later
    // drawEllipse calls set their own.
    p.drawArc(QRectF(c.x() - r * 1.08, c.y() - r * 1.08, r * 2.16, r * 2.16), -110 * 16, 120 * 16);
}

// Pip centres of a standard die in -1..1.
std::vector<QPointF> pipLayout(int value) {
    // Used by both the flat classic face and the tumbling die, which scale these positions to
    // their own size. With y running downwards, a is left or top and b is right or bottom.
    const double a = -1;
    const double b = 1;
    switch (value) {
        case 1: return {{0, 0}};
        case 2: return {{a, a}, {b, b}};
        case 3: return {{a, a}, {0, 0}, {b, b}};
        case 4: return {{a, a}, {b, a}, {a, b}, {b, b}};
        case 5: return {{a, a}, {b, a}, {0, 0}, {a, b}, {b, b}};
        // Six stands in two columns of three. Any value outside 1 to 5 also ends up here, so
        // callers have to keep to 1 to 6.
        default: return {{a, a}, {a, 0}, {a, b}, {b, a}, {b, 0}, {b, b}};
    }
}

void paintClassic(QPainter& p, int value) {
    paintBody(p, roundedSquare(), kIvory);
    const QColor ink(34, 34, 44);
    for (QPointF at : pipLayout(value)) {
        if (value == 1) {
            paintPip(p, kCentre, 8, QColor(200, 30, 40));
        } else {
            // Multiplying by 14.5 puts the corner pips at 17.5 and 46.5. With a radius of 5.4 they
            // end at 12.1 and 51.9, well inside the body's 4 to 60.
            paintPip(p, kCentre + at * 14.5, 5.4, ink);
        }
    }
}

// ---- Coin -------------------------------------------------------------------------------

// Raised relief on the coin: struck from the same metal, lit from the upper left.
void paintRelief(QPainter& p, const QPainterPath& shape) {
    // The offsets mirror those of paintEngravedText: shade at the lower right and light at the
    // upper left make the shape stand out instead of sink in. Filling the shape last leaves just
    // thin slivers of both copies.
    p.fillPath(shape.translated(0.9, 0.9), QColor(90, 56, 0, 200));
    p.fillPath(shape.translated(-0.6, -0.6), QColor(255, 250, 210, 230));
    const QRectF r = shape.boundingRect();
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(226, 168, 40));
    fill.setColorAt(1, QColor(150, 96, 10));
    p.fillPath(shape, fill);
}

void paintCoinBody(QPainter& p) {
    paintBody(p, circle(kCentre, 29.5), kGold);
    // The field lies below the rim.
    const QPainterPath field = circle(kCentre, 24);
    // This gradient runs from darker to lighter, the reverse of paintBody, which makes the field
    // look sunk beneath the rim.
    QLinearGradient fill(QPointF(10, 10), QPointF(54, 54));
    fill.setColorAt(0, QColor(236, 192, 80));
    fill.setColorAt(1, QColor(250, 220, 120));
    p.fillPath(field, fill);
    rims(p, field, 1.0, 60, 0);
    p.save();
    // Without the clip the shifted circle would also draw its lower right half onto the rim.
    // Clipped, it leaves a shadow along the upper left inside edge of the field.
    p.setClipPath(field);
    p.strokePath(field.translated(1.0, 1.0), pen(p, QColor(110, 70, 0, 150), 1.6));
    p.restore();
    for (int i = 0; i < 40; ++i) {
        // Forty beads, 9 degrees apart, close the circle exactly. Radius 26.9 lies between the
        // field's edge at 24 and the coin's edge at 29.5.
        const QPointF at = polar(kCentre, 26.9, i * 9.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 80, 10, 150));
        p.drawEllipse(at, 0.8, 0.8);
    }
}

QPainterPath mirrored(const QPainterPath& path) {
    // Maps x to 64 - x, so 10 becomes 54 and the axis is x = 32. It is right just for shapes laid
    // out in the 64 unit square.
    QTransform flip(-1, 0, 0, 1, 64, 0);
    return flip.map(path);
}

// Builds the eagle as one silhouette and strikes it once. Relief painted part by part would put
// shadows and highlights along the inner seams.
void paintHeads(QPainter& p) {
    paintCoinBody(p);
    QPainterPath wing;
    wing.moveTo(29, 28);
    wing.cubicTo(24, 22, 16, 14, 9, 14);
    wing.lineTo(12, 20);
    wing.lineTo(9, 21);
    wing.lineTo(13, 26);
    wing.lineTo(10, 28);
    wing.lineTo(15, 32);
    wing.lineTo(13, 34.5);
    wing.lineTo(19, 37);
    wing.lineTo(18, 39.5);
    wing.lineTo(25, 40);
    wing.lineTo(30, 38);
    wing.closeSubpath();
    // The wing reaches no further right than x = 30 and its mirror image begins at 34. The body
    // ellipse, from 27 to 37, is what joins them. The beak is not mirrored, so the head looks to
    // the right.
    QPainterPath eagle = wing.united(mirrored(wing));
    QPainterPath body;
    body.addEllipse(QPointF(32, 34), 5, 9.5);
    eagle = eagle.united(body);
    eagle = eagle.united(circle(QPointF(32, 23), 4.2));
    QPainterPath beak;
    beak.moveTo(35, 21.5);
    beak.lineTo(39.5, 23.8);
    beak.lineTo(35, 25.5);
    beak.closeSubpath();
    eagle = eagle.united(beak);
    QPainterPath tail;
    tail.moveTo(29, 42);
    tail.lineTo(35, 42);
    tail.lineTo(38.5, 50);
    tail.lineTo(32, 47.5);
    tail.lineTo(25.5, 50);
    tail.closeSubpath();
    eagle = eagle.united(tail);
    QPainterPath crown;
    crown.moveTo(28, 20);
    crown.lineTo(27.2, 13.5);
    crown.lineTo(29.8, 16);
    crown.lineTo(32, 12);
    crown.lineTo(34.2, 16);
    crown.lineTo(36.8, 13.5);
    crown.lineTo(36, 20);
    crown.closeSubpath();
    eagle = eagle.united(crown);
    paintRelief(p, eagle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 40, 0));
    p.drawEllipse(QPointF(33.6, 22.4), 0.9, 0.9);
}

void paintTails(QPainter& p, const QString& family) {
    paintCoinBody(p);
    // Two laurel branches rising from the bottom; each leaf is struck on its own so they stay apart.
    for (int side = 0; side < 2; ++side) {
        QPainterPath stem;
        for (int i = 0; i <= 12; ++i) {
            // Screen angles run from 100 to 214 degrees, that is from just left of the bottom,
            // round the left side and up. The second pass of the outer loop mirrors the same
            // branch to the right.
            const QPointF at = polar(QPointF(32, 31), 18, 100 + i * 9.5);
            if (i == 0) {
                stem.moveTo(at);
            } else {
                stem.lineTo(at);
            }
        }
        // paintRelief fills shapes, so the open line is first turned into the outline of a stroke
        // 1.3 wide.
        QPainterPath stemShape = QPainterPathStroker(QPen(Qt::black, 1.3)).createStroke(stem);
        paintRelief(p, side == 0 ? stemShape : mirrored(stemShape));
        for (int i = 0; i < 5; ++i) {
            const double angle = 108 + i * 24.0;
            const QPointF at = polar(QPointF(32, 31), 18, angle);
            for (int out = 0; out < 2; ++out) {
                // The leaf is drawn with its root at the origin and its length along x. The
                // transform turns it about that root and then moves it to its place on the stem.
                QPainterPath leaf;
                leaf.moveTo(0, 0);
                leaf.quadTo(3.2, -3.0, 8.0, 0);
                leaf.quadTo(3.2, 3.0, 0, 0);
                leaf.closeSubpath();
                QTransform place;
                place.translate(at.x(), at.y());
                // Leaves point up the branch, one leaning outwards, one inwards.
                place.rotate(angle + 90 + (out == 0 ? 35 : -35) + 180);
                const QPainterPath placed = place.map(leaf);
                paintRelief(p, side == 0 ? placed : mirrored(placed));
            }
        }
    }
    // Struck last, so the digit lies over whatever it touches of the branches.
    paintRelief(p, textPath(family, "1", 27, QPointF(32, 30)));
}

// ---- Polyhedra ---------------------------------------------------------------------------

// Each facet is shaded by which way it leans, as seen from straight ahead.
void paintPolyhedron(QPainter& p, const QPolygonF& silhouette, const std::vector<QPolygonF>& facets,
                     const Tone& tone, QPointF middle = kCentre) {
    // Unit vector towards the upper left on the screen, matching the light used for the other
    // shapes.
    const QPointF lightDir(-0.7071, -0.7071);
    for (const QPolygonF& facet : facets) {
        QPointF centroid(0, 0);
        // The mean of the corners stands in for the facet's centre, and its offset from the middle
        // tells which way the facet leans. A facet therefore needs at least one corner, or the
        // division below has nothing to divide by.
        for (QPointF c : facet) centroid += c;
        centroid /= facet.size();
        QPointF lean = centroid - middle;
        const double length = std::hypot(lean.x(), lean.y());
        double t = 0.18;
        // A facet centred within 6 units of the middle counts as facing the viewer and takes the
        // fixed bright value 0.18. This also keeps a front facet with no offset at all away from
        // the division by length.
        if (length > 6) {
            lean /= length;
            const double lit = lean.x() * lightDir.x() + lean.y() * lightDir.y();
            // lit runs from -1 to 1, so t runs from 0.14 facing the light to 0.86 facing away. A
            // facet leaning straight up has lit = 0.707 and t of about 0.25.
            t = 0.5 - 0.36 * lit;
        }
        const QRectF box = facet.boundingRect();
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        // Going 0.12 to either side of t gives the flat facet a slight gradient. With t between
        // 0.14 and 0.86 both ends stay within the tone's range.
        fill.setColorAt(0, mix(tone.light, tone.dark, t - 0.12));
        fill.setColorAt(1, mix(tone.light, tone.dark, t + 0.12));
        p.fillPath(polygonPath(facet), fill);
    }
    const QPainterPath outline = polygonPath(silhouette);
    QRadialGradient glow(22, 18, 34);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(outline, glow);
    // The seams are drawn after the fills and the glow so that neither hides them. The pale line,
    // shifted by half a unit, makes a seam look like a bevelled edge, and the silhouette's heavier
    // outline then covers the outer seams.
    for (const QPolygonF& facet : facets) {
        p.strokePath(polygonPath(facet).translated(0.5, 0.5), pen(p, QColor(255, 255, 255, 70), 0.8));
        p.strokePath(polygonPath(facet), pen(p, withAlpha(tone.dark.darker(170), 200), 0.9));
    }
    p.strokePath(outline, pen(p, kOutline, 1.6));
}

// Corners follow one another clockwise on the screen, and the first is not repeated at the end.
// Starting at -90 puts a corner at the top.
QPolygonF ring(QPointF c, double r, int corners, double firstDegrees) {
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) polygon << polar(c, r, firstDegrees + 360.0 * i / corners);
    return polygon;
}

// Shared by the dice with engraved numbers, whose coloured bodies are dark enough for pale ink.
const QColor kNumberInk(255, 250, 236);

void paintD8(QPainter& p, const QString& family, int number) {
    const double r = 29.5;
    const QPolygonF hexagon = ring(kCentre, r, 6, -90);
    // Every other hexagon corner (a, b, c) forms the front triangle, and the corners between them
    // complete the three side facets. These four are the half of an octahedron that can be seen
    // from the front.
    const QPointF a = hexagon[0], h1 = hexagon[1], b = hexagon[2], h3 = hexagon[3], c = hexagon[4], h5 = hexagon[5];
    std::vector<QPolygonF> facets = {QPolygonF({a, b, c}), QPolygonF({a, h1, b}), QPolygonF({b, h3, c}),
                                     QPolygonF({c, h5, a})};
    paintPolyhedron(p, hexagon, facets, kSapphire);
    paintEngraved(p, family, number, 21, kCentre + QPointF(0, 1.5), kNumberInk);
}

void paintD12(QPainter& p, const QString& family, int number) {
    const QPolygonF decagon = ring(kCentre, 30, 10, -90);
    const QPolygonF pentagon = ring(kCentre, 17.5, 5, -90);
    std::vector<QPolygonF> facets = {pentagon};
    // Decagon corner 2i lies straight outside pentagon corner i, since both stand at -90 + 72i
    // degrees. The remainders close the loop: for i = 4 the facet uses decagon corners 8, 9 and 0
    // and pentagon corners 4 and 0. With the front that makes six facets, half of a dodecahedron.
    for (int i = 0; i < 5; ++i) {
        facets.push_back(QPolygonF({pentagon[i], decagon[2 * i], decagon[2 * i + 1], decagon[(2 * i + 2) % 10],
                                    pentagon[(i + 1) % 5]}));
    }
    paintPolyhedron(p, decagon, facets, kJade);
    // Two digits need more width, so from 10 upwards the text is smaller to stay within the front
    // pentagon.
    paintEngraved(p, family, number, number >= 10 ? 15 : 18, kCentre + QPointF(0, 0.5), kNumberInk);
}

void paintD20(QPainter& p, const QString& family, int number) {
    // Both rings start at the top, which lines the triangle's corners up with every second hexagon
    // corner. The front, three facets on its edges and two at each of its corners make ten, half
    // of an icosahedron.
    const QPolygonF hexagon = ring(kCentre, 30, 6, -90);
    const QPolygonF front = ring(kCentre, 19, 3, -90);
    const QPointF a = front[0], b = front[1], c = front[2];
    // Hexagon corners 0, 2, 4 lie beyond the front corners, 1, 3, 5 beyond its edges.
    std::vector<QPolygonF> facets = {
        front,
        QPolygonF({a, hexagon[1], b}),
        QPolygonF({b, hexagon[3], c}),
        QPolygonF({c, hexagon[5], a}),
        QPolygonF({a, hexagon[0], hexagon[1]}),
        QPolygonF({a, hexagon[5], hexagon[0]}),
        QPolygonF({b, hexagon[1], hexagon[2]}),
        QPolygonF({b, hexagon[2], hexagon[3]}),
        QPolygonF({c, hexagon[3], hexagon[4]}),
        QPolygonF({c, hexagon[4], hexagon[5]}),
    };
    paintPolyhedron(p, hexagon, facets, kRuby);
    paintEngraved(p, family, number, number >= 10 ? 12.5 : 14.5, kCentre + QPointF(0, 1.6), kNumberInk);
}

// ---- Dice of typed rolls -----------------------------------------------------------------

// Seen square on one face, its three neighbours bevelled away round it.
void paintD4(QPainter& p, const QString& family, int number) {
    const QPolygonF outer({QPointF(32, 3), QPointF(62, 57), QPointF(2, 57)});
    // The mean of the three outer corners: (3 + 57 + 57) / 3 = 39. It is passed on as the middle
    // because the default centre lies 7 units higher, and the front face would then exceed the
    // limit of 6 in paintPolyhedron and be shaded as if it leaned downwards.
    const QPointF middle(32, 39);
    QPolygonF inner;
    // Shrinking towards the middle keeps the inner triangle's sides parallel to the outer ones, so
    // the three bevels are equally wide.
    for (QPointF c : outer) inner << middle + (c - middle) * 0.78;
    std::vector<QPolygonF> facets = {inner, QPolygonF({outer[0], inner[0], inner[2], outer[2]}),
                                     QPolygonF({outer[0], outer[1], inner[1], inner[0]}),
                                     QPolygonF({outer[2], inner[2], inner[1], outer[1]})};
    paintPolyhedron(p, outer, facets, kAmethyst, middle);
    paintEngraved(p, family, number, 19, QPointF(32, 43), kNumberInk);
}

// A ten-sided die from the front: the kite of its face, the two beside it and the lower halves.
void paintD10(QPainter& p, const QString& family, const QString& text) {
    const QPointF top(32, 2.5), right(61, 29), lowRight(57.5, 38.5), bottom(32, 61.5), lowLeft(6.5, 38.5), left(3, 29);
    const QPointF kiteLeft(15, 31), kiteRight(49, 31), kiteBottom(32, 44.5);
    const QPolygonF silhouette({top, right, lowRight, bottom, lowLeft, left});
    // The kite's corners average to (32, 27.25), 4.75 units from the default centre. That is under
    // the limit of 6, so paintPolyhedron lights it as the front face; moving its corners much
    // higher would change that.
    std::vector<QPolygonF> facets = {QPolygonF({top, kiteRight, kiteBottom, kiteLeft}), QPolygonF({top, kiteLeft, left}),
                                     QPolygonF({top, right, kiteRight}),
                                     QPolygonF({left, kiteLeft, kiteBottom, bottom, lowLeft}),
                                     QPolygonF({kiteRight, right, lowRight, bottom, kiteBottom})};
    paintPolyhedron(p, silhouette, facets, kTeal);
    // Takes text instead of a number because the tens die shows "00", which an int could not
    // express. A second character brings the smaller size.
    paintEngravedText(p, family, text, text.size() > 1 ? 14.5 : 17, QPointF(32, 29), kNumberInk);
}

// A Fudge die is a plain die with its marks cut in as bars: plus, minus, or nothing.
void paintFudge(QPainter& p, int value) {
    paintBody(p, roundedSquare(), kIvory);
    // Just the sign of the value counts: positive gives a plus, negative a minus, and zero leaves
    // the body blank.
    if (value == 0) return;
    QPainterPath mark;
    mark.addRoundedRect(QRectF(16, 28.5, 32, 7), 2.5, 2.5);
    if (value > 0) {
        QPainterPath upright;
        upright.addRoundedRect(QRectF(28.5, 16, 7, 32), 2.5, 2.5);
        // Merging the bars into one outline keeps the shadow and highlight copies below from
        // doubling where they cross.
        mark = mark.united(upright);
    }
    const QColor ink(34, 34, 44);
    p.fillPath(mark.translated(-0.7, -0.7), QColor(0, 0, 0, 110));
    p.fillPath(mark.translated(0.6, 0.6), QColor(255, 255, 255, 200));
    const QRectF box = mark.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, ink.lighter(150));
    fill.setColorAt(1, ink);
    p.fillPath(mark, fill);
}

// ---- Compass -----------------------------------------------------------------------------

void paintCompass(QPainter& p, double headingDegrees) {
    paintBody(p, circle(kCentre, 29.5), kBrass);
    const QPainterPath dial = circle(kCentre, 24);
    QLinearGradient fill(QPointF(10, 10), QPointF(54, 54));
    fill.setColorAt(0, QColor(240, 236, 222));
    fill.setColorAt(1, QColor(255, 253, 246));
    p.fillPath(dial, fill);
    p.save();
    p.setClipPath(dial);
    p.strokePath(dial.translated(1.2, 1.2), pen(p, QColor(60, 40, 10, 130), 2.2));
    p.restore();
    p.strokePath(dial, pen(p, QColor(90, 64, 20), 0.9));

    // A faint rose behind the needle keeps the four quarters readable.
    QPainterPath rose;
    for (int i = 0; i < 4; ++i) {
        // Headings count clockwise from north and screen angles from the right, hence the -90 here
        // and further down: heading 0 becomes -90, straight up.
        const double heading = i * 90.0 - 90;
        rose.moveTo(polar(kCentre, 19, heading));
        rose.lineTo(polar(kCentre, 4, heading + 45));
        rose.lineTo(polar(kCentre, 4, heading - 45));
        rose.closeSubpath();
    }
    rose.setFillRule(Qt::WindingFill);
    p.fillPath(rose, QColor(200, 190, 168));
    for (int i = 0; i < 16; ++i) {
        const double heading = i * 22.5 - 90;
        // The four main directions get the longest and heaviest ticks, the four between them
        // middling ones and the remaining eight the shortest. They share an outer end at 23.2,
        // just inside the dial's edge at 24.
        const double inner = i % 4 == 0 ? 19.5 : (i % 2 == 0 ? 21 : 22);
        p.setPen(pen(p, QColor(90, 70, 40), i % 4 == 0 ? 1.4 : 0.8));
        p.drawLine(polar(kCentre, inner, heading), polar(kCentre, 23.2, heading));
    }
    // North is marked on the dial, so the needle's heading reads without the label.
    QPainterPath northMark;
    northMark.moveTo(32, 4.2);
    northMark.lineTo(35, 9);
    northMark.lineTo(29, 9);
    northMark.closeSubpath();
    p.fillPath(northMark, QColor(200, 30, 40));

    const double heading = headingDegrees - 90;
    const QPointF tip = polar(kCentre, 21, heading);
    const QPointF tail = polar(kCentre, 14, heading + 180);
    const QPointF left = polar(kCentre, 5, heading - 90);
    const QPointF right = polar(kCentre, 5, heading + 90);
    // Paints a quarter of the needle, the triangle between one end, one side point and the centre,
    // so the two long edges can be lit differently.
    const auto half = [&](QPointF end, QPointF side, const QColor& colour) {
        p.fillPath(polygonPath(QPolygonF({end, side, kCentre})), colour);
    };
    // Shadow of the needle on the dial.
    QPainterPath needle = polygonPath(QPolygonF({tip, left, tail, right}));
    p.fillPath(needle.translated(1.3, 1.6), QColor(0, 0, 0, 70));
    // The light comes from -135 degrees, so this is the cosine of the angle between the needle's
    // left side and the light. Pointing north, the left side faces -180 degrees and the cosine of
    // -45 is positive, so it is bright. Pointing south, the left side faces 0 degrees and the
    // cosine of 135 is negative, so the right one is.
    const bool leftLit = std::cos((heading - 90 + 135) * kPi / 180) > 0;
    half(tip, left, leftLit ? QColor(236, 60, 60) : QColor(160, 20, 28));
    half(tip, right, leftLit ? QColor(160, 20, 28) : QColor(236, 60, 60));
    half(tail, left, leftLit ? QColor(236, 236, 240) : QColor(140, 144, 156));
    half(tail, right, leftLit ? QColor(140, 144, 156) : QColor(236, 236, 240));
    p.strokePath(needle, pen(p, QColor(40, 30, 30), 0.8));
    // The hub goes on last to hide the point where the four quarters meet.
    paintBody(p, circle(kCentre, 2.6), kBrass);
}

// ---- Zodiac ------------------------------------------------------------------------------

QPainterPath zodiacSign(int sign) {
    // The signs are open lines meant for stroking, not filling. A moveTo starts a separate stroke
    // without joining it to the one before, and paintZodiac supplies the width.
    QPainterPath s;
    switch (sign) {
        case 0:  // Aries: a ram's horns over a stem
            s.moveTo(32, 48);
            s.lineTo(32, 27);
            s.cubicTo(32, 17, 27, 13, 22, 14);
            s.cubicTo(16, 15, 15, 23, 19, 26);
            s.moveTo(32, 27);
            s.cubicTo(32, 17, 37, 13, 42, 14);
            s.cubicTo(48, 15, 49, 23, 45, 26);
            break;
        case 1:  // Taurus: a bull's head with horns
            s.addEllipse(QPointF(32, 39), 9, 9);
            s.moveTo(16, 15);
            s.cubicTo(19, 30, 45, 30, 48, 15);
            break;
        case 2:  // Gemini: two pillars under one lintel
            s.moveTo(17, 15);
            s.quadTo(32, 23, 47, 15);
            s.moveTo(17, 49);
            s.quadTo(32, 41, 47, 49);
            s.moveTo(26, 19.5);
            s.lineTo(26, 44.5);
            s.moveTo(38, 19.5);
            s.lineTo(38, 44.5);
            break;
        case 3:  // Cancer: two claws curled round each other
            s.addEllipse(QPointF(22, 27), 5, 5);
            s.moveTo(22, 22);
            s.cubicTo(30, 16, 42, 16, 48, 24);
            s.addEllipse(QPointF(42, 37), 5, 5);
            s.moveTo(42, 42);
            s.cubicTo(34, 48, 22, 48, 16, 40);
            break;
        case 4:  // Leo: a mane curling into a tail
            s.addEllipse(QPointF(21, 39), 5.5, 5.5);
            s.moveTo(26.5, 39);
            s.cubicTo(26, 30, 22, 25, 24, 19);
            s.cubicTo(26, 13, 38, 12, 40, 19);
            s.cubicTo(42, 25, 35, 32, 35, 40);
            s.cubicTo(35, 47, 42, 50, 47, 45);
            break;
        case 5:  // Virgo: an m with a looped tail
            s.moveTo(15, 19);
            s.lineTo(18, 19);
            s.lineTo(18, 46);
            s.moveTo(18, 26);
            s.cubicTo(18, 17, 27, 17, 27, 26);
            s.lineTo(27, 46);
            s.moveTo(27, 26);
            s.cubicTo(27, 17, 36, 17, 36, 26);
            s.lineTo(36, 40);
            s.cubicTo(36, 49, 47, 47, 47, 38);
            s.cubicTo(47, 31, 40, 32, 39, 40);
            s.lineTo(37, 51);
            break;
        case 6:  // Libra: the scales over a base line
            s.moveTo(15, 47);
            s.lineTo(49, 47);
            s.moveTo(15, 38);
            s.lineTo(24, 38);
            s.cubicTo(19, 28, 24, 18, 32, 18);
            s.cubicTo(40, 18, 45, 28, 40, 38);
            s.lineTo(49, 38);
            break;
        case 7:  // Scorpio: an m with a stinging tail
            s.moveTo(15, 19);
            s.lineTo(18, 19);
            s.lineTo(18, 46);
            s.moveTo(18, 26);
            s.cubicTo(18, 17, 27, 17, 27, 26);
            s.lineTo(27, 46);
            s.moveTo(27, 26);
            s.cubicTo(27, 17, 36, 17, 36, 26);
            s.lineTo(36, 42);
            s.cubicTo(36, 48, 41, 49, 47, 44);
            s.moveTo(41, 44.5);
            s.lineTo(47.5, 43.5);
            s.lineTo(46, 37.5);
            break;
        case 8:  // Sagittarius: the archer's arrow
            s.moveTo(16, 48);
            s.lineTo(47, 17);
            s.moveTo(34, 16.5);
            s.lineTo(47.5, 16.5);
            s.lineTo(47.5, 30);
            s.moveTo(22, 30);
            s.lineTo(34, 42);
            break;
        case 9:  // Capricorn: a goat's horn and a fish's tail
            s.moveTo(13, 19);
            s.cubicTo(17, 16, 19, 22, 21, 30);
            s.lineTo(24, 46);
            s.moveTo(21, 30);
            s.cubicTo(23, 20, 28, 16, 31, 20);
            s.cubicTo(33, 23, 33, 32, 34, 38);
            s.cubicTo(35, 46, 46, 47, 47, 40);
            s.cubicTo(48, 33, 38, 32, 36, 40);
            s.cubicTo(34, 47, 29, 51, 24, 50);
            break;
        case 10:  // Aquarius: two waves
            for (double y : {27.0, 40.0}) {
                s.moveTo(13, y + 3);
                // Each wave takes six steps of 6.4 units, from x = 13 to 51.4, swinging between
                // 3.5 above and 3.5 below y.
                for (int i = 0; i < 6; ++i) s.lineTo(13 + (i + 1) * 6.4, y + (i % 2 == 0 ? -3.5 : 3.5));
            }
            break;
        default:  // Pisces: two fish joined by a cord
            s.moveTo(20, 15);
            s.cubicTo(29, 23, 29, 41, 20, 49);
            s.moveTo(44, 15);
            s.cubicTo(35, 23, 35, 41, 44, 49);
            s.moveTo(17, 32);
            s.lineTo(47, 32);
            break;
    }
    return s;
}

void paintZodiac(QPainter& p, int sign) {
    const QPainterPath body = roundedSquare();
    paintBody(p, body, kNight);
    // A few stars, the same on every sign.
    std::mt19937 rng(56u);
    for (int i = 0; i < 14; ++i) {
        // mt19937 yields the same sequence with any standard library, and plain remainders keep it
        // so, whereas the library's distributions may differ between implementations. The order of
        // draws (x, y, alpha) matters too: an extra draw would move the stars that follow.
        // Positions run from 9 to 54.99.
        const double x = 9 + (rng() % 4600) / 100.0;
        const double y = 9 + (rng() % 4600) / 100.0;
        const int alpha = 70 + static_cast<int>(rng() % 90);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 220, 255, alpha));
        p.drawEllipse(QPointF(x, y), 0.7, 0.7);
    }
    p.strokePath(circle(kCentre, 23.5), pen(p, QColor(240, 210, 120, 70), 0.8));
    const QPainterPath sign_ = zodiacSign(sign);
    // The dark copy is a little wider than the gold line and shifted down and to the right, so it
    // remains visible as a shadow once the gold covers it.
    p.strokePath(sign_.translated(0.9, 1.1), pen(p, QColor(10, 8, 30, 200), 3.6));
    QLinearGradient gold(QPointF(14, 14), QPointF(50, 50));
    gold.setColorAt(0, QColor(255, 240, 170));
    gold.setColorAt(1, QColor(228, 170, 50));
    p.strokePath(sign_, pen(p, QBrush(gold), 3.4));
}

// ---- Suits -------------------------------------------------------------------------------

QPainterPath spadeStem() {
    QPainterPath stem;
    stem.moveTo(30.5, 36);
    stem.cubicTo(30.5, 44, 28, 48, 24.5, 51);
    stem.lineTo(39.5, 51);
    stem.cubicTo(36, 48, 33.5, 44, 33.5, 36);
    stem.closeSubpath();
    return stem;
}

QPainterPath suitShape(int suit) {
    QPainterPath s;
    switch (suit) {
        case 0: {  // clubs
            s = circle(QPointF(32, 20.5), 7.6);
            s = s.united(circle(QPointF(22.5, 34), 7.6));
            s = s.united(circle(QPointF(41.5, 34), 7.6));
            // The three leaves do not touch one another: the top one is 16.5 units from each lower
            // one, and two radii make 15.2. This disc overlaps all three and fills the gap between
            // them.
            s = s.united(circle(QPointF(32, 30), 5));
            s = s.united(spadeStem());
            break;
        }
        case 1: {  // spades
            s.moveTo(32, 12);
            s.cubicTo(37, 20, 50, 26, 49.5, 36);
            s.cubicTo(49, 45, 38, 46, 32, 38);
            s.cubicTo(26, 46, 15, 45, 14.5, 36);
            s.cubicTo(14, 26, 27, 20, 32, 12);
            s.closeSubpath();
            s = s.united(spadeStem());
            break;
        }
        case 2:  // hearts
            s.moveTo(32, 51);
            s.cubicTo(23, 43, 13, 36, 13.5, 25.5);
            s.cubicTo(14, 18, 20, 14.5, 24.5, 14.5);
            s.cubicTo(28.5, 14.5, 31, 17, 32, 20.5);
            s.cubicTo(33, 17, 35.5, 14.5, 39.5, 14.5);
            s.cubicTo(44, 14.5, 50, 18, 50.5, 25.5);
            s.cubicTo(51, 36, 41, 43, 32, 51);
            s.closeSubpath();
            break;
        default:  // diamonds
            s.moveTo(32, 11);
            s.quadTo(38, 23, 47, 32);
            s.quadTo(38, 41, 32, 53);
            s.quadTo(26, 41, 17, 32);
            s.quadTo(26, 23, 32, 11);
            s.closeSubpath();
            break;
    }
    return s;
}

void paintSuit(QPainter& p, int suit) {
    paintBody(p, roundedSquare(), kCard);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(8.5, 8.5, 47, 47), 5, 5);
    p.strokePath(frame, pen(p, QColor(150, 164, 190), 0.8));
    // Relies on the numbering in suitShape: 0 and 1 are the black suits, 2 and above the red ones.
    // Reordering the cases there means changing this test as well.
    const bool red = suit >= 2;
    const QPainterPath shape = suitShape(suit);
    const QRectF box = shape.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, red ? QColor(240, 70, 70) : QColor(70, 72, 84));
    fill.setColorAt(1, red ? QColor(170, 16, 30) : QColor(10, 10, 14));
    p.fillPath(shape.translated(0.8, 1.0), QColor(0, 0, 0, 50));
    p.fillPath(shape, fill);
    // A soft sheen on the upper left of the ink.
    p.save();
    p.setClipPath(shape);
    QRadialGradient sheen(box.left() + box.width() * 0.3, box.top() + box.height() * 0.28, box.width() * 0.45);
    sheen.setColorAt(0, QColor(255, 255, 255, red ? 90 : 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(shape, sheen);
    p.restore();
}

// ---- Dungeon passages --------------------------------------------------------------------

QPainterPath passageFloor(int piece) {
    QPainterPath floor;
    // The rectangles of a piece overlap. With the default odd-even rule the overlaps would become
    // holes; winding fill makes them floor.
    floor.setFillRule(Qt::WindingFill);
    const double lo = 23;
    const double hi = 41;
    switch (piece) {
        case 0:  // hall: a room with a door on every side
            floor.addRect(QRectF(13, 13, 38, 38));
            // Each door reaches one unit into the room, which spans 13 to 51, so that they merge
            // into one area. The outer ends run to the canvas edge and are cut to the body by
            // paintPassage.
            floor.addRect(QRectF(27, 0, 10, 14));
            floor.addRect(QRectF(27, 50, 10, 14));
            floor.addRect(QRectF(0, 27, 14, 10));
            floor.addRect(QRectF(50, 27, 14, 10));
            break;
        case 1:  // corridor
            floor.addRect(QRectF(lo, 0, hi - lo, 64));
            break;
        case 2:  // fork: the way in from the south splits east and west
            floor.addRect(QRectF(lo, lo, hi - lo, 64 - lo));
            floor.addRect(QRectF(0, lo, 64, hi - lo));
            break;
        case 3:  // dead end
            floor.addRect(QRectF(lo, 17, hi - lo, 47));
            break;
        default:  // turn from south to east
            floor.addRect(QRectF(lo, lo, hi - lo, 64 - lo));
            floor.addRect(QRectF(lo, lo, 64 - lo, hi - lo));
            break;
    }
    // Merges the rectangles into a single outline. Otherwise the wall line stroked along it would
    // also cross the floor where the pieces meet.
    return floor.simplified();
}

void paintPassage(QPainter& p, int piece) {
    const QPainterPath body = roundedSquare();
    paintBody(p, body, kStone);
    // Rock grain, the same on every piece so only the passages differ.
    std::mt19937 rng(72u);
    p.save();
    p.setClipPath(body);
    for (int i = 0; i < 60; ++i) {
        // Grain may be placed up to x or y = 58.99 with a radius up to 2.39, so some of it crosses
        // the body's edge and relies on the clip set above.
        const double x = 5 + (rng() % 5400) / 100.0;
        const double y = 5 + (rng() % 5400) / 100.0;
        const double r = 0.8 + (rng() % 160) / 100.0;
        const bool light = rng() % 2 == 0;
        p.setPen(Qt::NoPen);
        p.setBrush(light ? QColor(255, 250, 240, 40) : QColor(30, 20, 10, 50));
        p.drawEllipse(QPointF(x, y), r, r * 0.8);
    }
    // Cut to the body's rounded outline, so the passages end where the tile does.
    const QPainterPath floor = passageFloor(piece).intersected(roundedSquare());
    QLinearGradient sand(QPointF(10, 10), QPointF(54, 54));
    sand.setColorAt(0, QColor(246, 230, 186));
    sand.setColorAt(1, QColor(214, 190, 140));
    p.fillPath(floor, sand);
    // Flagstones.
    p.setClipPath(floor, Qt::IntersectClip);
    // Intersecting with the floor adds to the body clip, so the grid lines, at 1, 7, 13 and so on
    // up to 61, can be drawn across the whole square without marking the rock.
    for (double at = 1; at < 64; at += 6) {
        p.setPen(pen(p, QColor(150, 120, 70, 90), 0.6));
        p.drawLine(QPointF(at, 0), QPointF(at, 64));
        p.drawLine(QPointF(0, at), QPointF(64, at));
    }
    if (piece == 0) {
        for (QPointF pillar : {QPointF(21, 21), QPointF(43, 21), QPointF(21, 43), QPointF(43, 43)}) {
            p.fillPath(circle(pillar + QPointF(1, 1.2), 3.2), QColor(60, 40, 20, 90));
            paintBody(p, circle(pillar, 3.0), kStone);
        }
    }
    // The walls throw shade onto the floor along its upper and left edges.
    p.strokePath(floor.translated(2.2, 2.2), pen(p, QColor(60, 40, 20, 110), 3.0));
    // The floor clip has to go before the walls are drawn, or it would cut off the outer half of
    // their line. The body clip alone is set again so that the line does not leave the tile.
    p.restore();
    p.save();
    p.setClipPath(body);
    p.strokePath(floor, pen(p, QColor(44, 36, 30), 1.6));
    p.restore();
    // Drawn a second time because the floor, which reaches the body's edge, has covered the inner
    // half of the outline there.
    p.strokePath(body, pen(p, kOutline, 1.6));
}

// ---- Elements ----------------------------------------------------------------------------

void paintShaded(QPainter& p, const QPainterPath& shape, const QColor& light, const QColor& dark) {
    // Unlike paintBody this adds no rims or outline; a caller that wants an edge strokes it
    // afterwards.
    const QRectF box = shape.boundingRect();
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    p.fillPath(shape.translated(0.8, 1.0), QColor(60, 30, 0, 60));
    p.fillPath(shape, fill);
}

void paintElement(QPainter& p, int element) {
    paintBody(p, roundedSquare(), kSandstone);
    switch (element) {
        case 0: {  // water: a drop
            QPainterPath drop;
            drop.moveTo(32, 10);
            drop.cubicTo(34, 18, 48, 29, 48, 38.5);
            drop.cubicTo(48, 47.5, 41, 54, 32, 54);
            drop.cubicTo(23, 54, 16, 47.5, 16, 38.5);
            drop.cubicTo(16, 29, 30, 18, 32, 10);
            drop.closeSubpath();
            paintShaded(p, drop, QColor(120, 200, 255), QColor(16, 84, 190));
            p.strokePath(drop, pen(p, QColor(10, 50, 120), 1.0));
            QPainterPath shine;
            shine.moveTo(24, 34);
            shine.cubicTo(22, 40, 23, 45, 27, 48);
            p.strokePath(shine, pen(p, QColor(255, 255, 255, 200), 2.6));
            break;
        }
        case 1: {  // fire: a flame with a hot heart
            QPainterPath flame;
            flame.moveTo(32, 7);
            flame.cubicTo(36, 17, 48, 24, 47.5, 38);
            flame.cubicTo(47, 49, 40, 55, 32, 55);
            flame.cubicTo(23, 55, 16.5, 49, 16.5, 40);
            flame.cubicTo(16.5, 32, 21, 28, 23, 21);
            flame.cubicTo(26, 27, 26.5, 31, 28.5, 33);
            flame.cubicTo(29.5, 24, 27, 16, 32, 7);
            flame.closeSubpath();
            paintShaded(p, flame, QColor(255, 150, 40), QColor(200, 30, 20));
            p.strokePath(flame, pen(p, QColor(130, 20, 10), 1.0));
            QPainterPath heart;
            heart.moveTo(32, 27);
            heart.cubicTo(35, 35, 41, 39, 40.5, 45.5);
            heart.cubicTo(40, 51, 36, 53.5, 32, 53.5);
            heart.cubicTo(27.5, 53.5, 24, 50.5, 24, 46);
            heart.cubicTo(24, 40, 30.5, 37, 32, 27);
            heart.closeSubpath();
            // Runs straight down, with the palest colour at the bottom, so the flame looks hottest
            // at its base.
            QLinearGradient glow(QPointF(32, 27), QPointF(32, 54));
            glow.setColorAt(0, QColor(255, 210, 70));
            glow.setColorAt(1, QColor(255, 250, 200));
            p.fillPath(heart, glow);
            break;
        }
        case 2: {  // earth: a mountain over green hills
            QPainterPath back;
            back.moveTo(40, 20);
            back.lineTo(55, 47);
            back.lineTo(26, 47);
            back.closeSubpath();
            paintShaded(p, back, QColor(170, 130, 100), QColor(96, 66, 46));
            QPainterPath peak;
            peak.moveTo(26, 12);
            peak.lineTo(46, 48);
            peak.lineTo(8.5, 48);
            peak.closeSubpath();
            paintShaded(p, peak, QColor(180, 134, 96), QColor(104, 68, 42));
            QPainterPath snow;
            snow.moveTo(26, 12);
            snow.lineTo(31.5, 22);
            snow.lineTo(28.5, 20.5);
            snow.lineTo(26, 23.5);
            snow.lineTo(23, 20.5);
            snow.lineTo(20.5, 22);
            snow.closeSubpath();
            p.fillPath(snow, QColor(255, 255, 255));
            p.strokePath(peak, pen(p, QColor(70, 44, 24), 1.0));
            p.strokePath(back, pen(p, QColor(70, 44, 24), 1.0));
            QPainterPath hills;
            hills.moveTo(7, 55);
            hills.lineTo(7, 46);
            hills.cubicTo(16, 39, 24, 41, 31, 46);
            hills.cubicTo(38, 40, 50, 40, 57, 46);
            hills.lineTo(57, 55);
            hills.closeSubpath();
            // The hills are painted after the mountains and hide their feet: the mountain bases
            // lie at y = 47 and 48, while the hills fill everything from about 46 down to 55.
            paintShaded(p, hills.intersected(roundedSquare()), QColor(120, 200, 90), QColor(40, 120, 40));
            break;
        }
        default: {  // air: gusts of wind
            QPainterPath gusts;
            gusts.moveTo(10, 21);
            gusts.lineTo(36, 21);
            gusts.cubicTo(45, 21, 47, 11, 40.5, 10.5);
            gusts.cubicTo(35.5, 10, 34.5, 15, 37.5, 16.5);
            gusts.moveTo(10, 32);
            gusts.lineTo(44, 32);
            gusts.cubicTo(53, 32, 54.5, 43, 47.5, 43.5);
            gusts.cubicTo(42.5, 44, 41, 39, 44, 37.5);
            gusts.moveTo(14, 43);
            gusts.lineTo(27, 43);
            gusts.cubicTo(34, 43, 35.5, 52, 29.5, 52.5);
            gusts.cubicTo(25.5, 53, 24.5, 49, 27, 48);
            p.strokePath(gusts.translated(0.8, 1.0), pen(p, QColor(60, 30, 0, 70), 3.4));
            QLinearGradient sky(QPointF(10, 10), QPointF(54, 54));
            sky.setColorAt(0, QColor(110, 190, 240));
            sky.setColorAt(1, QColor(40, 110, 190));
            p.strokePath(gusts, pen(p, QBrush(sky), 3.4));
            break;
        }
    }
}

// ---- Tumbling die ------------------------------------------------------------------------

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Divides by the vector's length, so the argument must not be the zero vector.
Vec3 normalised(Vec3 a) { return a * (1.0 / std::sqrt(dot(a, a))); }

// Rodrigues' rotation of v about the unit axis k.
Vec3 rotate(Vec3 v, Vec3 k, double degrees) {
    // k has to have length 1, otherwise the result is stretched as well as turned.
    const double a = degrees * kPi / 180;
    return v * std::cos(a) + cross(k, v) * std::sin(a) + k * (dot(k, v) * (1 - std::cos(a)));
}

// A side of a cube that reaches from -1 to 1 on each axis. normal points outwards and is also the
// side's centre; across lies in the side at right angles to it. The third direction comes from
// their cross product, so both have to be unit vectors.
struct CubeFace {
    Vec3 normal;
    Vec3 across;
    int value;
};

void paintTumble(QPainter& p, int frame) {
    // Opposite faces add up to seven.
    const CubeFace faces[] = {
        {{0, 0, 1}, {1, 0, 0}, 1},  {{0, 0, -1}, {-1, 0, 0}, 6}, {{1, 0, 0}, {0, 0, -1}, 2},
        {{-1, 0, 0}, {0, 0, 1}, 5}, {{0, 1, 0}, {1, 0, 0}, 3},   {{0, -1, 0}, {1, 0, 0}, 4},
    };
    // Chosen so that every frame shows at least two sides well: a die seen flat on one face
    // looks like it stopped.
    const Vec3 axis = normalised({1.0, 0.6, 0.2});
    // Nine steps of 40 degrees make a full turn: frame 8 stands at 335 degrees, and one step more
    // is 375, the same as frame 0 at 15. The animation can therefore repeat without a jump.
    const double spin = 15 + frame * 40.0;
    // y points up in the die's space; the screen's y runs down.
    const auto orient = [&](Vec3 v) {
        // The order counts, since rotations do not commute. The first two tilt the die into a
        // three-quarter view, and the spin then turns it, already tilted, about the slanting axis.
        v = rotate(v, {0, 1, 0}, 35);
        v = rotate(v, {1, 0, 0}, 28);
        return rotate(v, axis, spin);
    };
    static constexpr double kHop[kShakerFrames] = {0, 5, 8, 7, 3, 0, 4, 5, 2};
    static constexpr double kSway[kShakerFrames] = {0, -2, -3, -1, 1, 3, 2, 1, 0};
    // A larger hop means higher on the screen, hence the subtraction. The die touches down in
    // frames 0 and 5. frame indexes both tables directly and has to lie within them.
    const QPointF centre(32 + kSway[frame], 35 - kHop[frame]);
    const double half = 15;
    const auto project = [&](Vec3 v) {
        // Larger z is nearer the viewer and drawn larger: z = 1 gives a factor of about 1.09. A
        // cube corner is at most 1.73 from the centre, so the divisor stays above 0.86.
        const double perspective = 1.0 / (1.0 - v.z * 0.08);
        return QPointF(centre.x() + v.x * half * perspective, centre.y() - v.y * half * perspective);
    };
    const Vec3 light = normalised({-0.5, 0.7, 0.9});
    for (const CubeFace& face : faces) {
        const Vec3 n = orient(face.normal);
        // Sides turned away or almost edge-on are dropped. Opposite sides have opposite n.z, so at
        // most three remain, and they are painted in array order without sorting by depth.
        if (n.z <= 0.02) continue;
        const Vec3 u = orient(face.across);
        const Vec3 w = cross(n, u);
        QPolygonF corners;
        // The corners are listed going round the side; in another order the polygon would cross
        // itself.
        for (auto [a, b] : {std::pair{-1, -1}, std::pair{1, -1}, std::pair{1, 1}, std::pair{-1, 1}}) {
            corners << project(n + u * a + w * b);
        }
        // 0.45 is the light a side gets even when turned away from the lamp. Facing it directly
        // would give 1.05, which is why the value is capped at 1 on the next line.
        const double lit = 0.45 + 0.6 * std::max(0.0, dot(n, light));
        const QColor base = mix(QColor(0, 0, 0), kIvory.light, std::min(lit, 1.0));
        const QRectF box = corners.boundingRect();
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, base);
        fill.setColorAt(1, mix(base, kIvory.dark, 0.5));
        p.fillPath(polygonPath(corners), fill);
        const QColor ink = face.value == 1 ? QColor(200, 30, 40) : QColor(34, 34, 44);
        const double pipRadius = face.value == 1 ? 0.3 : 0.2;
        for (QPointF at : pipLayout(face.value)) {
            QPolygonF pip;
            // A pip is made as a 24-cornered polygon on the plane of the side and projected point
            // by point, so it flattens and shrinks with the side. An ellipse drawn on the screen
            // would not follow the perspective.
            for (int i = 0; i < 24; ++i) {
                const double t = 2 * kPi * i / 24;
                // Halving the layout puts the outer pips at 0.5. With a radius of 0.2 they end at
                // 0.7, inside the side's edge at 1.
                const double a = at.x() * 0.5 + pipRadius * std::cos(t);
                const double b = at.y() * 0.5 + pipRadius * std::sin(t);
                pip << project(n + u * a + w * b);
            }
            // The ink darkens as a side turns away: no black is added at n.z = 1 and 15 percent at
            // n.z = 0.5.
            p.fillPath(polygonPath(pip), mix(ink, QColor(0, 0, 0), 0.3 * (1 - n.z)));
        }
        p.strokePath(polygonPath(corners), pen(p, kOutline, 1.5));
    }
}

// ---- Pointer -----------------------------------------------------------------------------

QPainterPath arrowShape() {
    QPainterPath arrow;
    // The first point is the arrow's tip. The shape uses the pointer canvas's own units, not the
    // 64 unit square of the faces.
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17.5);
    arrow.lineTo(5.2, 13.6);
    arrow.lineTo(8.4, 20.6);
    arrow.lineTo(11.6, 19.2);
    arrow.lineTo(8.5, 12.4);
    arrow.lineTo(14.2, 12.4);
    arrow.closeSubpath();
    return arrow;
}

// Three box blurs approach a Gaussian; used for the pointer's shadow.
QImage blurredAlpha(const QImage& source, int radius) {
    const int w = source.width();
    const int h = source.height();
    std::vector<int> alpha(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        // Just the alpha channel is kept. The source's colours are lost and the result is black
        // throughout.
        for (int x = 0; x < w; ++x) alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(source.pixel(x, y));
    }
    std::vector<int> next(alpha.size());
    for (int pass = 0; pass < 3; ++pass) {
        // A box blur can be split into a vertical and a horizontal run with nearly the same
        // result, which takes 2 * (2r + 1) reads per pixel instead of (2r + 1) squared.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    int sum = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        // Beyond the border the nearest edge pixel is repeated, so the divisor
                        // stays the same everywhere. With radius 1, a lone 255 between zeros
                        // becomes 85, 85, 85. Radius 0 leaves the values as they are.
                        const int sx = horizontal ? std::clamp(x + d, 0, w - 1) : x;
                        const int sy = horizontal ? y : std::clamp(y + d, 0, h - 1);
                        sum += alpha[static_cast<std::size_t>(sy * w + sx)];
                    }
                    next[static_cast<std::size_t>(y * w + x)] = sum / (2 * radius + 1);
                }
            }
            // Results go to a second buffer because writing in place would feed blurred values
            // into the sums of the pixels that follow. The swap makes them the input of the next
            // run.
            alpha.swap(next);
        }
    }
    QImage result(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) result.setPixel(x, y, qRgba(0, 0, 0, alpha[static_cast<std::size_t>(y * w + x)]));
    }
    return result;
}

// ---- Hold marker -------------------------------------------------------------------------

const QColor kHoldAmber(255, 184, 28);

// In the corner that every face leaves free: the classic pips end 12 units from it.
constexpr QPointF kBadgeCentre(56, 8);
// The badge spans 48.5 to 63.5 across and 0.5 to 15.5 down. The classic pip centred on (46.5,
// 17.5) has its edge about 8.0 units from the badge's centre, so the two stay apart.
constexpr double kBadgeRadius = 7.5;

void paintPadlock(QPainter& p) {
    p.fillPath(circle(kBadgeCentre, kBadgeRadius), QColor(22, 22, 30, 240));
    p.strokePath(circle(kBadgeCentre, kBadgeRadius - 0.5), pen(p, kHoldAmber, 1.2));
    QPainterPath shackle;
    shackle.moveTo(53.4, 8.6);
    shackle.lineTo(53.4, 6.4);
    // The arc starts at the left end of its rectangle, (53.4, 6.4), exactly where the line before
    // it stops, and sweeps clockwise over the top to (58.6, 6.4). A different start would add a
    // connecting line.
    shackle.arcTo(QRectF(53.4, 3.8, 5.2, 5.2), 180, -180);
    shackle.lineTo(58.6, 8.6);
    p.strokePath(shackle, pen(p, QColor(235, 235, 240), 1.5));
    QPainterPath body;
    body.addRoundedRect(QRectF(51.8, 8.2, 8.4, 6.2), 1.2, 1.2);
    // Painted after the shackle to cover its feet, which end at 8.6, just under the body's top
    // edge at 8.2.
    p.fillPath(body, kHoldAmber);
    p.fillPath(circle(QPointF(56, 10.8), 1.0), QColor(22, 22, 30));
}

// For opaque pictures: whatever a face leaves unpainted, such as the corners outside the rounded
// square, stays black. A new QImage holds undefined pixels, so the fill is required.
QImage blackCanvas(int sizePx) {
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0, 0, 0));
    return image;
}

// For pictures laid over something else, where the unpainted parts have to let the background
// through.
QImage clearCanvas(int sizePx) {
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

Artist::Artist(QString boldFamily, DiceCatalogue catalogue)
    : m_boldFamily(std::move(boldFamily)), m_catalogue(catalogue) {}

QImage Artist::face(int faceNumber, int scale) const {
    QImage image = blackCanvas(kFaceSizePx * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // Walks up the catalogue's ranges until one ends at or after the number. The ranges must rise
    // and follow the order of Kind. With ranges 1 to 6 and 7 to 8, face 8 passes the first, stops
    // at the second and gets index 1, the coin's tails. A number beyond the last range still lands
    // in the last kind.
    int kind = 0;
    while (kind + 1 < kKindCount && faceNumber > m_catalogue.kindRanges[kind].last) ++kind;
    const int index = faceNumber - m_catalogue.kindRanges[kind].first;
    switch (static_cast<Kind>(kind)) {
        case kClassic: paintClassic(p, index + 1); break;
        case kCoin:
            if (index == 0) {
                paintHeads(p);
            } else {
                paintTails(p, m_boldFamily);
            }
            break;
        case kD8: paintD8(p, m_boldFamily, index + 1); break;
        case kD12: paintD12(p, m_boldFamily, index + 1); break;
        case kD20: paintD20(p, m_boldFamily, index + 1); break;
        case kCompass: {
            // North, south, west, east, then south-east, south-west, north-west, north-east.
            static constexpr double kHeadings[] = {0, 180, 270, 90, 135, 225, 315, 45};
            // The table has eight entries, so the compass range in the catalogue may not hold more
            // faces than that.
            paintCompass(p, kHeadings[index]);
            break;
        }
        case kZodiac: paintZodiac(p, index); break;
        case kSuit: paintSuit(p, index); break;
        case kPassage: paintPassage(p, index); break;
        case kElement: paintElement(p, index); break;
    }
    // The painter lives until the function returns, so painting is ended explicitly before the
    // image is read for the conversion.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Has to agree with sheetFace, which does not check its frame number: the count here is the number
// of different frames it draws for that sheet. There is no default case, so compilers can warn
// about a sheet that was added but not handled.
int sheetFrames(Sheet sheet) {
    switch (sheet) {
        case Sheet::D4: return 4;
        case Sheet::D10: return 11;
        case Sheet::Tens: return 10;
        case Sheet::Fudge: return 3;
    }
    return 0;
}

QImage Artist::sheetFace(Sheet sheet, int frame, int scale) const {
    QImage image = blackCanvas(kFaceSizePx * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    switch (sheet) {
        case Sheet::D4: paintD4(p, m_boldFamily, frame + 1); break;
        // 1 to 10, then the 0 the units die of a percentile roll shows.
        case Sheet::D10: paintD10(p, m_boldFamily, QString::number(frame == 10 ? 0 : frame + 1)); break;
        // Frame 0 is the "00" side and frame 3 gives "30", up to "90" for frame 9.
        case Sheet::Tens: paintD10(p, m_boldFamily, frame == 0 ? QStringLiteral("00") : QString::number(frame * 10)); break;
        // Turns frames 0, 1 and 2 into 1, 0 and -1: plus, blank and minus.
        case Sheet::Fudge: paintFudge(p, 1 - frame); break;
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Artist::shakerFrame(int frame, int scale) const {
    QImage image = blackCanvas(kFaceSizePx * scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    paintTumble(p, frame);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Artist::icon(int sizePx) const {
    QImage image = clearCanvas(sizePx);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The size need not be a multiple of 64. For 16 pixels the scale is 0.25, and pen() then
    // widens the outline to one full pixel.
    p.scale(sizePx / 64.0, sizePx / 64.0);
    paintClassic(p, 5);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Artist::holdMarker(int scale) const {
    const int sizePx = kFaceSizePx * scale;
    QImage image = clearCanvas(sizePx);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // A solid band at the edge and a fainter one inside it: the tint reads on black and on
    // the light faces alike and stops before anything a face draws near its middle.
    QPainterPath outer;
    outer.addRect(QRectF(0, 0, 64, 64));
    QPainterPath band = outer;
    // Under the path's default odd-even rule the inner rectangle becomes a hole, leaving a frame
    // 2.5 units wide. The glow below is built the same way and fills the next 2 units inwards, up
    // to 4.5.
    band.addRect(QRectF(2.5, 2.5, 59, 59));
    p.fillPath(band, withAlpha(kHoldAmber, 235));
    QPainterPath glow;
    glow.addRect(QRectF(2.5, 2.5, 59, 59));
    glow.addRect(QRectF(4.5, 4.5, 55, 55));
    p.fillPath(glow, withAlpha(kHoldAmber, 110));
    // Painted after the frame, because the badge overlaps it in the upper right corner.
    paintPadlock(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Artist::pointer(int scale) const {
    const int sizePx = kPointerSizePx * scale;
    QImage shape = clearCanvas(sizePx);
    {
        // The inner block ends this painter before the silhouette is read for the blur.
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.fillPath(arrowShape().translated(1.2, 1.8), QColor(0, 0, 0));
    }
    // A radius equal to the scale keeps the shadow equally soft in drawing units at any size.
    const QImage shadow = blurredAlpha(shape.convertToFormat(QImage::Format_ARGB32), scale);

    QImage image = clearCanvas(sizePx);
    QPainter p(&image);
    p.setOpacity(0.55);
    // The shadow is already in device pixels and has to be drawn before the painter is scaled, or
    // it would be enlarged a second time. The opacity of 0.55 applies to it alone and is reset
    // before the arrow.
    p.drawImage(0, 0, shadow);
    p.setOpacity(1);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    const QPainterPath arrow = arrowShape().translated(-0.5, -0.5);
    p.fillPath(arrow, QColor(255, 255, 255));
    p.strokePath(arrow, pen(p, QColor(24, 24, 28), 1.1));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace plomvex::artgen
