#include "platform/linux/key_reading.h"

namespace plomvex {

namespace {

bool knownKey(int keyCode) { return keyCode >= 0 && keyCode < 256; }

}  // namespace

ReleaseKind releaseKind(KeyReleaseTimes& times, int keyCode, std::uint64_t time, bool marked, bool downAgain) {
    if (knownKey(keyCode)) times.at[static_cast<std::size_t>(keyCode)] = time;
    if (marked) return ReleaseKind::Repeat;
    // Without a time the press cannot tell; a key down again then is taken as held, as before.
    if (downAgain) return knownKey(keyCode) && time != 0 ? ReleaseKind::ToldByNextPress : ReleaseKind::Repeat;
    return ReleaseKind::Real;
}

bool repeatedPress(const KeyReleaseTimes& times, int keyCode, std::uint64_t time, bool marked) {
    if (marked) return true;
    return knownKey(keyCode) && time != 0 && times.at[static_cast<std::size_t>(keyCode)] == time;
}

int latinLetter(std::span<const std::uint32_t> keySymbols) {
    // Latin letters' key symbols are their ASCII codes.
    for (const std::uint32_t symbol : keySymbols) {
        if (symbol >= 'a' && symbol <= 'z') return static_cast<int>(symbol - 'a' + 'A');
        if (symbol >= 'A' && symbol <= 'Z') return static_cast<int>(symbol);
    }
    return 0;
}

}  // namespace plomvex
