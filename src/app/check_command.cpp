/*
 * Judges how fair a player's own die is from a text of results and writes the report to the given
 * streams. The kind is read first, because the face words, the name in messages and the parsing of
 * the results all depend on it. Every problem ends the run early with a message on err, so out
 * receives a report only when every result belongs to the kind. The accepted rolls are then
 * counted face by face and judged against the weights of the faces.
 */
#include "app/check_command.h"

#include <algorithm>
#include <variant>

#include "app/history.h"
#include "dice/fairness.h"
#include "dice/own_dice.h"

namespace plomvex {

namespace {

// Counts the bytes that do not continue a UTF-8 sequence: "Вода" is 8 bytes but 4 characters, and
// the columns need the 4.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// What the kind shows, for the message about a result it cannot.
std::string facesShown(const OwnDiceKind& kind, const TextTranslator& words) {
    // Only the ends are named, so this relies on numbered faces standing in rising order and on
    // there being at least one.
    if (kind.numbers) return kind.faces.front() + " to " + kind.faces.back();
    std::string shown;
    for (const std::string& face : kind.faces) shown += (shown.empty() ? "" : ", ") + std::string(words(face));
    return shown;
}

}  // namespace

int answerCheckDice(std::string_view kindText, std::string_view inputName, std::optional<std::string_view> input,
                    const DiceCatalogue& catalogue, const Translations& translations, std::ostream& out,
                    std::ostream& err) {
    auto read = readOwnDiceKind(kindText, catalogue);
    // A kind from a file speaks the player's language through its own translations.
    const OwnDiceKind* own = std::get_if<OwnDiceKind>(&read);
    // Stays null when the kind could not be read, so the words below can be made before the error
    // is handled.
    const CustomKind* custom = own && own->customKind >= 0 ? &catalogue.customKinds[static_cast<std::size_t>(own->customKind)] : nullptr;
    const TextTranslator words = ownDiceWords(custom, translations);
    // Checked before the input: a wrong kind gives 2 even when the results could not be read
    // either.
    if (const auto* error = std::get_if<NotationError>(&read)) {
        err << "plomvex: --check-dice: " << notationErrorText(kindText, *error) << std::flush;
        return 2;
    }
    const std::string where = inputName == kStandardInputName ? "the standard input" : "'" + std::string(inputName) + "'";
    if (!input) {
        err << "plomvex: cannot read the dice's results from " << where << "\n" << std::flush;
        return 1;
    }
    // The message spells the limit out, so it has to change together with kMaxOwnRollsBytes.
    if (input->size() > kMaxOwnRollsBytes) {
        err << "plomvex: the dice's results in " << where << " take more than 64 MiB\n" << std::flush;
        return 2;
    }
    const OwnDiceKind& kind = std::get<OwnDiceKind>(read);
    // A copy, made once for both the messages and the title; a kind that is neither built in nor
    // from a file keeps its name untranslated.
    const std::string name(kind.kind || custom ? words(kind.name) : std::string_view(kind.name));
    const OwnRolls rolls = readOwnRolls(*input, kind, words);
    if (rolls.errorCount > 0) {
        for (const OwnRollError& e : rolls.errors)
            err << "plomvex: " << where << ", line " << e.line << ", column " << e.column << ": '" << e.entry
                << "' is no face of " << name << ", which shows " << facesShown(kind, words) << "\n";
        // errorCount may exceed the errors kept in the list: with 25 wrong results and 20 kept,
        // this line tells of 5 more.
        if (rolls.errorCount > rolls.errors.size())
            err << "plomvex: " << where << ": " << rolls.errorCount - rolls.errors.size() << " more results that "
                << name << " cannot show\n";
        err << std::flush;
        return 2;
    }

    const std::vector<std::int64_t> counts = countOwnRolls(rolls, kind);
    const std::vector<double> weights(kind.weights.begin(), kind.weights.end());
    const Fairness f = judgeFairness(counts, weights);
    out << fillIn(fillIn(words(f.rolls == 1 ? kChartTitleOne : kChartTitle), "kind", name), "count",
                  std::to_string(f.rolls))
        << "\n";
    // The faces in a column, numbers to the right and words to the left, and their counts after.
    std::size_t faceWidth = 0;
    // Measured on the translated words, as the padding below is. Measuring anything else could
    // make that unsigned subtraction wrap round.
    for (const std::string& face : kind.faces) faceWidth = std::max(faceWidth, characters(words(face)));
    for (std::size_t face = 0; face < kind.faces.size(); ++face) {
        const std::string_view label = words(kind.faces[face]);
        const std::string padding(faceWidth - characters(label), ' ');
        out << "  " << (kind.numbers ? padding + std::string(label) : std::string(label) + padding) << "  "
            << counts[face] << "\n";
    }
    for (const std::string& figure : fairnessFigures(f, translations)) out << figure << "\n";
    // What the check can find is worked out at the faces' own odds.
    out << (weights.size() == counts.size() ? fairnessJudgement(f, weights, words)
                                            : fairnessJudgement(f, static_cast<int>(counts.size()), words))
        << "\n" << std::flush;
    // The code tells that the check was made, not how it came out: dice judged unfair give 0 too.
    return 0;
}

}  // namespace plomvex
