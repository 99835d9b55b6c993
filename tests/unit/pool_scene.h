#pragma once

// The typed roll the strip goldens draw on both systems: a kind's face, dice with sheets (the
// tens die and the d10) and without (dF, a d1000 and the rest on the plain body), each mark once.

#include "dice/pool.h"

namespace plomvex::testing {

inline PoolDie poolDie(DieLook look, std::int32_t sides, std::int32_t value) {
    PoolDie die;
    die.look = look;
    die.sides = sides;
    die.value = value;
    return die;
}

// The ten dice, then `extraD4` d4s showing 2, and `notShown` dice counted past them.
inline StripPool mixedPool(int extraD4 = 0, int notShown = 0) {
    StripPool pool;
    PoolDie kindDie;
    kindDie.face = 74;
    pool.dice.push_back(kindDie);
    pool.dice.push_back(poolDie(DieLook::Sides, 6, 6));
    pool.dice.back().explodes = true;
    pool.dice.push_back(poolDie(DieLook::Sides, 6, 3));
    pool.dice.back().explosion = true;
    pool.dice.push_back(poolDie(DieLook::Sides, 20, 17));
    pool.dice.back().dropped = true;
    pool.dice.push_back(poolDie(DieLook::Sides, 8, 1));
    pool.dice.back().rerolled = true;
    pool.dice.push_back(poolDie(DieLook::Sides, 8, 5));
    pool.dice.push_back(poolDie(DieLook::Tens, 10, 30));
    pool.dice.push_back(poolDie(DieLook::Sides, 10, 7));
    pool.dice.back().success = true;
    pool.dice.push_back(poolDie(DieLook::Fudge, 3, -1));
    pool.dice.push_back(poolDie(DieLook::Sides, 1000, 1000));
    for (int i = 0; i < extraD4; ++i) pool.dice.push_back(poolDie(DieLook::Sides, 4, 2));
    pool.notShown = notShown;
    pool.result = "= 1071";
    return pool;
}

inline std::uint32_t tensColour(int f) { return 0x104080u + static_cast<std::uint32_t>(f) * 0x000C00u; }
inline std::uint32_t d10Colour(int f) { return 0x408010u + static_cast<std::uint32_t>(f) * 0x0C0000u; }

}  // namespace plomvex::testing
