#pragma once

#include "host/Types.h"

// Flag tests over per-seat words, tile-array helpers (-1 marks an empty place), elapsed time
// and the tail of the wall. All work on plain 32-bit arrays.

// 1 when every entry has all bits of mask (1 for n < 1).
[[nodiscard]] int AllHaveFlags(const i32* pValues, int n, u32 nMask);
// 1 when some entry has all bits of mask (0 for n < 1).
[[nodiscard]] int AnyHasFlags(const i32* pValues, int n, u32 nMask);
[[nodiscard]] int AllHaveFlag2(const i32* pValues, int n);
[[nodiscard]] int AllHaveFlag4(const i32* pValues, int n);
[[nodiscard]] int AllHaveFlag4000(const i32* pValues, int n);

void FillEmptyTiles(i32* pTiles, int n);
[[nodiscard]] int CountValidTiles(const i32* pTiles, int n);
[[nodiscard]] int SumInts(const i32* pValues, int n);
// 0 when two entries other than -1 are equal, else 1.
[[nodiscard]] int AreTilesDistinct(const i32* pTiles, int n);
// 1 when value >= 0 occurs among the entries that are not -1.
[[nodiscard]] int ContainsTile(const i32* pTiles, int n, i32 nValue);
// 1 when every entry of b that is not -1 occurs in a.
[[nodiscard]] int ContainsAllTiles(const i32* pA, int nA, const i32* pB, int nB);
// Equal lengths and each contains all of the other.
[[nodiscard]] int SameTileSet(const i32* pA, int nA, const i32* pB, int nB);

// Whole seconds and minutes since startTick; seconds above maxSeconds count as 0. With a
// start tick of 0 both are 0 and the result is 0; else 1.
int GetElapsedTime(u32 nStartTick, int& nSeconds, int& nMinutes, int nMaxSeconds);

// The wall index of the next tile drawn from the tail: two per stack going backwards from
// start (start-2, start-1, start-4, start-3, ...), stepping over skipPos. Advances drawn (twice
// when it stepped over) and sets skipped.
[[nodiscard]] int GetTailWallPosition(int nStart, int nSkipPos, int nTotal, int& nDrawn, int& nSkipped);
