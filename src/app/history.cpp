#include "app/history.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <variant>

#include "app/file_kinds.h"
#include "app/program.h"
#include "dice/custom_kinds.h"

namespace plomvex {

namespace {

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void tellFailure(Program& p, Platform& platform) {
    if (std::exchange(p.history.failureTold, true)) return;
    platform.host.printError(kHistoryFailure);
}

// The chart of the row the strip shows, from the rolls the player chose to count. The player's
// own dice are of the ten and the kinds from files: of any other die there are none.
void showFairness(const Program& p, Platform& platform) {
    std::vector<FairnessRow> rows = fairnessRows(p.history.dice, p.catalogue);
    // The typed roll's first die by its expression, as its line counts it.
    std::optional<DicePool> first;
    if (p.typed) {
        const auto parsed = parseNotation(p.typed->expression, p.catalogue);
        if (const auto* notation = std::get_if<ParsedNotation>(&parsed); notation && !notation->pools.empty())
            first = notation->pools.front();
    }
    FairnessRow& row = rows[chartRow(rows, p.settings.kind, p.fileKind, first ? &*first : nullptr)];
    chooseRowCounts(row, p.history.ownCounts, p.history.ownFiles, p.history.source, p.catalogue);
    platform.history.showFairness(fairnessChart(row, p.catalogue, p.translations));
}

const CustomKind* customKindOf(const FairnessRow& row, const DiceCatalogue& catalogue) {
    if (row.customKind < 0 || static_cast<std::size_t>(row.customKind) >= catalogue.customKinds.size()) return nullptr;
    return &catalogue.customKinds[static_cast<std::size_t>(row.customKind)];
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
    p.history.dice = std::move(contents.dice);
    p.history.ownCounts = contents.ownCounts;
    p.history.ownFiles = std::move(contents.ownFiles);
    showLines(p, contents.lines, platform);
    p.history.loaded = true;
}

// A typed or saved roll's line, as the terminal writes it after the time.
void keepTypedRoll(Program& p, Platform& platform) {
    const std::string line = typedHistoryLine(platform.host.localTime(), p.typed->line);
    keepHistoryLine(p, platform, line);
}

}  // namespace

void keepHistoryLine(Program& p, Platform& platform, const std::string& line) {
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
        // Counted as a read of the file would count it, so that the chart does not change when
        // the window reads the file again.
        countHistoryLine(line, p.catalogue, p.history.dice);
        platform.history.addHistoryLine(shownLine(p, line));
    }
    showFairness(p, platform);
}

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
    keepHistoryLine(p, platform, historyLine(roll, p.catalogue));
}

void showStripFairness(const Program& p, Platform& platform) {
    if (p.history.loaded) showFairness(p, platform);
}

std::size_t chartRow(const std::vector<FairnessRow>& rows, DiceKind listKind, std::int32_t listFileKind,
                     const DicePool* typedFirst) {
    const auto find = [&rows](const auto& matches) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (matches(rows[i])) return i;
        return std::nullopt;
    };
    const auto named = [](std::string name) {
        return [name](const FairnessRow& row) { return !row.kind && row.customKind < 0 && row.name == name; };
    };
    if (typedFirst) {
        const DicePool& pool = *typedFirst;
        std::optional<std::size_t> found;
        switch (pool.sidesKind) {
            case SidesKind::Kind:
                found = find([&pool](const FairnessRow& row) { return row.kind == pool.kind; });
                break;
            case SidesKind::Number:
                // d% is one die of a hundred sides, its tens and units drawn apart.
                found = find(named("d" + std::to_string(pool.sides)));
                // A d6, d8, d12 or d20 counts under the first of the ten with those numbers.
                if (!found)
                    found = find([&pool](const FairnessRow& row) {
                        return row.kind && facesAreNumbers(*row.kind) && std::ssize(row.faces) == pool.sides;
                    });
                break;
            case SidesKind::Fudge:
                found = find(named("dF"));
                break;
            case SidesKind::Custom:
                found = find([&pool](const FairnessRow& row) { return row.customKind >= 0 && row.customKind == pool.customKind; });
                break;
        }
        if (found) return *found;
    }
    if (listFileKind >= 0)
        if (const auto found = find([listFileKind](const FairnessRow& row) { return row.customKind == listFileKind; }))
            return *found;
    return find([listKind](const FairnessRow& row) { return row.kind == listKind; }).value_or(0);
}

TextTranslator ownDiceWords(const CustomKind* kind, const Translations& translations) {
    return [&translations, kind](std::string_view text) {
        if (kind) {
            const std::string_view own = customText(*kind, text, translations.language);
            if (own != text) return own;
        }
        return translate(translations, text);
    };
}

OwnRolls keepOwnDiceRolls(Program& p, Platform& platform, std::string_view entries) {
    // The kind the list shows, as its own rolls are kept: a kind from a file, else one of the ten.
    const DiceKind kind = p.settings.kind;
    const CustomKind* custom = shownFileKind(p);
    const OwnDiceKind own = custom ? ownFileDiceKind(p.fileKind, p.catalogue) : ownDiceKind(kind, p.catalogue);
    OwnRolls rolls = readOwnRolls(entries, own, ownDiceWords(custom, p.translations));
    if (rolls.errorCount > 0 || rolls.faces.empty()) return rolls;
    const std::int32_t first = p.catalogue.kindRanges[kind.index()].first;
    // A kind from a file's faces are read as its different faces; each is kept as the first
    // place that shows it, as a roll of the strip's is read back.
    const std::vector<DistinctFace> distinct = custom ? distinctFaces(*custom) : std::vector<DistinctFace>{};
    const LocalTime time = platform.host.localTime();
    std::vector<HistoryRoll> kept;
    bool trimmed = false;
    for (const int face : rolls.faces) {
        kept.push_back(custom ? ownFileDiceRoll(time, p.fileKind,
                                                static_cast<std::int32_t>(distinct[static_cast<std::size_t>(face)].first))
                              : ownDiceRoll(time, kind, first + face));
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
            countOwnRoll(roll, p.catalogue, p.history.ownCounts, p.history.ownFiles);
            platform.history.addHistoryLine(shownLine(p, historyLine(roll, p.catalogue)));
        }
    }
    showFairness(p, platform);
    return rolls;
}

void addOwnDiceRolls(Program& p, Platform& platform) {
    const Translations& t = p.translations;
    const CustomKind* custom = shownFileKind(p);
    const std::string kind(custom ? customKindName(*custom, t.language)
                                  : translate(t, kKindNames[static_cast<std::size_t>(p.settings.kind)]));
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
    p.history.dice = {};
    p.history.ownCounts = {};
    p.history.ownFiles = {};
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

FairnessChart fairnessChart(const FairnessRow& row, const DiceCatalogue& catalogue, const Translations& t) {
    FairnessChart chart;
    const bool weighted = std::any_of(row.weights.begin(), row.weights.end(), [](double w) { return w != 1; });
    const Fairness f = weighted ? judgeRow(row) : judgeFairness(row.counts);
    const CustomKind* custom = customKindOf(row, catalogue);
    const std::vector<DistinctFace> distinct = custom ? distinctFaces(*custom) : std::vector<DistinctFace>{};
    for (std::size_t i = 0; i < row.faces.size(); ++i) {
        if (row.kind)
            chart.faces.emplace_back(translate(t, row.faces[i]));
        else if (custom && i < distinct.size())
            chart.faces.emplace_back(customFaceLabel(*custom, distinct[i].first, t.language));
        else
            chart.faces.push_back(row.faces[i]);
    }
    chart.counts = row.counts;
    chart.expected = f.expected;
    if (weighted)
        for (const double weight : row.weights) chart.expectedPerFace.push_back(f.expected * weight);
    const std::string_view name = row.kind  ? translate(t, kKindNames[row.kind->index()])
                                  : custom ? customKindName(*custom, t.language)
                                           : std::string_view(row.name);
    char number[64];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(f.rolls));
    chart.title = fillIn(fillIn(translate(t, f.rolls == 1 ? kChartTitleOne : kChartTitle), "kind", name), "count", number);
    chart.figures = fairnessFigures(f, t, weighted);
    const TextTranslator words = [&t](std::string_view text) { return translate(t, text); };
    // What the check can find is worked out at the faces' own odds.
    chart.verdict = weighted ? fairnessJudgement(f, row.weights, words)
                             : fairnessJudgement(f, static_cast<int>(row.counts.size()), words);
    return chart;
}

FairnessChart fairnessChart(const FaceCounts& counts, DiceKind kind, const DiceCatalogue& catalogue,
                            const Translations& t) {
    DieCounts dice;
    dice.kinds = counts;
    const std::vector<FairnessRow> rows = fairnessRows(dice, catalogue);
    return fairnessChart(rows[chartRow(rows, kind, -1, nullptr)], catalogue, t);
}

FairnessChart fileKindFairnessChart(const DieCounts& counts, std::int32_t fileKind, const DiceCatalogue& catalogue,
                                    const Translations& t) {
    const std::vector<FairnessRow> rows = fairnessRows(counts, catalogue);
    for (const FairnessRow& row : rows)
        if (row.customKind >= 0 && row.customKind == fileKind) return fairnessChart(row, catalogue, t);
    return {};
}

std::vector<std::string> fairnessFigures(const Fairness& f, const Translations& t, bool weighted) {
    std::vector<std::string> figures;
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", f.expected);
    figures.push_back(fillIn(translate(t, weighted ? kChartExpectedOnce : kChartExpected), "expected", number));
    std::snprintf(number, sizeof number, "%.2f", f.chiSquare);
    std::string chi = fillIn(translate(t, kChartChiSquare), "chi", number);
    figures.push_back(fillIn(chi, "df", std::to_string(f.degreesOfFreedom)));
    // Tiny p-values in the exponent form, where fixed decimals would show only zeros.
    std::snprintf(number, sizeof number, f.p >= 0.0001 ? "%.4f" : "%.2g", f.p);
    figures.push_back(fillIn(translate(t, kChartP), "p", number));
    return figures;
}

}  // namespace plomvex
