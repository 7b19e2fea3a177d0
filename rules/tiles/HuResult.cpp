#include "rules/tiles/HuResult.h"

#include "rules/tiles/JokerPools.h"

#include <array>
#include <cstring>
#include <utility>

namespace
{

constexpr i32 JOKER_SLOT = -1; // marks a slot of the face pattern a joker fills

using FacePattern = std::array<i32, HU_MELD_FACES>; // offsets from the meld's face

// A slot of the record is free: the meld count never runs past the entries that fit.
bool HasFreeEntry(const HuResult& result)
{
    return result.nMeldCount >= 0 && result.nMeldCount < HU_MAX_MELDS;
}

// A kong, pung or pair: the natural tiles first, then the jokers.
FacePattern SetPattern(i32 nSize, i32 nJokers)
{
    FacePattern pattern{};
    for (i32 i = nSize - nJokers; i < nSize; ++i)
    {
        if (i >= 0)
        {
            pattern[static_cast<std::size_t>(i)] = JOKER_SLOT;
        }
    }
    return pattern;
}

FacePattern RunPattern(i32 nJokers, i32 jokerPos, i32 honourGap)
{
    if (nJokers == 0)
    {
        if (honourGap == 1)
        {
            return {0, 2, 3, 0};
        }
        return honourGap == 2 ? FacePattern{0, 1, 3, 0} : FacePattern{0, 1, 2, 0};
    }
    if (nJokers == 1)
    {
        switch (jokerPos)
        {
        case 0:
            return {JOKER_SLOT, 0, 1, 0};
        case 1:
            return {0, JOKER_SLOT, honourGap == 0 ? 2 : 3, 0};
        default:
            return honourGap == 1 ? FacePattern{0, JOKER_SLOT, 3, 0} : FacePattern{0, 1, JOKER_SLOT, 0};
        }
    }
    return {0, JOKER_SLOT, JOKER_SLOT, 0};
}

i32 AppendPattern(HuResult& result, u32 kind, TileFace face, const FacePattern& pattern, i32 nSize, i32 used1,
                  i32 used2, TileFace jokerFace1, TileFace jokerFace2)
{
    if (!HasFreeEntry(result))
    {
        return result.nMeldCount;
    }
    HuMeld& meld = result.melds[result.nMeldCount++];
    meld = HuMeld{};
    meld.dwKind = kind;
    for (i32 i = 0; i < nSize; ++i)
    {
        const i32 nOffset = pattern[static_cast<std::size_t>(i)];
        TileFace& slot = meld.nFace[i];
        if (nOffset == JOKER_SLOT)
        {
            slot = -TakeOneJoker(used1, used2, jokerFace1, jokerFace2);
        }
        else
        {
            slot = face + nOffset;
        }
    }
    return result.nMeldCount;
}

// Word-sized zero stores, one per word of the record, which the compiler turns into plain vector
// stores: zeroing the record as one block becomes a string instruction whose start-up costs
// more than all of these.
template <std::size_t... Words>
void StoreZeroWords(u8* pBytes, std::index_sequence<Words...>)
{
    constexpr u64 ZERO = 0;
    (std::memcpy(pBytes + Words * sizeof(ZERO), &ZERO, sizeof(ZERO)), ...);
}

} // namespace

void ClearHuResult(HuResult& result)
{
    constexpr std::size_t WORDS = sizeof(HuResult) / sizeof(u64);
    constexpr std::size_t TAIL = sizeof(HuResult) - WORDS * sizeof(u64);
    static_assert(TAIL == sizeof(u32));
    auto* pBytes = reinterpret_cast<u8*>(&result);
    StoreZeroWords(pBytes, std::make_index_sequence<WORDS>{});
    constexpr u32 ZERO = 0;
    std::memcpy(pBytes + WORDS * sizeof(u64), &ZERO, TAIL);
}

i32 AddMeldUsingJokers(HuResult& result, u32 kind, TileFace face, i32 used1, i32 used2, TileFace jokerFace1,
                       TileFace jokerFace2, i32 jokerPos, i32 honourGap)
{
    const i32 nJokers = OffsetFace(used1, used2);
    const i32 nSize = MeldSize(kind);
    // Natural tiles in a plain run or set, the most common entry: the faces follow at once.
    if (nJokers == 0 && honourGap == 0 && HasFreeEntry(result))
    {
        return AddNaturalMeld(result, kind, face);
    }
    const FacePattern pattern =
        kind == HU_MELD_RUN ? RunPattern(nJokers, jokerPos, honourGap) : SetPattern(nSize, nJokers);
    return AppendPattern(result, kind, face, pattern, nSize, used1, used2, jokerFace1, jokerFace2);
}

i32 AddMeldToHuResult(HuResult& result, u32 kind, TileFace t1, TileFace t2, TileFace t3, TileFace t4)
{
    if (!HasFreeEntry(result))
    {
        return 0;
    }
    HuMeld& meld = result.melds[result.nMeldCount++];
    meld = HuMeld{};
    meld.dwKind = kind;
    meld.nFace[0] = t1;
    meld.nFace[1] = t2;
    meld.nFace[2] = t3;
    meld.nFace[3] = t4;
    return 1;
}

i32 AddJokerOnlyMeld(HuResult& result, u32 kind, i32 used1, i32 used2, TileFace jokerFace1,
                     TileFace jokerFace2)
{
    const i32 nSize = kind == HU_MELD_PAIR || kind == HU_MELD_PUNG ? MeldSize(kind) : 0;
    const FacePattern pattern = SetPattern(nSize, nSize);
    return AppendPattern(result, kind, FACE_NONE, pattern, nSize, used1, used2, jokerFace1, jokerFace2);
}
