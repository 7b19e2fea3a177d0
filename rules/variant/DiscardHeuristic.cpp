#include "rules/variant/DiscardHeuristic.h"

#include "rules/tiles/TileFunctions.h"

#include <algorithm>

namespace
{

constexpr i32 SUIT_SIZE = 10;
// Runs start at faces 0 to 30: the third tile stays inside the counts, and faces 10, 20 and 30
// never hold tiles, so no run crosses a suit.
constexpr i32 LAST_RUN_START = 30;
constexpr i32 PAIR = 2;
constexpr i32 TRIPLET = 3;

[[nodiscard]] bool IsCountedFace(TileFace face)
{
    return face > FACE_NONE && face < static_cast<TileFace>(DISCARD_FACES);
}

[[nodiscard]] std::size_t At(i32 n)
{
    return static_cast<std::size_t>(n);
}

// The remainder's faces: count by face and by suit.
struct RemainderCounts
{
    DiscardFaces faces{};
    DiscardMeldSuits suits{};
};

// The suits laid down: how many, and the last of them (-1 when none).
struct FixedSuits
{
    i32 nCount = 0;
    i32 nLast = -1;
};

FixedSuits FindFixedSuits(std::span<const i32, DISCARD_MELD_SUITS> meldSuits)
{
    FixedSuits fixed;
    for (i32 nSuit = 0; nSuit < static_cast<i32>(DISCARD_MELD_SUITS); ++nSuit)
    {
        if (meldSuits[At(nSuit)] == 0)
            continue;
        ++fixed.nCount;
        fixed.nLast = nSuit;
    }
    return fixed;
}

// Each remaining tile adds the count of its suit, while the laid-down melds leave its suit open.
i32 ScoreShape(const RemainderCounts& counts, std::span<const TileFace, DISCARD_SCORED_SLOTS> faces,
               const FixedSuits& fixed, i32 nWeight)
{
    i32 nScore = 0;
    for (const TileFace face : faces)
    {
        if (!IsCountedFace(face))
            continue;
        const i32 nSuit = face / SUIT_SIZE;
        if (fixed.nCount == 0 || (fixed.nCount == 1 && nSuit == fixed.nLast))
            nScore += counts.suits[At(nSuit)] * nWeight;
    }
    return nScore;
}

// One live pair is the eyes when every pair is live; each other live pair is worth a pair and
// the chance of its third tile.
i32 ScorePairs(const DiscardFaces& counts, std::span<const i32, DISCARD_FACES> unseen,
               const DiscardWeights& w)
{
    i32 nPairs = 0;
    i32 nLive = 0;
    for (std::size_t f = 0; f < DISCARD_FACES; ++f)
    {
        if (counts[f] != PAIR)
            continue;
        ++nPairs;
        if (unseen[f] > 0)
            ++nLive;
    }
    if (nPairs == 0)
        return 0;
    if (nLive == nPairs)
        --nLive;
    return w.nJiang + nLive * (w.nJiang + w.nUse);
}

i32 TakeTriplets(DiscardFaces& counts, std::span<const i32, DISCARD_FACES> unseen, const DiscardWeights& w)
{
    i32 nScore = 0;
    for (std::size_t f = 0; f < DISCARD_FACES; ++f)
    {
        if (counts[f] != TRIPLET)
            continue;
        counts[f] = 0;
        nScore += w.nPnPn + (unseen[f] != 0 ? w.nUse : 0);
    }
    return nScore;
}

i32 TakeRuns(DiscardFaces& counts, i32 nWeight)
{
    i32 nScore = 0;
    for (i32 f = 0; f <= LAST_RUN_START; ++f)
    {
        while (counts[At(f)] > 0 && counts[At(f + 1)] > 0 && counts[At(f + 2)] > 0)
        {
            --counts[At(f)];
            --counts[At(f + 1)];
            --counts[At(f + 2)];
            nScore += 2 * nWeight;
        }
    }
    return nScore;
}

// Two neighbours whose tile above is still to be seen; a gap or the tile below does not count.
i32 TakeOpenRuns(DiscardFaces& counts, std::span<const i32, DISCARD_FACES> unseen, i32 nWeight)
{
    i32 nScore = 0;
    for (i32 f = 0; f <= LAST_RUN_START; ++f)
    {
        while (counts[At(f)] > 0 && counts[At(f + 1)] > 0 && unseen[At(f + 2)] > 0)
        {
            --counts[At(f)];
            --counts[At(f + 1)];
            nScore += nWeight;
        }
    }
    return nScore;
}

} // namespace

DiscardInputs::DiscardInputs()
{
    candidates.fill(TILE_NONE);
    unseen.fill(DISCARD_COPIES);
}

void DiscardInputs::SeeFace(TileFace face)
{
    if (IsCountedFace(face))
        --unseen[At(face)];
}

void DiscardInputs::AddMeldFace(TileFace face)
{
    if (IsCountedFace(face))
        ++meldSuits[At(face / SUIT_SIZE)];
}

i32 ScoreRemainingHand(std::span<const i32, DISCARD_SLOTS> candidates,
                       std::span<const i32, DISCARD_FACES> unseen,
                       std::span<const i32, DISCARD_MELD_SUITS> meldSuits, i32 nExcluded,
                       const DiscardWeights& weights, u32 nRuleFlags)
{
    std::array<TileFace, DISCARD_SCORED_SLOTS> faces{};
    RemainderCounts counts;
    for (i32 i = 0; i < DISCARD_SCORED_SLOTS; ++i)
    {
        const TileId tile = candidates[At(i)];
        if (i == nExcluded || tile == TILE_NONE)
            continue;
        const TileFace face = GetTileFace(tile, nRuleFlags);
        if (!IsCountedFace(face))
            continue;
        faces[At(i)] = face;
        ++counts.faces[At(face)];
        ++counts.suits[At(face / SUIT_SIZE)];
    }
    // Pairs are counted first; triplets and runs then take their tiles away.
    const i32 nShape = ScoreShape(counts, faces, FindFixedSuits(meldSuits), weights.nShape);
    i32 nScore = ScorePairs(counts.faces, unseen, weights);
    nScore += TakeTriplets(counts.faces, unseen, weights);
    nScore += TakeRuns(counts.faces, weights.nShun);
    nScore += TakeOpenRuns(counts.faces, unseen, weights.nShun);
    return nScore + nShape;
}

i32 IndexOfMaximum(std::span<const i32> values, i32 nFirst, i32 nEnd)
{
    const i32 nLast = std::min(nEnd, static_cast<i32>(values.size()));
    i32 nBest = nFirst;
    if (nFirst < 0)
        return nBest;
    for (i32 i = nFirst + 1; i < nLast; ++i)
    {
        if (values[At(i)] > values[At(nBest)])
            nBest = i;
    }
    return nBest;
}

i32 PickScoredSlot(std::span<const i32, DISCARD_SLOTS> scores, std::span<const i32, DISCARD_SLOTS> candidates)
{
    const i32 nBest = IndexOfMaximum(scores, 0, static_cast<i32>(DISCARD_SLOTS));
    return candidates[At(nBest)] != TILE_NONE ? nBest : 0;
}

i32 ChooseDiscardSlot(const DiscardInputs& inputs, const DiscardWeights& weights, u32 nRuleFlags)
{
    return ChooseScoredSlot(inputs.candidates,
                            [&](i32 nSlot)
                            {
                                return ScoreRemainingHand(inputs.candidates, inputs.unseen, inputs.meldSuits,
                                                          nSlot, weights, nRuleFlags);
                            });
}
