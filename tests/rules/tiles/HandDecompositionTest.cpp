/*
 * Checks how face counts are split into pungs, kongs, runs and a pair, and how the split is
 * recorded. Most tests go through the local Decompose wrapper and compare the melds in a HuResult
 * with a written list; the order of that list matters, as it shows which split the search found
 * first. The last tests run DecomposeHand and DecomposeStandardHand on the same hands in bulk and
 * compare whole records.
 */
#include "rules/tiles/HandDecomposition.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/HandSamples.h"
#include "tests/rules/tiles/HuTestSupport.h"
#include "tests/rules/tiles/TestHands.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr TileId JOKER_RED = 114; // face 37
// A joker standing in a meld is recorded as this face negated, so -37 is a joker while 37 would be
// a natural tile.
constexpr TileFace JOKER_FACE = 37;

// A recorded meld in comparable form. Places a meld does not use are 0, so a pair of 5s is {5, 5,
// 0, 0}.
struct Entry
{
    u32 kind;
    std::array<TileFace, 4> faces;

    bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const HuResult& result)
{
    std::vector<Entry> entries;
    // The second bound keeps the read inside the array even if the count is larger than the
    // record.
    for (i32 i = 0; i < result.nMeldCount && i < HU_MAX_MELDS; ++i)
    {
        const HuMeld& meld = result.melds[i];
        entries.push_back({meld.dwKind, {meld.nFace[0], meld.nFace[1], meld.nFace[2], meld.nFace[3]}});
    }
    return entries;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Entry.
// Without it a failure would print raw bytes.
void PrintTo(const Entry& entry, std::ostream* os)
{
    *os << "{" << entry.kind << ": " << entry.faces[0] << " " << entry.faces[1] << " " << entry.faces[2]
        << " " << entry.faces[3] << "}";
}

// Sets up a call with at most one kind of joker. The pool1 jokers are in addition to the counts,
// and the joker's id is passed only when there are some.
i32 Decompose(const TileCounts& counts, HuResult& result, u32 patternFlags = 0, u32 context = 0,
              i32 pool1 = 0, u32 ruleFlags = 0)
{
    return DecomposeHand(counts, pool1, 0, pool1 > 0 ? JOKER_RED : TILE_NONE, TILE_NONE, 0, ruleFlags,
                         patternFlags, result, context);
}

TEST(HandDecompositionTest, MeldsAppearInReverseSearchOrder)
{
    HuResult result;
    ASSERT_EQ(Decompose(CountsOf({1, 1, 1, 2, 3, 4, 5, 5}), result), MJ_HU);
    // The search takes the lowest face first: pung of 1, run from 2, pair of 5. The record lists
    // the last one taken first.
    const std::vector<Entry> expected = {
        {HU_MELD_PAIR, {5, 5, 0, 0}}, {HU_MELD_RUN, {2, 3, 4, 0}}, {HU_MELD_PUNG, {1, 1, 1, 0}}};
    EXPECT_EQ(EntriesOf(result), expected);
    EXPECT_EQ(result.dwShape, 0u);
    EXPECT_EQ(result.dwWait, 0u);
}

TEST(HandDecompositionTest, FourOfAKindIsAKongAndASplitNeedsNoPair)
{
    HuResult result;
    // Two kongs and two pungs use all 14 tiles, so nothing is left for a pair and the hand still
    // splits.
    ASSERT_EQ(Decompose(CountsOf({1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4}), result), MJ_HU);
    const std::vector<Entry> expected = {{HU_MELD_PUNG, {4, 4, 4, 0}},
                                         {HU_MELD_PUNG, {3, 3, 3, 0}},
                                         {HU_MELD_KONG, {2, 2, 2, 2}},
                                         {HU_MELD_KONG, {1, 1, 1, 1}}};
    EXPECT_EQ(EntriesOf(result), expected);

    ASSERT_EQ(Decompose(CountsOf({1, 1, 1, 12, 13, 14}), result), MJ_HU);
    EXPECT_EQ(result.nMeldCount, 2);
}

TEST(HandDecompositionTest, BacktracksFromAPairIntoRuns)
{
    HuResult result;
    // Taking 2-2 as the pair leaves 3-3-4-4, which would need another pair. The search has to give
    // the pair back and take the run 2-3-4 twice.
    ASSERT_EQ(Decompose(CountsOf({2, 2, 3, 3, 4, 4}), result), MJ_HU);
    const std::vector<Entry> expected = {{HU_MELD_RUN, {2, 3, 4, 0}}, {HU_MELD_RUN, {2, 3, 4, 0}}};
    EXPECT_EQ(EntriesOf(result), expected);
}

TEST(HandDecompositionTest, FourOfAKindAlsoSplitsIntoAPungAndARun)
{
    HuResult result;
    // A kong of 1s would strand the 2 and 3. Taking three leaves one 1 for the run.
    ASSERT_EQ(Decompose(CountsOf({1, 1, 1, 1, 2, 3, 9, 9}), result), MJ_HU);
    const std::vector<Entry> expected = {
        {HU_MELD_PAIR, {9, 9, 0, 0}}, {HU_MELD_RUN, {1, 2, 3, 0}}, {HU_MELD_PUNG, {1, 1, 1, 0}}};
    EXPECT_EQ(EntriesOf(result), expected);
}

struct HandCase
{
    const char* name;
    std::vector<TileFace> faces;
    i32 expected;
};

TEST(HandDecompositionTest, StandardHands)
{
    // At most one pair is allowed, and no tiles at all count as fully split. Face 10 lies between
    // the suits, which use 1 to 9 and 11 to 19, so it cannot extend a run. Without a four of a
    // kind, 13 tiles are never whole melds with or without a pair.
    const HandCase cases[] = {
        {"single honour", {31}, 0},
        {"honour pung", {31, 31, 31}, MJ_HU},
        {"honour pair", {35, 35}, MJ_HU},
        {"no honour runs without the rule", {31, 32, 33}, 0},
        {"second pair", {1, 1, 2, 2}, 0},
        {"8 and 9 make no run", {8, 9, 10}, 0},
        {"no run across suits", {8, 9, 11}, 0},
        {"lone tile", {5}, 0},
        {"empty hand", {}, MJ_HU},
        {"flower", {1, 1, 1, 2, 2, 41}, 0},
        {"three suits", {1, 2, 3, 14, 15, 16, 27, 28, 29, 33, 33, 33, 7, 7}, MJ_HU},
        {"five pungs of a run-rich suit", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5}, MJ_HU},
        {"nearly nine gates", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9}, MJ_HU},
        {"one tile short", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, 0},
    };
    for (const HandCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TileCounts counts{};
        for (const TileFace f : c.faces)
        {
            ++counts[static_cast<std::size_t>(f)];
        }
        HuResult result;
        EXPECT_EQ(Decompose(counts, result), c.expected);
    }
}

TEST(HandDecompositionTest, HonourRunsUnderTheirRule)
{
    HuResult result;
    // 31, 32 and 34 form a run although 33 lies between them, which leaves both 33s for the pair.
    ASSERT_EQ(Decompose(CountsOf({31, 32, 34, 35, 36, 37, 33, 33}), result, 0, 0, 0, RULE_HONOUR_RUNS),
              MJ_HU);
    const std::vector<Entry> expected = {
        {HU_MELD_RUN, {35, 36, 37, 0}}, {HU_MELD_PAIR, {33, 33, 0, 0}}, {HU_MELD_RUN, {31, 32, 34, 0}}};
    EXPECT_EQ(EntriesOf(result), expected);
}

TEST(HandDecompositionTest, MoreMeldsThanTheRecordHoldsIsNoSplit)
{
    HuResult result;
    // Three each of eight faces make 24 tiles, hence eight melds, exactly what the record holds.
    // The ninth face needs one meld more, and the search must refuse it rather than write past the
    // array.
    TileCounts eight{};
    TileCounts nine{};
    for (TileFace f = 1; f <= 9; ++f)
    {
        nine[static_cast<std::size_t>(f)] = 3;
        if (f <= 8)
        {
            eight[static_cast<std::size_t>(f)] = 3;
        }
    }
    ASSERT_EQ(Decompose(eight, result), MJ_HU);
    EXPECT_EQ(result.nMeldCount, HU_MAX_MELDS);
    EXPECT_EQ(Decompose(nine, result), 0);
    EXPECT_LE(result.nMeldCount, HU_MAX_MELDS);

    // Jokers alone are bounded the same way.
    TileCounts none{};
    // A pool this large would need hundreds of melds.
    EXPECT_EQ(Decompose(none, result, 0, 0, 1000, RULE_JOKERS), 0);
}

TEST(HandDecompositionTest, SevenPairsUnderItsPatternBit)
{
    const TileCounts sevenPairs = CountsOf({1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 23, 23, 31, 31});
    HuResult result;
    // Unlike the standard split, the pairs are recorded in rising face order, first 1 and last 31.
    ASSERT_EQ(Decompose(sevenPairs, result, HU_SEVEN_PAIRS), MJ_HU);
    ASSERT_EQ(result.nMeldCount, 7);
    for (i32 i = 0; i < 7; ++i)
    {
        EXPECT_EQ(result.melds[i].dwKind, HU_MELD_PAIR);
    }
    EXPECT_EQ(result.melds[0].nFace[0], 1);
    EXPECT_EQ(result.melds[6].nFace[1], 31);
    // Without the bit the hand is judged as a standard one, where a second pair is not allowed.
    EXPECT_EQ(Decompose(sevenPairs, result, 0), 0);

    // The four 1s count as two of the seven pairs but are recorded as one kong, so six entries
    // cover 14 tiles.
    const TileCounts withQuad = CountsOf({1, 1, 1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 31, 31});
    ASSERT_EQ(Decompose(withQuad, result, HU_SEVEN_PAIRS), MJ_HU);
    const std::vector<Entry> expected = {{HU_MELD_KONG, {1, 1, 1, 1}},   {HU_MELD_PAIR, {3, 3, 0, 0}},
                                         {HU_MELD_PAIR, {5, 5, 0, 0}},   {HU_MELD_PAIR, {12, 12, 0, 0}},
                                         {HU_MELD_PAIR, {17, 17, 0, 0}}, {HU_MELD_PAIR, {31, 31, 0, 0}}};
    EXPECT_EQ(EntriesOf(result), expected);

    EXPECT_EQ(Decompose(CountsOf({1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 23, 23, 31}), result, HU_SEVEN_PAIRS), 0);
}

TEST(HandDecompositionTest, AShapeRestrictionTestsThatShapeOnly)
{
    HuResult result;
    const TileCounts standard = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25, 25});
    // The last argument restricts the test to seven pairs, so this hand of runs, a pung and a pair
    // fails. With 0 there, the standard split is tried as well.
    EXPECT_EQ(Decompose(standard, result, HU_SEVEN_PAIRS, HU_SEVEN_PAIRS), 0);
    EXPECT_EQ(Decompose(standard, result, HU_SEVEN_PAIRS, 0), MJ_HU);
}

TEST(HandDecompositionTest, JokersFillMeldsAndAreRecordedByTheirFace)
{
    HuResult result;
    // The joker completes the first meld begun, the 1s, though it could equally have joined the
    // 5s.
    ASSERT_EQ(Decompose(CountsOf({1, 1, 5, 5}), result, 0, 0, 1, RULE_JOKERS), MJ_HU);
    const std::vector<Entry> pung = {{HU_MELD_PAIR, {5, 5, 0, 0}}, {HU_MELD_PUNG, {1, 1, -JOKER_FACE, 0}}};
    EXPECT_EQ(EntriesOf(result), pung);

    // The joker is recorded in the place it fills, here the middle of 2-3-4.
    ASSERT_EQ(Decompose(CountsOf({2, 4, 7, 7}), result, 0, 0, 1, RULE_JOKERS), MJ_HU);
    const std::vector<Entry> closed = {{HU_MELD_PAIR, {7, 7, 0, 0}}, {HU_MELD_RUN, {2, -JOKER_FACE, 4, 0}}};
    EXPECT_EQ(EntriesOf(result), closed);

    TileCounts none{};
    // Five jokers give a pung and then a pair. A single one, tested below, can form neither.
    ASSERT_EQ(Decompose(none, result, 0, 0, 5, RULE_JOKERS), MJ_HU);
    const std::vector<Entry> jokersOnly = {{HU_MELD_PAIR, {-JOKER_FACE, -JOKER_FACE, 0, 0}},
                                           {HU_MELD_PUNG, {-JOKER_FACE, -JOKER_FACE, -JOKER_FACE, 0}}};
    EXPECT_EQ(EntriesOf(result), jokersOnly);
    EXPECT_EQ(Decompose(none, result, 0, 0, 1, RULE_JOKERS), 0);
}

TEST(HandDecompositionTest, TheSearchLeavesCountsAndPoolsAsTheyWere)
{
    // Seven tiles and three jokers cannot be split, so each branch tried has to be undone. The
    // search works on the caller's own counts and pools, and a missed restore would show here.
    TileCounts counts = CountsOf({1, 1, 2, 3, 3, 5, 9});
    const TileCounts before = counts;
    i32 nPool1 = 2;
    i32 nPool2 = 1;
    HuResult result;
    EXPECT_EQ(DecomposeStandardHand(counts, nPool1, nPool2, 37, 36, 0, RULE_JOKERS, 0, result, PairTaken::No),
              0);
    EXPECT_EQ(counts, before);
    EXPECT_EQ(nPool1, 2);
    EXPECT_EQ(nPool2, 1);

    EXPECT_EQ(
        DecomposeStandardHand(counts, nPool1, nPool2, 37, 36, 0, RULE_JOKERS, 0, result, PairTaken::Yes), 0);
    EXPECT_EQ(counts, before);
}

TEST(HandDecompositionTest, AHandWithAFlowerNeverDecomposesAndKeepsTheRecord)
{
    HuResult result;
    // A marker value: the flower must be refused before anything in the record is reset.
    result.dwShape = 0x77;
    EXPECT_EQ(Decompose(CountsOf({41}), result), 0);
    EXPECT_EQ(result.dwShape, 0x77u);
}

// DecomposeHand leaves out the branches that cannot split; it must find the very split the
// full search finds, and refuse what it refuses.
std::string SplitDifference(const TileCounts& counts, u32 ruleFlags)
{
    HuResult fast;
    const i32 nFast = DecomposeHand(counts, 0, 0, TILE_NONE, TILE_NONE, 0, ruleFlags, 0, fast, 0);
    HuResult full;
    // The full search changes its counts while it runs, so it gets a copy.
    TileCounts work = counts;
    i32 nPool1 = 0;
    i32 nPool2 = 0;
    // This function takes joker faces, with 0 for none, where DecomposeHand takes tile ids and
    // TILE_NONE.
    const i32 nFull = DecomposeStandardHand(work, nPool1, nPool2, 0, 0, 0, ruleFlags, 0, full, PairTaken::No);
    // Comparing every word of the record also catches two different splits of one hand, not just a
    // different verdict.
    if (nFast != nFull || WordsOf(fast) != WordsOf(full))
        return "rules " + std::to_string(ruleFlags) + ", hand" + FacesText(counts);
    return {};
}

TEST(HandDecompositionExact, EveryHandOfOneSuitSplitsAsInTheFullSearch)
{
    // 14 tiles as a hand with its winning tile, 12 and 11 as the rests the wait checks split.
    for (const i32 nTiles : {14, 12, 11})
    {
        // Keeps the first differing hand. Once it is set, comparing stops but the count of splits
        // goes on.
        std::string first;
        i32 nSplits = 0;
        // Base 10 means faces 11 to 19.
        ForEachSuitHand(nTiles, 10,
                        [&](const TileCounts& counts)
                        {
                            if (first.empty())
                                first = SplitDifference(counts, MJ_OPTIONS_VARIANT);
                            HuResult result;
                            nSplits += DecomposeHand(counts, 0, 0, TILE_NONE, TILE_NONE, 0,
                                                     MJ_OPTIONS_VARIANT, 0, result, 0) != 0;
                        });
        EXPECT_EQ(first, "") << nTiles << " tiles";
        // Two searches that refused everything would agree too; this makes sure many of the hands
        // do split.
        EXPECT_GT(nSplits, 1000) << nTiles << " tiles";
    }
}

TEST(HandDecompositionExact, RandomHandsWithHonoursSplitAsInTheFullSearch)
{
    // Three suits and honours; honour runs, where the fast path steps aside; and counts beyond
    // four of a face, which no table judges.
    constexpr TileFace BASES[] = {0, 10, 20};
    constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};
    const std::vector<TileFace> faces = FacesOf(BASES, HONOURS);
    // The fixed seed makes a failing hand come up again on the next run with the same library.
    HandSampler sampler(104);
    std::string first;
    for (i32 i = 0; i < 20000 && first.empty(); ++i)
    {
        // Draws 2, 5, 8, 11 or 14 tiles: whole melds plus a pair.
        TileCounts counts = sampler.DrawHand(2 + 3 * sampler.Pick(5), faces);
        // Every tenth hand gets three more of one of the 34 faces, so a count can reach 7.
        if (i % 10 == 0)
            counts[static_cast<std::size_t>(faces[static_cast<std::size_t>(sampler.Pick(34))])] += 3;
        first = SplitDifference(counts, i % 3 == 0 ? RULE_HONOUR_RUNS : MJ_OPTIONS_VARIANT);
    }
    EXPECT_EQ(first, "");
}

} // namespace
