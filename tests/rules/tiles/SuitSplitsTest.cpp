/*
 * Holds three ways of splitting a hand into melds against one another: a PlainHandSplits built
 * afresh from the counts, one changed in place by a tile more or a meld taken out, and the lookup
 * of single suits. Fixed cases pin down which counts are accepted, what splits under each kong and
 * pair setting, and which split the search finds first. Two broader checks then compare the
 * routes, one on 2000 sampled hands and one on the suit hands of up to LISTED_TILES tiles. In
 * both, the hand at fault is put in the failure text.
 */
#include "rules/tiles/SuitSplits.h"

#include "rules/tiles/HuResult.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "tests/rules/tiles/FirstSplits.h"
#include "tests/rules/tiles/HandSamples.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{

// False has two causes here: the counts are no plain hand, or they are one and do not split. Where
// the difference matters, ask PlainHandSplits::Of directly, as the first test does.
bool Splits(const TileCounts& counts, SplitMelds melds, SplitPair pair)
{
    const std::optional<PlainHandSplits> splits = PlainHandSplits::Of(counts, melds);
    return splits.has_value() && splits->CanSplit(pair);
}

TEST(SuitSplits, OnlyPlainHandsAreJudged)
{
    struct Case
    {
        const char* pszName;
        TileCounts counts;
        bool bPlain;
    };
    // CountsOf can only add tiles, so the negative count is set by hand. Face 5 is not otherwise
    // held, which leaves -1 in its slot beside a valid run.
    TileCounts negative = CountsOf({1, 2, 3});
    negative[5] = -1;
    const Case cases[] = {
        {"empty", {}, true},
        {"three suits and honours, four of a face", CountsOf({1, 1, 1, 1, 19, 21, 29, 31, 37}), true},
        {"five of a face", CountsOf({5, 5, 5, 5, 5}), false},
        {"a negative count", negative, false},
        {"face 10, no tile", CountsOf({10}), false},
        {"face 0", CountsOf({0}), false},
        {"face 38 beyond the dragons", CountsOf({38}), false},
        {"a flower", CountsOf({41}), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlainHandSplits::Of(c.counts, SplitMelds::WithKongs).has_value(), c.bPlain) << c.pszName;
    }
}

TEST(SuitSplits, MeldsPairsAndKongs)
{
    struct Case
    {
        const char* pszName;
        TileCounts counts;
        SplitMelds melds;
        SplitPair pair;
        bool bSplits;
    };
    constexpr auto KONGS = SplitMelds::WithKongs;
    constexpr auto NO_KONGS = SplitMelds::WithoutKongs;
    // The pair setting speaks of the whole hand, not of one suit. 1-2-3 5-5-5 fails with
    // ExactlyOne because taking 5-5 as the pair leaves a single 5, and 1-1 14-14 fails with
    // AtMostOne because each suit would need a pair of its own. 7-7-7-7 without kongs fails too:
    // neither a pung with a 7 over nor a pair with 7-7 over uses up the tiles.
    const Case cases[] = {
        {"nothing needs no pair", {}, NO_KONGS, SplitPair::None, true},
        {"nothing has no pair to give", {}, NO_KONGS, SplitPair::ExactlyOne, false},
        {"a run and a pung", CountsOf({1, 2, 3, 5, 5, 5}), NO_KONGS, SplitPair::None, true},
        {"a pung that can also be the pair", CountsOf({1, 2, 3, 5, 5, 5}), NO_KONGS, SplitPair::ExactlyOne,
         false},
        {"runs 2-3-4 twice, or pair 2 and 3-3, 4-4", CountsOf({2, 2, 3, 3, 4, 4}), KONGS,
         SplitPair::AtMostOne, true},
        {"four of a kind as a kong", CountsOf({7, 7, 7, 7}), KONGS, SplitPair::None, true},
        {"four of a kind without kongs", CountsOf({7, 7, 7, 7}), NO_KONGS, SplitPair::ExactlyOne, false},
        {"four of a kind in a pung and a run", CountsOf({7, 7, 7, 7, 8, 9}), NO_KONGS, SplitPair::None, true},
        {"the pair in another suit", CountsOf({1, 2, 3, 14, 14}), NO_KONGS, SplitPair::ExactlyOne, true},
        {"two parts that need the pair", CountsOf({1, 1, 14, 14}), KONGS, SplitPair::AtMostOne, false},
        {"honours make no runs", CountsOf({31, 32, 33}), KONGS, SplitPair::AtMostOne, false},
        {"an honour pung and pair", CountsOf({31, 31, 31, 37, 37}), NO_KONGS, SplitPair::ExactlyOne, true},
        {"an honour kong", CountsOf({35, 35, 35, 35}), KONGS, SplitPair::None, true},
        {"an honour kong without kongs", CountsOf({35, 35, 35, 35}), NO_KONGS, SplitPair::AtMostOne, false},
        {"a 9 starts no run", CountsOf({8, 9, 11}), KONGS, SplitPair::AtMostOne, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Splits(c.counts, c.melds, c.pair), c.bSplits) << c.pszName;
    }
}

TEST(SuitSplits, ATileMoreAndMeldsTakenOutAgree)
{
    // The hand with one tile more, and the hand with a meld taken out and put back, are judged
    // as the same hand built afresh.
    HandSampler sampler(17);
    constexpr TileFace BASES[] = {0, 10, 20};
    constexpr TileFace HONOURS[] = {31, 34, 36};
    const std::vector<TileFace> faces = FacesOf(BASES, HONOURS);
    for (i32 i = 0; i < 2000; ++i)
    {
        // The sizes run from 1 to 14, so hands that no set of melds could use up are compared as
        // well as those of a winning size.
        const TileCounts counts = sampler.DrawHand(1 + sampler.Pick(14), faces);
        for (const SplitMelds melds : {SplitMelds::WithKongs, SplitMelds::WithoutKongs})
        {
            // The optional is dereferenced without a check, so the sampler has to draw plain
            // hands: suit and honour faces with no more than four of each.
            PlainHandSplits splits = *PlainHandSplits::Of(counts, melds);
            for (const TileFace face : faces)
            {
                // With one copy more than a face has, Of would refuse the hand and Splits would
                // answer false for that reason, not because the tiles fail to split.
                if (counts[static_cast<std::size_t>(face)] >= FACE_COPIES)
                    continue;
                TileCounts more = counts;
                ++more[static_cast<std::size_t>(face)];
                // The same splits object answers for each face and pair setting in turn, so a
                // CanSplitWith that left its extra tile behind would upset the comparisons after
                // it.
                for (const SplitPair pair : {SplitPair::None, SplitPair::AtMostOne, SplitPair::ExactlyOne})
                    ASSERT_EQ(splits.CanSplitWith(face, pair), Splits(more, melds, pair)) << FacesText(more);
            }
            const TileFace low = faces[static_cast<std::size_t>(sampler.Pick(27))];
            const TileFace run[] = {low, low + 1, low + 2};
            // A run has to start at value 7 or lower: 17 gives 17-18-19, while 18 would reach slot
            // 20, which is no tile. The three faces must also be held, or the subtraction below
            // would make a count negative.
            if (low % 10 > 7 || counts[static_cast<std::size_t>(low + 1)] == 0 ||
                counts[static_cast<std::size_t>(low + 2)] == 0 || counts[static_cast<std::size_t>(low)] == 0)
                continue;
            TileCounts rest = counts;
            for (const TileFace face : run)
                --rest[static_cast<std::size_t>(face)];
            // Take changes splits itself and hands back the state it replaced. That state has to
            // be kept until Restore, since the object describes the hand without the run in
            // between.
            const PlainHandSplits::PartState kept = splits.Take(run);
            EXPECT_EQ(splits.CanSplit(SplitPair::AtMostOne), Splits(rest, melds, SplitPair::AtMostOne));
            splits.Restore(kept);
            // Compared with the untouched counts, so a Restore that brought back only part of the
            // state would show here.
            EXPECT_EQ(splits.CanSplit(SplitPair::ExactlyOne), Splits(counts, melds, SplitPair::ExactlyOne));
        }
    }
}

TEST(SuitSplits, TheFirstSplitOfTheSearch)
{
    // Melds as the search takes them: the lowest tile first into a kong (four held), a pung,
    // the pair, a run; a branch is left only when the rest cannot split.
    struct Case
    {
        const char* pszName;
        TileCounts counts;
        std::vector<SplitMeld> melds;
    };
    // A meld is named by its lowest tile, so a run at 27 is 27-28-29. In the first case the kong
    // of 1 is tried first but leaves 2-3, so the search steps back to the pung, and the remaining
    // 1 completes 1-2-3.
    const Case cases[] = {
        {"a kong that leaves 2-3 gives way to a pung",
         CountsOf({1, 1, 1, 1, 2, 3}),
         {{HU_MELD_PUNG, 1}, {HU_MELD_RUN, 1}}},
        {"a kong", CountsOf({7, 7, 7, 7, 9, 9}), {{HU_MELD_KONG, 7}, {HU_MELD_PAIR, 9}}},
        {"the pair 1-1 would need a second pair in another suit",
         CountsOf({1, 1, 2, 2, 3, 3, 14, 14}),
         {{HU_MELD_RUN, 1}, {HU_MELD_RUN, 1}, {HU_MELD_PAIR, 14}}},
        {"three suits and honours",
         CountsOf({2, 3, 4, 15, 15, 15, 27, 28, 29, 31, 31, 31, 36, 36}),
         {{HU_MELD_RUN, 2}, {HU_MELD_PUNG, 15}, {HU_MELD_RUN, 27}, {HU_MELD_PUNG, 31}, {HU_MELD_PAIR, 36}}},
        {"no pair needed", CountsOf({5, 6, 7}), {{HU_MELD_RUN, 5}}},
    };
    for (const Case& c : cases)
    {
        SplitMeld melds[HU_MAX_MELDS];
        const i32 nMelds = PlainHandSplits::Of(c.counts, SplitMelds::WithKongs)->FirstSplit(melds);
        // An ASSERT, because the loop below reads as many entries as expected and FirstSplit fills
        // only those it counts.
        ASSERT_EQ(nMelds, static_cast<i32>(c.melds.size())) << c.pszName;
        for (std::size_t i = 0; i < c.melds.size(); ++i)
        {
            EXPECT_EQ(melds[i].kind, c.melds[i].kind) << c.pszName << ", meld " << i;
            EXPECT_EQ(melds[i].face, c.melds[i].face) << c.pszName << ", meld " << i;
        }
    }
    // No split, and a split with more melds than there is room for.
    SplitMeld two[2];
    // The 1 is held once and its run lacks the 3, so there is no meld to begin with.
    EXPECT_EQ(PlainHandSplits::Of(CountsOf({1, 2, 4}), SplitMelds::WithKongs)->FirstSplit(two), -1);
    // These nine tiles split into three runs, but there is room for two. The answer is again -1,
    // so a caller cannot tell a lack of room from a hand that does not split.
    EXPECT_EQ(
        PlainHandSplits::Of(CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9}), SplitMelds::WithKongs)->FirstSplit(two),
        -1);
}

// The melds of a split word, as the first split of the search gives them.
MeldList MeldsOf(u32 split, TileFace base)
{
    MeldList melds;
    // The mask drops the bits that are not melds. The first meld sits in the lowest
    // SPLIT_MELD_BITS, and the loop ends once no set bits remain above the melds already read.
    for (u32 rest = split & SPLIT_MELDS; rest != 0; rest >>= SPLIT_MELD_BITS)
    {
        const u32 meld = rest & SPLIT_MELD_MASK;
        // The low SPLIT_VALUE_BITS of a field hold the value of the meld's lowest tile and the
        // bits above them index the kind. With base 10, value 3 becomes face 13.
        melds.push_back({KIND_OF_SPLIT_MELD[meld >> SPLIT_VALUE_BITS],
                         base + static_cast<TileFace>(meld & ((1u << SPLIT_VALUE_BITS) - 1))});
    }
    return melds;
}

TEST(SuitSplits, TheLookupListsEverySuitOfTwelveTilesAsTheSearchSplitsIt)
{
    // Listed exactly when it splits; its first split the search's, and the first without the
    // pair the search's when a pair of honours follows.
    const SuitSplitLookup& lookup = GetSuitSplitLookup();
    // Keeps the tiles of the first hand that disagrees. Later hands are then skipped, so a failure
    // reports one hand and not thousands.
    std::string first;
    i32 nListed = 0;
    for (i32 nTiles = 0; nTiles <= SuitSplitLookup::LISTED_TILES; ++nTiles)
    {
        ForEachSuitHand(nTiles, 10,
                        [&](const TileCounts& counts)
                        {
                            const u32 pattern = SuitPatternOf(counts, 10);
                            const SuitFirstSplits* pSplits = lookup.Find(pattern);
                            const bool bSplits =
                                CanSuitPatternSplit(pattern, SplitMelds::WithKongs, SplitPair::AtMostOne);
                            // Passed over only when the lookup and the pattern check agree that
                            // the hand does not split. A hand known to just one of them goes on
                            // and fails below.
                            if (!first.empty() || (pSplits == nullptr && !bSplits))
                                return;
                            ++nListed;
                            // The honour pair uses up the hand's one pair, so the suit must split
                            // without any. Face 31 lies above the suit, so the search takes that
                            // pair last, and it is appended to the noPair melds for the
                            // comparison.
                            TileCounts withPair = counts;
                            withPair[31] = 2;
                            const bool bNoPair =
                                CanSuitPatternSplit(pattern, SplitMelds::WithKongs, SplitPair::None);
                            MeldList noPair = pSplits != nullptr ? MeldsOf(pSplits->noPair, 10) : MeldList{};
                            noPair.emplace_back(HU_MELD_PAIR, 31);
                            // The null test must come first, as the later terms read through
                            // pSplits. The two SplitMelds lists are compared in order, so the same
                            // melds found in another order count as a difference.
                            if (pSplits == nullptr || pSplits->Pattern() != pattern || !bSplits ||
                                ((pSplits->Splits() & SUIT_SPLITS_NO_PAIR) != 0) != bNoPair ||
                                MeldsOf(pSplits->any, 10) != FirstSplitOf(counts) ||
                                (bNoPair && noPair != FirstSplitOf(withPair)))
                                first = FacesText(counts);
                        });
    }
    EXPECT_EQ(first, "");
    // Without a lower bound the test would also pass if the enumeration gave no hands or the
    // lookup and the check both refused them.
    EXPECT_GT(nListed, 15000);
}

} // namespace
