#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plomvex {

// The facts about the dice that every folder shares.

// Dice on the strip at most, and slots every roll draws.
inline constexpr int kMaxDice = 10;
// Kinds in the kind list.
inline constexpr int kKindCount = 10;
// Face numbers 0 to kFaceCount - 1 over all kinds.
inline constexpr int kFaceCount = 81;

// A dice kind, 0 to kKindCount - 1 in the order of the kind list. Only a number of a kind
// becomes one: at run time through of(), in the source as a constant (a number that names no
// kind does not build). So the tables it indexes are never read past their end, and nothing that
// takes one checks it again. It reads as its number.
class DiceKind {
public:
    // The first kind, Classic.
    constexpr DiceKind() = default;
    // A kind written as a number in the source.
    consteval DiceKind(int number) : m_number(number) {
        if (number < 0 || number >= kKindCount) throw "a dice kind is 0 to kKindCount - 1";
    }
    // The kind of that number, or nothing for a number that names no kind.
    static constexpr std::optional<DiceKind> of(std::int64_t number) {
        if (number < 0 || number >= kKindCount) return std::nullopt;
        DiceKind kind;
        kind.m_number = static_cast<std::int32_t>(number);
        return kind;
    }
    constexpr operator std::int32_t() const { return m_number; }
    // Its row in the tables of kinds.
    constexpr std::size_t index() const { return static_cast<std::size_t>(m_number); }

private:
    std::int32_t m_number = 0;
};

// Every kind, in the order of the kind list.
inline constexpr std::array<DiceKind, kKindCount> kAllKinds = [] {
    std::array<DiceKind, kKindCount> kinds{};
    for (int k = 0; k < kKindCount; ++k) kinds[static_cast<std::size_t>(k)] = *DiceKind::of(k);
    return kinds;
}();

}  // namespace plomvex
