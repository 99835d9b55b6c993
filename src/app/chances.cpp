#include "app/chances.h"

#include <algorithm>
#include <cmath>
#include <charconv>

#include "app/file_kinds.h"
#include "app/odds_command.h"
#include "app/program.h"

namespace plomvex {

namespace {

// The bars are drawn from whole numbers: the chances in parts per billion keep every bar a
// pixel could show.
constexpr double kBarUnits = 1e9;
// Beyond this many bars a figure over each would overlap its neighbours; only the marked bar
// keeps its own.
constexpr std::size_t kMostFiguredBars = 16;
// Labels, at round totals, under at most this many bars, so that none runs into the next.
constexpr std::size_t kMostLabels = 16;
// The chart leaves out the ends of a long distribution whose chances no bar could show.
constexpr double kLeastCharted = 1e-7;

// Written by to_chars, as the percentages are: the same digits whatever locale the window
// system has set.
std::string decimals(double value, int digits) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits).ptr;
    return std::string(text, end);
}

// A bar's own figure, a percentage short enough to stand over a bar of sixteen in the window:
// the figures under the chart say what it is of.
std::string barPercent(double chance) {
    const double percent = chance * 100;
    return decimals(percent, percent > 0 && percent < 0.05 ? 2 : 1);
}

// A face in the player's words: one of the catalogue's, or for a kind from a file its place there.
// customKind is the kind's place among those from files, -1 for the catalogue's own.
std::string_view faceLabel(int customKind, std::int32_t face, const DiceCatalogue& catalogue, const Translations& t) {
    if (customKind >= 0 && static_cast<std::size_t>(customKind) < catalogue.customKinds.size()) {
        const CustomKind& kind = catalogue.customKinds[static_cast<std::size_t>(customKind)];
        if (face < 0 || static_cast<std::size_t>(face) >= kind.faces.size()) return {};
        return customFaceLabel(kind, static_cast<std::size_t>(face), t.language);
    }
    if (face < 0 || face >= kFaceCount) return {};
    return translate(t, catalogue.faceLabels[static_cast<std::size_t>(face)]);
}

std::string_view faceLabel(const NotationOdds& odds, std::int16_t face, const DiceCatalogue& catalogue, const Translations& t) {
    return faceLabel(odds.customKind, face, catalogue, t);
}

std::string faceWords(const NotationOdds& odds, const std::vector<std::int16_t>& faces, const DiceCatalogue& catalogue,
                      const Translations& t) {
    std::string words;
    for (const std::int16_t face : faces) {
        const std::string_view label = faceLabel(odds, face, catalogue, t);
        if (!label.empty()) words.append(words.empty() ? "" : ", ").append(label);
    }
    return words;
}

// The die of a kind in notation: the numbered kinds are the plain dice of as many sides, the
// others roll by their name.
std::string stripDie(DiceKind kind, const DiceCatalogue& catalogue) {
    if (!facesAreNumbers(kind)) return "d" + kindNotationName(kind);
    const KindRange range = catalogue.kindRanges[kind.index()];
    return "d" + std::to_string(range.last - range.first + 1);
}

// A face of a kind from a file as its chances name it: the first place of those with its label.
std::size_t firstAlike(const CustomKind& kind, std::size_t place) {
    if (place >= kind.faces.size()) return place;
    for (std::size_t f = 0; f < place; ++f)
        if (kind.faces[f].label == kind.faces[place].label) return f;
    return place;
}

// The held faces as a heading names them, each once with how many dice show it: "Вода ×2, Огонь".
std::string heldFacesText(const std::vector<std::string_view>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (std::find(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(i), labels[i]) !=
            labels.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        text.append(text.empty() ? "" : ", ").append(labels[i]);
        const auto count = std::count(labels.begin() + static_cast<std::ptrdiff_t>(i), labels.end(), labels[i]);
        if (count > 1) text += " \xC3\x97" + std::to_string(count);  // ×
    }
    return text;
}

// Labels at round values, every 1, 2, 5, 10, 20, 50 ... of them, so that at most kMostLabels show.
std::int64_t labelStep(std::size_t bars) {
    for (std::int64_t scale = 1;; scale *= 10)
        for (const std::int64_t times : {1, 2, 5})
            if ((static_cast<std::int64_t>(bars) + times * scale - 1) / (times * scale) <= static_cast<std::int64_t>(kMostLabels))
                return times * scale;
}

void numberChart(ChancesView& view, const NotationOdds& odds, std::optional<std::int64_t> rolled) {
    const std::vector<OddsOutcome>& all = odds.outcomes;
    if (all.empty()) return;
    // The ends no bar could show go, unless the roll landed there.
    std::size_t first = 0;
    std::size_t last = all.size() - 1;
    while (first < last && 1 - all[first].atLeast + all[first].p < kLeastCharted && all[first].value != rolled) ++first;
    while (last > first && all[last].atLeast < kLeastCharted && all[last].value != rolled) --last;
    const std::size_t bars = last - first + 1;
    const std::int64_t step = labelStep(bars);
    for (std::size_t i = first; i <= last; ++i) {
        const OddsOutcome& o = all[i];
        const bool marked = rolled && o.value == *rolled;
        if (marked) view.chart.marked = i - first;
        // The value rolled is labelled too, and no round one so near it, or so near an end of the
        // chart, that it would have no room.
        const auto fromEnd = static_cast<std::int64_t>(std::min(i - first, last - i));
        const bool labelled = marked || (o.value % step == 0 && fromEnd * 2 >= step - 1 &&
                                         !(rolled && std::abs(o.value - *rolled) * 2 < step));
        view.chart.values.push_back(std::llround(o.p * kBarUnits));
        view.chart.labels.push_back(labelled ? std::to_string(o.value) : std::string());
        view.chart.figures.push_back(bars <= kMostFiguredBars || marked ? barPercent(o.p) : std::string());
    }
    for (const OddsOutcome& o : all)
        view.chartWords.append(view.chartWords.empty() ? "" : ", ").append(std::to_string(o.value) + ": " + percentText(o.p));
}

void faceChart(ChancesView& view, const NotationOdds& odds, const std::vector<std::int16_t>& rolled,
               const DiceCatalogue& catalogue, const Translations& t) {
    const std::vector<double> chances = chanceOfEachFace(odds);
    // Every die showing the same face marks it; faces of several kinds have no one bar.
    const bool oneFace = !rolled.empty() && std::all_of(rolled.begin(), rolled.end(), [&](std::int16_t f) { return f == rolled[0]; });
    for (std::size_t i = 0; i < odds.faces.size(); ++i) {
        if (oneFace && odds.faces[i].face == rolled[0]) view.chart.marked = i;
        const std::string label(faceLabel(odds, odds.faces[i].face, catalogue, t));
        view.chart.labels.push_back(label);
        view.chart.values.push_back(std::llround(chances[i] * kBarUnits));
        view.chart.figures.push_back(barPercent(chances[i]));
        view.chartWords.append(view.chartWords.empty() ? "" : ", ").append(label + ": " + percentText(chances[i]));
    }
}

}  // namespace

std::string stripExpression(DiceKind kind, int count, const DiceCatalogue& catalogue) {
    return std::to_string(count) + stripDie(kind, catalogue);
}

std::string heldExpression(std::string_view die, int free, int held, std::int64_t heldSum) {
    if (free <= 0) return std::to_string(heldSum);
    std::string expression = std::to_string(free) + std::string(die);
    // A sum below zero (a kind from a file may number its faces so) brings its own sign.
    if (held > 0 && heldSum != 0) expression += (heldSum > 0 ? "+" : "") + std::to_string(heldSum);
    return expression;
}

NotationOdds withHeldFaces(const NotationOdds& freeOdds, int free, const std::vector<std::int16_t>& heldFaces) {
    NotationOdds odds = freeOdds;
    // Only the faces are shown; a tally of the free dice alone would tell less than it seems to.
    odds.symbols.clear();
    const std::size_t dice = static_cast<std::size_t>(std::max(free, 0)) + heldFaces.size();
    for (FaceChances& face : odds.faces) {
        const auto shown = static_cast<std::size_t>(std::count(heldFaces.begin(), heldFaces.end(), face.face));
        std::vector<double> counts(dice + 1, 0.0);
        if (free <= 0) counts[shown] = 1;
        else
            for (std::size_t c = 0; c < face.counts.size() && c + shown <= dice; ++c) counts[c + shown] = face.counts[c];
        face.counts = std::move(counts);
    }
    return odds;
}

std::optional<std::int64_t> stripValue(DiceKind kind, int count, const RollResults& faces, const DiceCatalogue& catalogue) {
    if (!facesAreNumbers(kind)) return std::nullopt;
    return diceTotal(faces, count, kind, catalogue);
}

double chanceOfAtLeast(const NotationOdds& odds, std::int64_t value) {
    const auto at = std::lower_bound(odds.outcomes.begin(), odds.outcomes.end(), value,
                                     [](const OddsOutcome& o, std::int64_t v) { return o.value < v; });
    return at == odds.outcomes.end() ? 0.0 : at->atLeast;
}

std::vector<double> chanceOfEachFace(const NotationOdds& odds) {
    std::vector<double> chances;
    for (const FaceChances& face : odds.faces)
        chances.push_back(face.counts.empty() ? 0.0 : std::clamp(1.0 - face.counts.front(), 0.0, 1.0));
    return chances;
}

std::variant<NotationOdds, NotationError> expressionOdds(std::string_view expression, const DiceCatalogue& catalogue) {
    auto parsed = parseNotation(expression, catalogue);
    if (const auto* error = std::get_if<NotationError>(&parsed)) return *error;
    return notationOdds(std::get<ParsedNotation>(parsed), catalogue);
}

ChancesView chancesView(std::string_view heading, const std::variant<NotationOdds, NotationError>& result,
                        std::optional<std::int64_t> rolledValue, const std::vector<std::int16_t>& rolledFaces,
                        const DiceCatalogue& catalogue, const Translations& t) {
    ChancesView view;
    view.title = translate(t, kChancesTitle);
    view.heading = heading;
    view.chartName = translate(t, kChancesChartName);
    if (const auto* error = std::get_if<NotationError>(&result)) {
        view.figures.push_back(notationErrorMessage(*error, [&t](std::string_view text) { return translate(t, text); }));
        return view;
    }
    const NotationOdds& odds = std::get<NotationOdds>(result);
    if (odds.words) {
        faceChart(view, odds, rolledFaces, catalogue, t);
        const std::string faces = faceWords(odds, rolledFaces, catalogue, t);
        view.figures.push_back(faces.empty() ? std::string() : fillIn(translate(t, kChancesRolled), "value", faces));
        view.figures.emplace_back(translate(t, kChancesEachFace));
        return view;
    }
    numberChart(view, odds, rolledValue);
    if (rolledValue) {
        const std::string value = std::to_string(*rolledValue);
        view.figures.push_back(fillIn(translate(t, kChancesRolled), "value", value));
        view.figures.push_back(
            fillIn(fillIn(translate(t, kChancesAtLeast), "value", value), "chance", percentText(chanceOfAtLeast(odds, *rolledValue))));
    } else {
        // Lines kept, so that the chart does not jump when the first roll comes.
        view.figures.resize(2);
    }
    view.figures.push_back(fillIn(fillIn(translate(t, kChancesSummary), "mean", decimals(odds.mean, 2)), "stddev",
                                  decimals(odds.stddev, 2)));
    return view;
}

namespace {

bool shown(Platform& platform) { return platform.chances && platform.chances->chancesShown(); }

// The word faces a typed roll shows, as the window would take them.
bool keptFace(const PoolDie& die) {
    return (die.look == DieLook::Kind || die.look == DieLook::Custom) && !die.dropped && !die.rerolled;
}

// Nothing the window shows can have changed since it last took the strip.
bool sameAsSeen(const Program& p, bool settled) {
    const ChancesState& c = p.chances;
    if (!c.fresh || c.seenTyped != p.typed.has_value() || c.seenSettled != settled) return false;
    // While the dice shake the window keeps what it shows.
    if (!p.typed)
        return c.seenKind == p.settings.kind && c.seenFileKind == p.fileKind && c.seenCount == p.settings.countIndex + 1 &&
               c.seenHolds.held == p.holds.held && (!settled || c.seenFaces == p.rollResults);
    if (p.typed->expression != c.expression || p.typed->name != c.seenName || (settled && p.typed->total != c.rolledValue))
        return false;
    if (!settled) return true;
    std::size_t kept = 0;
    for (const PoolDie& die : p.typed->pool.dice) {
        if (!keptFace(die)) continue;
        if (kept >= c.rolledFaces.size() || c.rolledFaces[kept] != die.face) return false;
        ++kept;
    }
    return kept == c.rolledFaces.size();
}

// What the strip shows now, into the state; true when it differs from what the window shows.
bool takeStrip(Program& p) {
    ChancesState& c = p.chances;
    // The dice still shake: the window keeps the roll before, as the strip will show the next.
    const bool settled = !p.strip.shaking && p.rollPhase == RollIdle;
    if (sameAsSeen(p, settled)) return false;
    c.seenTyped = p.typed.has_value();
    c.seenSettled = settled;
    c.seenKind = p.settings.kind;
    c.seenFileKind = p.fileKind;
    c.seenCount = p.settings.countIndex + 1;
    c.seenFaces = p.rollResults;
    c.seenHolds = p.holds;
    if (p.typed && p.typed->name != c.seenName) c.seenName = p.typed->name;
    std::string expression;
    std::string heading;
    std::optional<std::int64_t> value;
    std::vector<std::int16_t> faces;
    if (p.typed) {
        expression = p.typed->expression;
        heading = p.typed->name.empty() ? expression : p.typed->name + ": " + expression;
        value = p.typed->total;
        for (const PoolDie& die : p.typed->pool.dice)
            if (keptFace(die)) faces.push_back(die.face);
        if (expression != c.expression) {
            c.odds = expressionOdds(expression, p.catalogue);
            c.expression = expression;
            c.fresh = false;
        }
    } else {
        const int count = p.settings.countIndex + 1;
        const CustomKind* fileKind = shownFileKind(p);
        // A kind from a file rolls by its name; its faces are their places in the file.
        const std::string die = fileKind ? "d" + fileKind->name : stripDie(p.settings.kind, p.catalogue);
        const bool numbers = fileKind ? fileKind->meaning == FaceMeaning::Numbers : facesAreNumbers(p.settings.kind);
        const std::string_view kindName = fileKind ? customKindName(*fileKind, p.translations.language)
                                                   : translate(p.translations, kKindNames[p.settings.kind.index()]);
        const std::int32_t first = p.catalogue.kindRanges[p.settings.kind.index()].first;
        int held = 0;
        std::int64_t total = 0;
        std::int64_t heldSum = 0;
        std::vector<std::int16_t> heldFaces;
        std::vector<std::string_view> heldLabels;
        for (int i = 0; i < count; ++i) {
            const std::int32_t face = p.rollResults[static_cast<std::size_t>(i)];
            std::int64_t number = face - first + 1;
            std::int16_t shownFace = static_cast<std::int16_t>(face);
            if (fileKind) {
                const auto place = static_cast<std::size_t>(face);
                number = place < fileKind->faces.size() ? fileKind->faces[place].number : 0;
                shownFace = static_cast<std::int16_t>(firstAlike(*fileKind, place));
            }
            total += number;
            faces.push_back(shownFace);
            if (!isHeld(p.holds, i)) continue;
            // The next roll leaves this die as it shows.
            ++held;
            heldSum += number;
            heldFaces.push_back(shownFace);
            const std::string_view label = faceLabel(fileKind ? p.fileKind : -1, face, p.catalogue, p.translations);
            heldLabels.push_back(label.empty() ? std::string_view("?") : label);
        }
        const int free = count - held;
        // The chances are those of the roll the next click makes: the held dice keep their faces.
        // Word faces have no notation of their own: they follow the free dice by their labels.
        if (numbers) {
            expression = heldExpression(die, free, held, heldSum);
            value = total;
            faces.clear();
        } else {
            expression = free > 0 ? std::to_string(free) + die : std::string();
            if (held > 0) expression.append(expression.empty() ? "" : " + ").append(heldFacesText(heldLabels));
        }
        heading = fillIn(fillIn(fillIn(fillIn(translate(p.translations, held > 0 ? kChancesHeldHeading : kChancesHeading), "count",
                                              std::to_string(count)),
                                       "held", std::to_string(held)),
                                "kind", kindName),
                         "expression", expression);
        if (expression != c.expression) {
            if (numbers) {
                c.odds = expressionOdds(expression, p.catalogue);
            } else {
                // None free: any one die of the kind names its faces, none of them shown by it.
                auto odds = expressionOdds(std::to_string(std::max(free, 1)) + die, p.catalogue);
                if (const auto* freeOdds = std::get_if<NotationOdds>(&odds)) odds = withHeldFaces(*freeOdds, free, heldFaces);
                c.odds = std::move(odds);
            }
            c.expression = expression;
            c.fresh = false;
        }
    }
    if (!settled) {
        if (c.fresh && heading == c.heading) return false;
        value.reset();
        faces.clear();
    }
    if (c.fresh && heading == c.heading && value == c.rolledValue && faces == c.rolledFaces) return false;
    c.heading = std::move(heading);
    c.rolledValue = value;
    c.rolledFaces = std::move(faces);
    c.fresh = true;
    return true;
}

void show(Program& p, Platform& platform) {
    const ChancesState& c = p.chances;
    platform.chances->showChances(chancesView(c.heading, c.odds, c.rolledValue, c.rolledFaces, p.catalogue, p.translations));
}

}  // namespace

void toggleChances(Program& p, Platform& platform) {
    if (!platform.chances) return;
    if (platform.chances->chancesShown()) {
        platform.chances->closeChances();
        return;
    }
    takeStrip(p);
    show(p, platform);
    platform.chances->openChances();
}

void updateChances(Program& p, Platform& platform) {
    if (!shown(platform)) return;
    if (takeStrip(p)) show(p, platform);
}

void showChancesInLanguage(Program& p, Platform& platform) {
    p.chances.fresh = false;
    updateChances(p, platform);
}

}  // namespace plomvex
