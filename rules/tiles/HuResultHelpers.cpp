/*
 * Combines hu records and reads their melds back after a check. The readers walk the entries
 * through one bounded view, where a negative face slot means a joker filled it. Joker entries are
 * validated by turning such slots positive and testing the meld as if it were natural.
 */
#include "rules/tiles/HuResultHelpers.h"

#include "rules/tiles/ClaimTests.h"

#include <algorithm>
#include <span>

namespace
{

// The entries a record holds; a count out of range never reads past the record.
std::span<const HuMeld> Entries(const HuResult& result)
{
    // A count of -2 reads as 0 entries and a count of 12 as 8.
    const i32 nCount = std::clamp(result.nMeldCount, 0, HU_MAX_MELDS);
    return std::span<const HuMeld>(result.melds, static_cast<std::size_t>(nCount));
}

bool HasJokerSlot(const HuMeld& meld)
{
    return std::any_of(std::begin(meld.nFace), std::end(meld.nFace), [](TileFace face) { return face < 0; });
}

} // namespace

void MergeHuResult(HuResult& dst, const HuResult& src)
{
    dst.dwShape |= src.dwShape;
    dst.dwWait |= src.dwWait;
    dst.dwFlags[0] |= src.dwFlags[0];
    dst.dwFlags[1] |= src.dwFlags[1];
    for (i32 i = 0; i < HU_FAN_ROWS; ++i)
    {
        // Merging the same src twice leaves the flag words as they are but adds its counters a
        // second time.
        dst.nFan[i] += src.nFan[i];
        dst.nFanSecond[i] += src.nFanSecond[i];
    }
}

i32 CountKongMelds(const HuResult& result)
{
    const auto entries = Entries(result);
    return static_cast<i32>(std::count_if(entries.begin(), entries.end(),
                                          [](const HuMeld& meld) { return meld.dwKind == HU_MELD_KONG; }));
}

i32 CountJokerFilledSlots(const HuResult& result, [[maybe_unused]] TileId joker1,
                          [[maybe_unused]] TileId joker2, [[maybe_unused]] u32 ruleFlags)
{
    i32 nSlots = 0;
    for (const HuMeld& meld : Entries(result))
    {
        nSlots += static_cast<i32>(std::count_if(std::begin(meld.nFace), std::end(meld.nFace),
                                                 [](TileFace face) { return face < 0; }));
    }
    return nSlots;
}

i32 ValidateJokerMelds(const HuResult& result, TileId joker1, TileId joker2, u32 ruleFlags)
{
    i32 nWithJokers = 0;
    for (const HuMeld& meld : Entries(result))
    {
        if (!HasJokerSlot(meld))
        {
            continue;
        }
        if (IsMeldShapeValid(meld, joker1, joker2, ruleFlags) == 0)
        {
            return 0;
        }
        ++nWithJokers;
    }
    // A record without joker entries also ends in 0, so 0 alone does not tell the caller that a
    // meld failed.
    return nWithJokers;
}

i32 IsMeldShapeValid(const HuMeld& meld, TileId joker1, TileId joker2, u32 ruleFlags)
{
    HuMeld natural = meld;
    for (TileFace& face : natural.nFace)
    {
        // -5 becomes 5 on the local copy, so the record keeps its joker marks.
        face = face < 0 ? -face : face;
    }
    const TileFace* f = natural.nFace;
    switch (natural.dwKind)
    {
    case HU_MELD_RUN:
    {
        TileCounts counts{};
        for (i32 i = 0; i < 3; ++i)
        {
            // A face outside the counts is skipped because it would index past them.
            if (IsCountsFace(f[i]))
            {
                ++counts[static_cast<std::size_t>(f[i])];
            }
        }
        return TestRunOnCounts(counts, f[0], joker1, joker2, ruleFlags) != 0 ? 1 : 0;
    }
    case HU_MELD_PAIR:
        return f[0] == f[1] ? 1 : 0;
    case HU_MELD_PUNG:
        return f[0] == f[1] && f[1] == f[2] ? 1 : 0;
    case HU_MELD_KONG:
        return f[0] == f[1] && f[1] == f[2] && f[2] == f[3] ? 1 : 0;
    default:
        // The whole-hand kinds have no faces to compare and so are no meld here.
        return 0;
    }
}
