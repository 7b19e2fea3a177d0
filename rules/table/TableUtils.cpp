/*
 * Stateless helpers work on the caller's arrays and counters: flag tests, tile lists where -1
 * marks an empty place, elapsed time, and the wall index of the next tile from the tail. Array
 * pointers are not checked, and a length of 0 just skips the loop.
 */
#include "rules/table/TableUtils.h"

#include "host/Clock.h"

namespace
{

bool HasAll(i32 nValue, u32 nMask)
{
    return (static_cast<u32>(nValue) & nMask) == nMask;
}

} // namespace

int AllHaveFlags(const i32* pValues, int n, u32 nMask)
{
    // With no values the answer is 1, whereas AnyHasFlags then gives 0.
    for (int i = 0; i < n; ++i)
    {
        if (!HasAll(pValues[i], nMask))
            return 0;
    }
    return 1;
}

int AnyHasFlags(const i32* pValues, int n, u32 nMask)
{
    for (int i = 0; i < n; ++i)
    {
        // One value must carry the whole mask: 1 and 2 do not satisfy mask 3 between them.
        if (HasAll(pValues[i], nMask))
            return 1;
    }
    return 0;
}

int AllHaveFlag2(const i32* pValues, int n)
{
    return AllHaveFlags(pValues, n, 0x2);
}

int AllHaveFlag4(const i32* pValues, int n)
{
    return AllHaveFlags(pValues, n, 0x4);
}

int AllHaveFlag4000(const i32* pValues, int n)
{
    return AllHaveFlags(pValues, n, 0x4000);
}

void FillEmptyTiles(i32* pTiles, int n)
{
    for (int i = 0; i < n; ++i)
        pTiles[i] = -1;
}

int CountValidTiles(const i32* pTiles, int n)
{
    int nCount = 0;
    for (int i = 0; i < n; ++i)
    {
        if (pTiles[i] >= 0)
            ++nCount;
    }
    return nCount;
}

int SumInts(const i32* pValues, int n)
{
    // Wrapping 32-bit sum, as the records hold it.
    u32 nSum = 0;
    for (int i = 0; i < n; ++i)
        nSum += static_cast<u32>(pValues[i]);
    return static_cast<int>(nSum);
}

int AreTilesDistinct(const i32* pTiles, int n)
{
    for (int i = 0; i < n; ++i)
    {
        if (pTiles[i] == -1)
            continue;
        for (int j = i + 1; j < n; ++j)
        {
            if (pTiles[j] == pTiles[i])
                return 0;
        }
    }
    return 1;
}

int ContainsTile(const i32* pTiles, int n, i32 nValue)
{
    if (nValue < 0)
        return 0;
    for (int i = 0; i < n; ++i)
    {
        if (pTiles[i] != -1 && pTiles[i] == nValue)
            return 1;
    }
    return 0;
}

int ContainsAllTiles(const i32* pA, int nA, const i32* pB, int nB)
{
    for (int i = 0; i < nB; ++i)
    {
        if (pB[i] != -1 && ContainsTile(pA, nA, pB[i]) == 0)
            return 0;
    }
    return 1;
}

int SameTileSet(const i32* pA, int nA, const i32* pB, int nB)
{
    if (nA != nB)
        return 0;
    // Checked both ways because one list may hold only part of the other; repeats are not counted,
    // so {1, 1, 2} matches {1, 2, 2}.
    return ContainsAllTiles(pA, nA, pB, nB) != 0 && ContainsAllTiles(pB, nB, pA, nA) != 0 ? 1 : 0;
}

int GetElapsedTime(u32 nStartTick, int& nSeconds, int& nMinutes, int nMaxSeconds)
{
    nSeconds = 0;
    nMinutes = 0;
    if (nStartTick == 0)
        return 0;
    // Unsigned subtraction stays right when the tick counter wraps once after the start.
    const u32 nElapsed = (host::GetTickCount32() - nStartTick) / 1000;
    // Past the maximum the time becomes 0, not the maximum: 125 seconds against a limit of 100
    // gives 0, within the limit 125 and 2 minutes.
    nSeconds =
        nElapsed > static_cast<u32>(nMaxSeconds < 0 ? 0 : nMaxSeconds) ? 0 : static_cast<int>(nElapsed);
    nMinutes = nSeconds / 60;
    return 1;
}

int GetTailWallPosition(int nStart, int nSkipPos, int nTotal, int& nDrawn, int& nSkipped)
{
    nSkipped = 0;
    const int d = nDrawn;
    // Steps back pair by pair, lower index first: from nStart 10, nDrawn 0 to 3 gives 8, 9, 6, 7.
    int nPos = nStart - 2 + (d % 2) - 2 * (d / 2);
    // Past a whole turn of the wall the index still lands inside it.
    while (nPos < 0 && nTotal > 0)
        nPos += nTotal;
    if (nPos == nSkipPos)
    {
        // The skipped place counts as drawn too: with nStart 10 and place 8 skipped, the first
        // call returns 9 and leaves nDrawn at 2, so the next gives 6.
        nSkipped = 1;
        ++nDrawn;
        nPos = nPos + 1 >= nTotal ? 0 : nPos + 1;
    }
    ++nDrawn;
    return nPos;
}
