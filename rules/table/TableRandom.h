#pragma once

#include "host/Types.h"

// Random numbers of the table classes. One generator, seeded once from the kernel, stands
// behind all of them: seeding from the clock on every call would give every shuffle and every
// throw within one second the same numbers. Seed arguments are accepted for the callers' sake
// and add nothing.

// A value in 0 .. n-1 (0 for n < 1).
[[nodiscard]] int RandomBelow(int n);

// hi when lo = hi; else a value in lo .. hi.
[[nodiscard]] int RandomInRange(int lo, int hi);

// Two dice of 1 .. 6; returns 1.
int RollDice(int& nDie1, int& nDie2, int nSeed);

// Writes the values 0 .. n-1 in random order to the first n entries; returns 1.
int RandomPermutation(i32* pValues, int n, int nSeed);
