/*
 * Draws jokers from two pool counts held by the caller and puts saved counts back. One rule picks
 * the pool for single and multiple draws alike.
 */
#include "rules/tiles/JokerPools.h"

namespace
{

// 1 or 2: the pool the next joker comes from; 0 when both are empty.
i32 NextPool(i32 pool1, i32 pool2)
{
    // Pools of 1 and 3 asked for two jokers give one each and end at 0 and 2.
    if (pool1 > 0 && (pool2 <= 0 || pool1 <= pool2))
    {
        return 1;
    }
    return pool2 > 0 ? 2 : 0;
}

} // namespace

i32 TakeJokers(i32& saved1, i32& saved2, i32& pool1, i32& pool2, i32 n)
{
    // Saved before the first draw, so RestoreJokerPools can undo even a draw that fell short of n.
    saved1 = pool1;
    saved2 = pool2;
    i32 nTaken = 0;
    while (nTaken < n)
    {
        const i32 nPool = NextPool(pool1, pool2);
        if (nPool == 0)
        {
            break;
        }
        --(nPool == 1 ? pool1 : pool2);
        ++nTaken;
    }
    return nTaken;
}

TileFace TakeOneJoker(i32& pool1, i32& pool2, TileFace jokerFace1, TileFace jokerFace2)
{
    switch (NextPool(pool1, pool2))
    {
    case 1:
        --pool1;
        return jokerFace1;
    case 2:
        --pool2;
        return jokerFace2;
    default:
        return FACE_NONE;
    }
}

i32 RestoreJokerPools(i32 saved1, i32 saved2, i32& pool1, i32& pool2)
{
    pool1 = saved1;
    pool2 = saved2;
    return 1;
}

i32 IsEitherFace(i32 v, i32 a, i32 b)
{
    return v == a || v == b ? 1 : 0;
}
