#include "app/history.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/program.h"

namespace plomvex {

namespace {

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void tellFailure(Program& p, Platform& platform) {
    if (std::exchange(p.history.failureTold, true)) return;
    platform.host.printError(kHistoryFailure);
}

void showFairness(const Program& p, Platform& platform) {
    // The player's own dice are of the ten: a kind from a file is judged on the program's rolls.
    if (p.fileKind >= 0) {
        platform.history.showFairness(fileKindFairnessChart(p.history.dice, p.fileKind, p.catalogue, p.translations));
        return;
    }
    const FaceCounts counts = countsOf(p.history.counts, p.history.ownCounts, p.history.source);
    platform.history.showFairness(fairnessChart(counts, p.settings.kind, p.catalogue, p.translations));
}

// A line of the file as the window shows it: in the player's language. The file keeps the
// program's own words.
std::string shownLine(const Program& p, const std::string& line) {
    if (p.translations.texts.empty()) return line;
    const std::optional<HistoryRoll> roll = parseHistoryLine(line, p.catalogue);
    if (!roll) return line;
    return historyLine(*roll, p.catalogue, [&p](std::string_view text) { return translate(p.translations, text); });
}

// Lines oldest first into the window, newest at the top. Turned round where they lie: a second
// copy of a full history would stay with the process in memory it never gives back.
void showLines(const Program& p, std::vector<std::string>& oldestFirst, Platform& platform) {
    std::reverse(oldestFirst.begin(), oldestFirst.end());
    if (!p.translations.texts.empty())
        for (std::string& line : oldestFirst) line = shownLine(p, line);
    platform.history.showHistory(oldestFirst);
}

// The whole file into the window and the counts.
void readIntoWindow(Program& p, Platform& platform) {
    const auto bytes = platform.files.readWholeFile(std::string(kHistoryPath), kHistoryMaxReadBytes);
    HistoryContents contents = bytes ? readHistory(textOf(*bytes), p.catalogue) : HistoryContents{};
    p.history.counts = contents.counts;
    p.history.ownCounts = contents.ownCounts;
    p.history.dice = std::move(contents.dice);
    showLines(p, contents.lines, platform);
    p.history.loaded = true;
}

// A typed or saved roll's line, as the terminal writes it after the time.
void keepTypedRoll(Program& p, Platform& platform) {
    const std::string line = typedHistoryLine(platform.host.localTime(), p.typed->line);
    const auto appended = platform.files.appendLine(std::string(kHistoryPath), line, kHistoryCapBytes);
    if (!appended || (appended->size >= kHistoryCapBytes && !appended->trimmed)) tellFailure(p, platform);
    if (!p.history.loaded) return;
    if (appended && appended->trimmed)
        readIntoWindow(p, platform);
    else
        platform.history.addHistoryLine(line);
    showFairness(p, platform);
}

}  // namespace

void keepSettledRoll(Program& p, Platform& platform) {
    if (std::exchange(p.history.startUpRoll, false)) return;
    if (p.typed) {
        keepTypedRoll(p, platform);
        return;
    }
    const HistoryRoll roll = p.fileKind >= 0 ? settledCustomRoll(platform.host.localTime(), p.fileKind, p.settings.countIndex + 1,
                                                                 p.rollResults, p.holds)
                                             : settledRoll(platform.host.localTime(), p.settings.kind, p.settings.countIndex + 1,
                                                           p.rollResults, p.holds);
    const std::string line = historyLine(roll, p.catalogue);
    const auto appended = platform.files.appendLine(std::string(kHistoryPath), line, kHistoryCapBytes);
    // At the cap the oldest half goes, whatever the file's size; a trim that failed leaves the
    // full file and is told as any other failure.
    if (!appended || (appended->size >= kHistoryCapBytes && !appended->trimmed)) tellFailure(p, platform);
    // Lost from the file or not, the roll happened: the window shows it.
    if (!p.history.loaded) return;
    if (appended && appended->trimmed) {
        // What is left, the newest roll with it.
        readIntoWindow(p, platform);
    } else {
        countRoll(roll, p.history.counts);
        countRoll(roll, p.catalogue, p.history.dice);
        platform.history.addHistoryLine(shownLine(p, line));
    }
    showFairness(p, platform);
}

OwnRolls keepOwnDiceRolls(Program& p, Platform& platform, std::string_view entries) {
    const DiceKind kind = p.settings.kind;
    const OwnDiceKind own = ownDiceKind(kind, p.catalogue);
    OwnRolls rolls = readOwnRolls(entries, own, [&p](std::string_view text) { return translate(p.translations, text); });
    if (rolls.errorCount > 0 || rolls.faces.empty()) return rolls;
    const std::int32_t first = p.catalogue.kindRanges[kind.index()].first;
    const LocalTime time = platform.host.localTime();
    std::vector<HistoryRoll> kept;
    bool trimmed = false;
    for (const int face : rolls.faces) {
        kept.push_back(ownDiceRoll(time, kind, first + face));
        const auto appended =
            platform.files.appendLine(std::string(kHistoryPath), historyLine(kept.back(), p.catalogue), kHistoryCapBytes);
        if (!appended || (appended->size >= kHistoryCapBytes && !appended->trimmed)) tellFailure(p, platform);
        trimmed = trimmed || (appended && appended->trimmed);
    }
    if (!p.history.loaded) return rolls;
    if (trimmed) {
        // What is left, the newest rolls with it.
        readIntoWindow(p, platform);
    } else {
        for (const HistoryRoll& roll : kept) {
            countRoll(roll, p.history.ownCounts);
            platform.history.addHistoryLine(shownLine(p, historyLine(roll, p.catalogue)));
        }
    }
    showFairness(p, platform);
    return rolls;
}

void addOwnDiceRolls(Program& p, Platform& platform) {
    const Translations& t = p.translations;
    const std::string kind(translate(t, kKindNames[static_cast<std::size_t>(p.settings.kind)]));
    const std::optional<std::string> entries =
        platform.history.askText(translate(t, kOwnDiceTitle), fillIn(translate(t, kOwnDicePrompt), "kind", kind));
    if (!entries) return;
    const OwnRolls rolls = keepOwnDiceRolls(p, platform, *entries);
    if (rolls.errorCount == 0) return;
    std::string text(translate(t, kOwnDiceRefused));
    for (const OwnRollError& e : rolls.errors) {
        std::string fault = fillIn(translate(t, kOwnDiceFault), "line", std::to_string(e.line));
        fault = fillIn(fillIn(fault, "column", std::to_string(e.column)), "kind", kind);
        text += "\n" + fillIn(fault, "entry", e.entry);
    }
    if (rolls.errorCount > rolls.errors.size())
        text += "\n" + fillIn(translate(t, kOwnDiceMoreFaults), "count", std::to_string(rolls.errorCount - rolls.errors.size()));
    platform.windows.showMessageBox(translate(t, kOwnDiceRefusedTitle), text);
}

void chooseFairnessSource(Program& p, Platform& platform, FairnessSource source) {
    p.history.source = source;
    if (p.history.loaded) showFairness(p, platform);
}

void openHistory(Program& p, Platform& platform) {
    if (!p.history.loaded) readIntoWindow(p, platform);
    showHistoryTexts(p, platform);
    platform.history.openHistory();
}

void copyHistorySelection(Platform& platform) {
    const std::vector<std::string> lines = platform.history.selectedHistoryLines();
    if (lines.empty()) return;
    // One line as Ctrl+C in the main window gives it; several, each on its own line.
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    if (lines.size() > 1) text += "\n";
    platform.windows.copyText(text);
}

void clearHistory(Program& p, Platform& platform) {
    const Translations& t = p.translations;
    if (!platform.history.confirm(translate(t, kClearTitle), translate(t, kClearQuestion))) return;
    const std::string path(kHistoryPath);
    if (platform.files.replaceFile(path, {}) != SaveResult::Saved) {
        // No file, and no folder to make one in: there was nothing to empty.
        const auto left = platform.files.readWholeFile(path, 1);
        if (left && !left->empty()) {
            platform.windows.showMessageBox(translate(t, kClearFailedTitle), translate(t, kClearFailedText));
            return;
        }
    }
    p.history.counts = {};
    p.history.ownCounts = {};
    p.history.loaded = true;
    platform.history.showHistory({});
    showFairness(p, platform);
}

void showHistoryTexts(const Program& p, Platform& platform) {
    const Translations& t = p.translations;
    platform.history.setHistoryTexts({translate(t, kHistoryTexts.title), translate(t, kHistoryTexts.rollsName),
                                      translate(t, kHistoryTexts.clear), translate(t, kHistoryTexts.countsName),
                                      translate(t, kHistoryTexts.ownDice), translate(t, kHistoryTexts.countProgram),
                                      translate(t, kHistoryTexts.countOwn), translate(t, kHistoryTexts.countBoth)});
    if (p.history.loaded) showFairness(p, platform);
}

void showHistoryInLanguage(Program& p, Platform& platform) {
    // The lines shown are the file's in the language they were shown in: read them again.
    if (p.history.loaded) readIntoWindow(p, platform);
    showHistoryTexts(p, platform);
}

FairnessChart fairnessChart(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue,
                            const Translations& t) {
    FairnessChart chart;
    const auto mine = kindCounts(counts, kind, catalogue);
    const Fairness f = judgeFairness(mine);
    const KindRange range = catalogue.kindRanges[kind.index()];
    for (std::int32_t face = range.first; face <= range.last; ++face)
        chart.faces.push_back(translate(t, catalogue.faceLabels[static_cast<std::size_t>(face)]));
    chart.counts.assign(mine.begin(), mine.end());
    chart.expected = f.expected;
    char number[64];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(f.rolls));
    chart.title = fillIn(fillIn(translate(t, f.rolls == 1 ? kChartTitleOne : kChartTitle), "kind",
                                translate(t, kKindNames[static_cast<std::size_t>(kind)])),
                         "count", number);
    chart.figures = fairnessFigures(f, t);
    chart.verdict = fairnessJudgement(f, static_cast<int>(mine.size()),
                                      [&t](std::string_view text) { return translate(t, text); });
    return chart;
}

FairnessChart fileKindFairnessChart(const DieCounts& counts, std::int32_t fileKind, const DiceCatalogue& catalogue,
                                    const Translations& t) {
    FairnessChart chart;
    if (fileKind < 0 || static_cast<std::size_t>(fileKind) >= catalogue.customKinds.size()) return chart;
    const CustomKind& kind = catalogue.customKinds[static_cast<std::size_t>(fileKind)];
    FairnessRow row;
    for (FairnessRow& candidate : fairnessRows(counts, catalogue))
        if (candidate.customKind == fileKind) row = std::move(candidate);
    const std::vector<DistinctFace> distinct = distinctFaces(kind);
    row.counts.resize(distinct.size());
    if (row.weights.size() != distinct.size())
        for (const DistinctFace& face : distinct) row.weights.push_back(face.weight);
    const Fairness f = judgeRow(row);
    for (const DistinctFace& face : distinct) chart.faces.push_back(customFaceLabel(kind, face.first, t.language));
    chart.counts = row.counts;
    chart.expected = f.expected;
    char number[64];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(f.rolls));
    chart.title = fillIn(fillIn(translate(t, f.rolls == 1 ? kChartTitleOne : kChartTitle), "kind",
                                customKindName(kind, t.language)),
                         "count", number);
    chart.figures = fairnessFigures(f, t);
    chart.verdict = fairnessJudgement(f, static_cast<int>(distinct.size()),
                                      [&t](std::string_view text) { return translate(t, text); });
    return chart;
}

std::vector<std::string> fairnessFigures(const Fairness& f, const Translations& t) {
    std::vector<std::string> figures;
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", f.expected);
    figures.push_back(fillIn(translate(t, kChartExpected), "expected", number));
    std::snprintf(number, sizeof number, "%.2f", f.chiSquare);
    std::string chi = fillIn(translate(t, kChartChiSquare), "chi", number);
    figures.push_back(fillIn(chi, "df", std::to_string(f.degreesOfFreedom)));
    // Tiny p-values in the exponent form, where fixed decimals would show only zeros.
    std::snprintf(number, sizeof number, f.p >= 0.0001 ? "%.4f" : "%.2g", f.p);
    figures.push_back(fillIn(translate(t, kChartP), "p", number));
    return figures;
}

}  // namespace plomvex
