#pragma once

#include "host/Types.h"
#include "rules/tiles/TileTypes.h"

#include <array>
#include <cstddef>
#include <span>

// The weighted discard heuristic: for every tile of a concealed hand, the score of the hand that
// would remain without it, and the slot of the best remainder. It works on plain arrays, filled
// by whoever looks at a table: the client's view from its sprites, the test server's computer
// seats from the rule table, so that both play by one scoring.

// One entry per slot of the own row; the first DISCARD_SCORED_SLOTS can hold standing tiles.
inline constexpr std::size_t DISCARD_SLOTS = 32;
inline constexpr i32 DISCARD_SCORED_SLOTS = 14;
// Unseen counts by face (suit faces 1-9, 11-19, 21-29 and what lies between and above).
inline constexpr std::size_t DISCARD_FACES = 49;
// Laid-down tiles per suit, by face / 10.
inline constexpr std::size_t DISCARD_MELD_SUITS = 5;
inline constexpr i32 DISCARD_COPIES = 4;

using DiscardSlots = std::array<i32, DISCARD_SLOTS>;
using DiscardFaces = std::array<i32, DISCARD_FACES>;
using DiscardMeldSuits = std::array<i32, DISCARD_MELD_SUITS>;

// The five weights, each of one scoring term; the defaults are those of a missing [AI] key.
struct DiscardWeights
{
    i32 nShape = 1;   // suit concentration
    i32 nShun = 50;   // runs (a complete run counts twice)
    i32 nJiang = 100; // pairs, one of them the eyes
    i32 nPnPn = 200;  // triplets
    i32 nUse = 5;     // a pair or triplet whose missing copy is still to be seen
};

// What one choice reads: the candidate tile of each slot (TILE_NONE: none), the copies of each
// face the player has not seen (4 minus those seen; it may go below 0 and is only compared
// with 0) and the own laid-down tiles per suit.
struct DiscardInputs
{
    DiscardInputs();

    // One copy of the face seen; faces outside the counts are not counted.
    void SeeFace(TileFace face);
    // One own laid-down tile of the face.
    void AddMeldFace(TileFace face);

    DiscardSlots candidates{};
    DiscardFaces unseen{};
    DiscardMeldSuits meldSuits{};
};

// The score of the candidates without the one in the excluded slot.
[[nodiscard]] i32 ScoreRemainingHand(std::span<const i32, DISCARD_SLOTS> candidates,
                                     std::span<const i32, DISCARD_FACES> unseen,
                                     std::span<const i32, DISCARD_MELD_SUITS> meldSuits, i32 nExcluded,
                                     const DiscardWeights& weights, u32 nRuleFlags);

// The index of the greatest value from first up to end - 1, the earliest on a tie; first when
// the range holds one value or none.
[[nodiscard]] i32 IndexOfMaximum(std::span<const i32> values, i32 nFirst, i32 nEnd);

// The slot of the greatest score. Slots that were not scored keep 0 and take part, so with
// negative weights the best may be a slot without a candidate: the drawn tile in slot 0 is
// then the one to throw.
[[nodiscard]] i32 PickScoredSlot(std::span<const i32, DISCARD_SLOTS> scores,
                                 std::span<const i32, DISCARD_SLOTS> candidates);

// Every candidate of the first DISCARD_SCORED_SLOTS scored by scoreSlot(slot), then the best
// slot picked; an empty hand gives slot 0.
template <class ScoreSlot>
[[nodiscard]] i32 ChooseScoredSlot(std::span<const i32, DISCARD_SLOTS> candidates, ScoreSlot scoreSlot)
{
    DiscardSlots scores{};
    for (i32 i = 0; i < DISCARD_SCORED_SLOTS; ++i)
    {
        if (candidates[static_cast<std::size_t>(i)] != TILE_NONE)
            scores[static_cast<std::size_t>(i)] = scoreSlot(i);
    }
    return PickScoredSlot(scores, candidates);
}

// The slot to throw with the shared scoring.
[[nodiscard]] i32 ChooseDiscardSlot(const DiscardInputs& inputs, const DiscardWeights& weights,
                                    u32 nRuleFlags);
