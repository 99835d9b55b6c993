/*
 * Keeps the English wording of the notation's failures as compile-time patterns, apart from the
 * code that detects them. A failing step hands a pattern and its fields to notation::fail;
 * notationError fills in the {name}s for the plain message and keeps the pattern and the fields
 * beside it. notationErrorMessage can then translate the pattern and fill the same fields into the
 * translation. A placeholder's name is therefore shared by the pattern, the code that fails with
 * it and its translations, and has to be changed in all of them together. kAll gathers the
 * patterns into one array that can be walked.
 */
#pragma once

// What the notation says when it cannot read or roll an expression: patterns whose {name}s are
// filled in, each a text of the catalogues.

#include <array>
#include <string_view>

namespace plomvex::notation_messages {

// Wraps a finished message with its place. notationErrorText fills in the column before the
// message and counts columns from 1.
inline constexpr std::string_view kColumn = "column {column}: {message}";
// The limit is spelled out here instead of coming in as a field, so it has to change together with
// kMaxNotationBytes.
inline constexpr std::string_view kTooLong = "longer than 64 KiB";
inline constexpr std::string_view kNoDice = "no dice to roll";
inline constexpr std::string_view kCloseWithoutOpen = "')' without its '('";
inline constexpr std::string_view kEndsEarly = "the expression ends too early";
inline constexpr std::string_view kControl = "unexpected control character";
inline constexpr std::string_view kUnexpected = "unexpected '{text}'";
inline constexpr std::string_view kNumberTooLarge = "numbers go up to {most}";
// The value of {after} brings its own quotes, since the pattern adds none: with 'r' in quotes it
// reads "a number should follow 'r'".
inline constexpr std::string_view kNumberAfter = "a number should follow {after}";
inline constexpr std::string_view kRepeatRange = "a repeat goes from 1 to {most} times";
inline constexpr std::string_view kLabelOpen = "the label has no closing ']'";
inline constexpr std::string_view kLabelEmpty = "the label is empty";
inline constexpr std::string_view kLabelControl = "a label cannot hold control characters";
inline constexpr std::string_view kLabelUtf8 = "the label is not UTF-8 text";
inline constexpr std::string_view kOnlyLabel = "only the label may follow the dice";
inline constexpr std::string_view kCommentControl = "a comment cannot hold control characters";
inline constexpr std::string_view kCommentUtf8 = "the comment is not UTF-8 text";
inline constexpr std::string_view kWordsInArithmetic = "{kind} dice show words, not numbers: they take no part in arithmetic";
inline constexpr std::string_view kNested = "nested more than {most} deep";
inline constexpr std::string_view kNeverClosed = "this '(' is never closed";
inline constexpr std::string_view kPoolSize = "a pool holds 1 to {most} dice";
inline constexpr std::string_view kOperandHere = "a number, dice or '(' should come here";
inline constexpr std::string_view kSidesRange = "a die has 2 to {most} sides";
inline constexpr std::string_view kSidesMissing = "the sides should follow 'd': a number, %, F or a kind such as Compass";
// {kinds} takes the candidates but the last, joined with commas, and {last} takes the last one:
// for A, B and C it reads "could be A, B or C".
inline constexpr std::string_view kAmbiguousKind = "'{written}' could be {kinds} or {last}";
inline constexpr std::string_view kUnknownKind = "no kind of die is called '{written}'; the kinds are {kinds}";
inline constexpr std::string_view kBareDrop = "'d' after dice drops some of them: write dl1 or dh1";
inline constexpr std::string_view kOneKeepDrop = "a pool takes one keep or drop";
inline constexpr std::string_view kOneExplosion = "a pool takes one explosion";
inline constexpr std::string_view kOneReroll = "a pool takes one reroll";
inline constexpr std::string_view kOneSuccess = "a pool takes one count of successes";
inline constexpr std::string_view kExplodeCompare = "dice explode on the highest face or with !>=N";
inline constexpr std::string_view kWordsModified = "{kind} dice show words: they cannot be kept, dropped, exploded, rerolled or counted";
inline constexpr std::string_view kKeepNone = "keep at least one die";
inline constexpr std::string_view kDropNone = "drop at least one die";
inline constexpr std::string_view kKeepsMore = "keeps {kept} of {count} dice";
inline constexpr std::string_view kDropsOnly = "drops the only die";
inline constexpr std::string_view kDropsAll = "drops all {count} dice";
inline constexpr std::string_view kExplodesAlways = "explodes on every face";
inline constexpr std::string_view kRerollsAlways = "rerolls every face, so it would never end";
inline constexpr std::string_view kDivisionByZero = "division by zero";
inline constexpr std::string_view kResultTooLarge = "the result is too large";
inline constexpr std::string_view kTooManyDice = "more than {most} dice";
inline constexpr std::string_view kTooManyRunDice = "more than {most} dice in one run";

// The array's size is deduced from this list, and nothing ties the list to the constants above: a
// new message has to be added here by hand, or code that walks kAll will not meet it.
inline constexpr std::array kAll = {
    kColumn,       kTooLong,      kNoDice,        kCloseWithoutOpen, kEndsEarly,      kControl,
    kUnexpected,   kNumberTooLarge, kNumberAfter, kRepeatRange,      kLabelOpen,      kLabelEmpty,
    kLabelControl, kLabelUtf8,    kOnlyLabel,     kCommentControl,   kCommentUtf8,    kWordsInArithmetic,
    kNested,       kNeverClosed,  kPoolSize,      kOperandHere,      kSidesRange,     kSidesMissing,
    kAmbiguousKind, kUnknownKind, kBareDrop,      kOneKeepDrop,      kOneExplosion,   kOneReroll,
    kOneSuccess,   kExplodeCompare, kWordsModified, kKeepNone,       kDropNone,       kKeepsMore,
    kDropsOnly,    kDropsAll,     kExplodesAlways, kRerollsAlways,   kDivisionByZero, kResultTooLarge,
    kTooManyDice,  kTooManyRunDice,
};

}  // namespace plomvex::notation_messages
