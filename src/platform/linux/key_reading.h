#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace plomvex {

// While a key is held, X repeats it as a release and a press that carry the same time. The
// window system marks them as repeats only when it finds the press already queued behind the
// release, which under load it often does not: an unmarked repeat would end a hold, or start
// one after a popup took the key.
struct KeyReleaseTimes {
    // Server time of each key's last release, by X key code (8 to 255).
    std::array<std::uint64_t, 256> at{};
};

enum class ReleaseKind {
    // The key was let go.
    Real,
    // A held key's repeat.
    Repeat,
    // Down again at the server by the time the release is read: a repeat's, or the key let go and
    // pressed again quickly. The press that follows tells (repeatedPress): a repeat's carries the
    // release's time, a new one a later time. Until then the release waits.
    ToldByNextPress
};
// A release is a repeat's when it is marked so. Every release is noted for the press that follows.
ReleaseKind releaseKind(KeyReleaseTimes& times, int keyCode, std::uint64_t time, bool marked, bool downAgain);
// A press is a repeat's when it is marked so or carries the time of its key's last release.
bool repeatedPress(const KeyReleaseTimes& times, int keyCode, std::uint64_t time, bool marked);

// The Latin letter ('A' to 'Z') on a key, given the key's symbols in X's order (first group lower
// and upper case, second group, ...), so that letter keys work in a layout of another script
// where another group is Latin, as Ctrl+C does; 0 when the key carries none.
int latinLetter(std::span<const std::uint32_t> keySymbols);

}  // namespace plomvex
