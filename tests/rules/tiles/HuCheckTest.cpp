#include "rules/tiles/HuCheck.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/HuWaitChecks.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/HandSamples.h"
#include "tests/rules/tiles/HuTestSupport.h"
#include "tests/rules/tiles/TestHands.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

constexpr u32 RULES = MJ_OPTIONS_VARIANT;
constexpr u32 PATTERNS = MJ_FAN_OPTIONS_VARIANT;

using Checker = i32 (*)(const TileCounts&, TileId, TileId, TileId, u32, u32, HuResult&, u32);

i32 CheckHuAllHonoursAnyShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2,
                              u32 ruleFlags, u32 patternFlags, HuResult& result, u32 context)
{
    return CheckHuAllHonours(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context, 0);
}

i32 CheckHuAll258AnyShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                          u32 patternFlags, HuResult& result, u32 context)
{
    return CheckHuAll258(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context, 0);
}

i32 CheckHuAnyShape(const TileCounts& counts, TileId tile, TileId joker1, TileId joker2, u32 ruleFlags,
                    u32 patternFlags, HuResult& result, u32 context)
{
    return CheckHu(counts, tile, joker1, joker2, ruleFlags, patternFlags, result, context, 0);
}

constexpr Checker ALL_CHECKERS[] = {
    CheckHuShape,          CheckHuWithJokerPairWait, CheckHuWithPairWait,       CheckHuWithPungWait,
    CheckHuWithClosedWait, CheckHuWithEdgeWait,      CheckHuWithTwoSidedWait,   CheckHuSevenPairs,
    CheckHuAllSeparate,    CheckHuSevenHonours,      CheckHuAllHonoursAnyShape, CheckHuAll258AnyShape,
    CheckHuAnyShape,
};

constexpr Checker WAIT_CHECKERS[] = {CheckHuWithJokerPairWait, CheckHuWithPairWait, CheckHuWithPungWait,
                                     CheckHuWithClosedWait,    CheckHuWithEdgeWait, CheckHuWithTwoSidedWait};

constexpr TileId JOKER_NINE = 8; // the 9 of the first suit

// 1-2-3, 4-5-6, 7-8-9 of one suit, 2-2-2 of another and a single 5 of the third.
const TileCounts PAIR_WAIT_HAND = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25});

TEST(HuCheckTest, ThisGamesWordsFindThePairWait)
{
    HuResult result;
    EXPECT_EQ(CheckHuShape(PAIR_WAIT_HAND, Tile(25), -1, -1, RULES, PATTERNS, result, HU_ON_DISCARD), MJ_HU);
    EXPECT_EQ(
        CheckHuWithJokerPairWait(PAIR_WAIT_HAND, Tile(25), -1, -1, RULES, PATTERNS, result, HU_ON_DISCARD),
        0);
    EXPECT_EQ(CheckHuWithPairWait(PAIR_WAIT_HAND, Tile(25), -1, -1, RULES, PATTERNS, result, HU_ON_DISCARD),
              MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_PAIR);

    HuResult viaCheckHu;
    ASSERT_EQ(CheckHu(PAIR_WAIT_HAND, Tile(25), -1, -1, RULES, PATTERNS, viaCheckHu, HU_ON_DISCARD, 0),
              MJ_HU);
    EXPECT_EQ(viaCheckHu.dwWait, WAIT_PAIR);
    EXPECT_EQ(viaCheckHu.dwShape, 0u);
    EXPECT_EQ(viaCheckHu.nMeldCount, 5);
    EXPECT_EQ(LastEntry(viaCheckHu), (MeldEntry{HU_MELD_PAIR, {25, 25, 0, 0}}));

    EXPECT_EQ(CheckHu(PAIR_WAIT_HAND, Tile(24), -1, -1, RULES, PATTERNS, viaCheckHu, HU_ON_DISCARD, 0), 0);
    EXPECT_EQ(CheckHuShape(PAIR_WAIT_HAND, Tile(24), -1, -1, RULES, PATTERNS, viaCheckHu, HU_ON_DISCARD), 0);
}

TEST(HuCheckTest, TheHandAloneMayBeCompleteWithoutAWinningTile)
{
    HuResult result;
    const TileCounts complete = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25, 25});
    EXPECT_EQ(CheckHuShape(complete, TILE_NONE, -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN), MJ_HU);
}

TEST(HuCheckTest, RefusedWaysRefuseEveryChecker)
{
    struct Refusal
    {
        u32 rules;
        u32 context;
    };
    const Refusal refusals[] = {{RULE_SELF_DRAWN_ONLY, HU_ON_DISCARD}, {RULE_NO_ROB_KONG, HU_ROB_KONG}};
    for (const Refusal& refusal : refusals)
    {
        for (const Checker check : ALL_CHECKERS)
        {
            HuResult result;
            EXPECT_EQ(check(PAIR_WAIT_HAND, Tile(25), -1, -1, refusal.rules, HU_SEVEN_PAIRS, result,
                            refusal.context),
                      0);
        }
        HuResult result;
        EXPECT_EQ(CheckHu(PAIR_WAIT_HAND, Tile(25), -1, -1, refusal.rules, 0, result, HU_SELF_DRAWN, 0),
                  MJ_HU);
    }
}

// Four 1s, counted as two pairs, and five other pairs.
const TileCounts QUAD_PAIRS_HAND = CountsOf({1, 1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18, 18});

TEST(HuCheckTest, SevenPairsCountFourOfAKindAsTwoPairs)
{
    HuResult result;
    ASSERT_EQ(
        CheckHuSevenPairs(QUAD_PAIRS_HAND, Tile(1), -1, -1, RULES, HU_SEVEN_PAIRS, result, HU_SELF_DRAWN),
        MJ_HU);
    EXPECT_NE(result.dwShape & HU_SEVEN_PAIRS, 0u);
    ASSERT_EQ(result.nMeldCount, 6);
    EXPECT_EQ(result.melds[0].dwKind, HU_MELD_KONG);

    EXPECT_EQ(CheckHuSevenPairs(QUAD_PAIRS_HAND, Tile(1), -1, -1, RULES, 0, result, HU_SELF_DRAWN), 0);
    EXPECT_EQ(CheckHu(QUAD_PAIRS_HAND, Tile(1), -1, -1, RULES, 0, result, HU_SELF_DRAWN, 0), 0);
}

TEST(HuCheckTest, CheckHuMeetsSevenPairsFirstThroughThePairWait)
{
    // The pair wait sets the winning pair aside and finds six pairs in the rest; the shape
    // bit is CheckHuSevenPairs' own.
    HuResult result;
    ASSERT_EQ(CheckHu(QUAD_PAIRS_HAND, Tile(1), -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN, 0), MJ_HU);
    EXPECT_EQ(result.dwWait, WAIT_PAIR);
    EXPECT_EQ(result.dwShape, 0u);
    EXPECT_EQ(result.nMeldCount, 7);
    EXPECT_EQ(LastEntry(result), (MeldEntry{HU_MELD_PAIR, {1, 1, 0, 0}}));
}

TEST(HuCheckTest, ShapeAllowGatesAllHonoursAndAll258)
{
    const TileCounts honours = CountsOf({31, 31, 31, 32, 33, 34, 34, 35, 35, 36, 37, 37, 37});
    const TileCounts twoFiveEight = CountsOf({2, 2, 5, 8, 8, 12, 15, 15, 18, 22, 25, 25, 28});
    HuResult result;
    EXPECT_EQ(
        CheckHuAllHonours(honours, Tile(36), -1, -1, RULES, HU_ALL_HONOURS, result, 0, HU_ALLOW_ALL_258), 0);
    EXPECT_EQ(
        CheckHuAll258(twoFiveEight, Tile(28), -1, -1, RULES, HU_ALL_258, result, 0, HU_ALLOW_ALL_HONOURS), 0);
    for (const u32 allow : {0u, HU_ALLOW_ALL_HONOURS, HU_ALLOW_ALL_HONOURS | HU_ALLOW_ALL_258})
    {
        ASSERT_EQ(CheckHuAllHonours(honours, Tile(36), -1, -1, RULES, HU_ALL_HONOURS, result, 0, allow),
                  MJ_HU);
        EXPECT_EQ(result.dwShape, HU_ALL_HONOURS);
        EXPECT_EQ(result.melds[0].dwKind, HU_MELD_ALL_HONOURS);
    }
    for (const u32 allow : {0u, HU_ALLOW_ALL_258})
    {
        ASSERT_EQ(CheckHuAll258(twoFiveEight, Tile(28), -1, -1, RULES, HU_ALL_258, result, 0, allow), MJ_HU);
        EXPECT_EQ(result.dwShape, HU_ALL_258);
    }
    // Neither is a standard hand or seven pairs, so this game's words refuse both.
    EXPECT_EQ(CheckHu(honours, Tile(36), -1, -1, RULES, PATTERNS, result, 0, 0), 0);
    EXPECT_EQ(CheckHu(twoFiveEight, Tile(28), -1, -1, RULES, PATTERNS, result, 0, 0), 0);
    EXPECT_EQ(CheckHuAllHonours(honours, Tile(36), -1, -1, RULES, PATTERNS, result, 0, 0), 0);
}

TEST(HuCheckTest, AllSeparateAndSevenHonoursUnderTheirBits)
{
    const TileCounts separate = CountsOf({1, 4, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35});
    HuResult result;
    ASSERT_EQ(CheckHuAllSeparate(separate, Tile(37), -1, -1, RULES, HU_ALL_SEPARATE, result, 0), MJ_HU);
    EXPECT_EQ(result.dwShape, HU_ALL_SEPARATE);
    EXPECT_EQ(CheckHu(separate, Tile(37), -1, -1, RULES, PATTERNS, result, 0, 0), 0);
    EXPECT_EQ(CheckHu(separate, Tile(37), -1, -1, RULES, HU_ALL_SEPARATE, result, 0, 0), MJ_HU);

    const TileCounts sevenHonours = CountsOf({31, 32, 33, 34, 35, 36, 1, 5, 9, 14, 18, 22, 27});
    ASSERT_EQ(CheckHuSevenHonours(sevenHonours, Tile(37), -1, -1, RULES, HU_SEVEN_HONOURS, result, 0), MJ_HU);
    EXPECT_EQ(result.dwShape, HU_SEVEN_HONOURS);
    EXPECT_EQ(CheckHuSevenHonours(sevenHonours, Tile(36), -1, -1, RULES, HU_SEVEN_HONOURS, result, 0), 0);
}

TEST(HuCheckTest, TilesThatAreNoTileReadNothingOutsideTheCounts)
{
    auto guarded = std::make_unique<GuardedCounts>();
    guarded->counts = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25, 25});
    for (const TileId tile : {TILE_NONE, 152, 400, -77})
    {
        SCOPED_TRACE(tile);
        for (const Checker check : ALL_CHECKERS)
        {
            HuResult result;
            const i32 nAnswer = check(guarded->counts, tile, -1, -1, RULES, 0x1FFFFFF, result, HU_SELF_DRAWN);
            EXPECT_TRUE(nAnswer == 0 || nAnswer == MJ_HU);
            EXPECT_LE(result.nMeldCount, HU_MAX_MELDS);
        }
        // Without a winning tile there is no wait, jokers or not.
        for (const Checker check : WAIT_CHECKERS)
        {
            HuResult result;
            EXPECT_EQ(check(guarded->counts, tile, -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN), 0);
            EXPECT_EQ(
                check(guarded->counts, tile, JOKER_NINE, -1, RULE_JOKERS, PATTERNS, result, HU_SELF_DRAWN),
                0);
        }
        HuResult result;
        EXPECT_EQ(CheckHuShape(guarded->counts, tile, -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN), MJ_HU);
    }
    EXPECT_TRUE(guarded->AreGuardsIntact());
}

// One question for the hu check: everything CheckHu takes.
struct HuQuestion
{
    TileCounts counts{};
    TileId tile = TILE_NONE;
    TileId joker1 = TILE_NONE;
    TileId joker2 = TILE_NONE;
    u32 ruleFlags = RULES;
    u32 patternFlags = PATTERNS;
    u32 context = 0;
    u32 shapeAllow = 0;
};

// CheckHu makes the shape check once; it must answer as the checkers called in turn, and
// leave the same record, a failed one included. The record starts the same, not cleared.
std::string CheckDifference(const HuQuestion& q)
{
    HuResult fast;
    fast.dwShape = 0x5a5a;
    fast.nMeldCount = 3;
    HuResult inTurn = fast;
    const i32 nFast = CheckHu(q.counts, q.tile, q.joker1, q.joker2, q.ruleFlags, q.patternFlags, fast,
                              q.context, q.shapeAllow);
    const i32 nInTurn = CheckHuInTurn(q.counts, q.tile, q.joker1, q.joker2, q.ruleFlags, q.patternFlags,
                                      inTurn, q.context, q.shapeAllow);
    if (nFast == nInTurn && WordsOf(fast) == WordsOf(inTurn))
        return {};
    return "tile " + std::to_string(q.tile) + ", jokers " + std::to_string(q.joker1) + " " +
           std::to_string(q.joker2) + ", rules " + std::to_string(q.ruleFlags) + ", patterns " +
           std::to_string(q.patternFlags) + ", context " + std::to_string(q.context) + ", allow " +
           std::to_string(q.shapeAllow) + ", hand" + FacesText(q.counts);
}

TEST(HuCheckExact, EveryHandOfOneSuitAsTheCheckersInTurn)
{
    // Each hand with one tile of its suit, the tile and the way it came turning with the hand.
    constexpr u32 CONTEXTS[] = {HU_ON_DISCARD, HU_SELF_DRAWN, HU_ROB_KONG};
    std::string first;
    i32 nIndex = 0;
    i32 nWins = 0;
    ForEachSuitHand(13, 0,
                    [&](const TileCounts& counts)
                    {
                        HuQuestion q;
                        q.counts = counts;
                        q.tile = Tile(1 + nIndex % SUIT_SIZE);
                        q.context = CONTEXTS[static_cast<std::size_t>(nIndex / SUIT_SIZE % 3)];
                        ++nIndex;
                        if (first.empty())
                            first = CheckDifference(q);
                        HuResult result;
                        nWins += CheckHu(q.counts, q.tile, -1, -1, q.ruleFlags, q.patternFlags, result,
                                         q.context, 0) != 0;
                    });
    EXPECT_EQ(first, "");
    EXPECT_GT(nWins, 5000);
}

TEST(HuCheckExact, RandomQuestionsWithJokersAndRuleBitsAsTheCheckersInTurn)
{
    // Jokers of one or two kinds, as wild tiles or as themselves, substitutes, honour runs,
    // the refusals and every whole-hand shape the pattern word and shapeAllow can allow.
    constexpr u32 RULE_BITS[] = {RULE_JOKERS,
                                 RULE_JOKER_SUBSTITUTE,
                                 RULE_JOKER_MELDS,
                                 RULE_HONOUR_RUNS,
                                 RULE_SELF_DRAWN_ONLY,
                                 RULE_NO_ROB_KONG,
                                 RULE_NO_JOKER_PAIR_ON_ROB_KONG,
                                 RULE_SEVEN_HONOURS_NO_JOKER,
                                 RULE_JOKER_PAIR_SELF_DRAWN,
                                 RULE_JOKER_PUNG_SELF_DRAWN,
                                 RULE_JOKER_CLOSED_SELF_DRAWN,
                                 RULE_JOKER_EDGE_SELF_DRAWN};
    constexpr u32 SHAPES[] = {HU_SEVEN_PAIRS, HU_ALL_SEPARATE, HU_SEVEN_HONOURS, HU_ALL_HONOURS, HU_ALL_258};
    constexpr u32 CONTEXTS[] = {HU_ON_DISCARD, HU_SELF_DRAWN, HU_ROB_KONG, 0};
    constexpr TileFace BASES[] = {0, 10, 20};
    constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};
    const std::vector<TileFace> faces = FacesOf(BASES, HONOURS);
    const auto anyTile = [&](HandSampler& sampler)
    { return Tile(faces[static_cast<std::size_t>(sampler.Pick(static_cast<i32>(faces.size())))]); };
    HandSampler sampler(23);
    std::string first;
    for (i32 i = 0; i < 30000 && first.empty(); ++i)
    {
        HuQuestion q;
        q.counts = sampler.DrawHand(13 - 3 * sampler.Pick(3), faces);
        q.tile = sampler.Pick(20) == 0 ? TILE_NONE : anyTile(sampler);
        q.ruleFlags = RULE_JOKERS;
        for (const u32 bit : RULE_BITS)
            q.ruleFlags |= sampler.Pick(3) == 0 ? bit : 0;
        // A third without jokers, where the suit tables answer the shape check.
        if (sampler.Pick(3) == 0)
            q.ruleFlags &= ~RULE_JOKERS;
        q.joker1 = sampler.Pick(4) == 0 ? TILE_NONE : anyTile(sampler);
        q.joker2 = sampler.Pick(2) == 0 ? TILE_NONE : anyTile(sampler);
        if (sampler.Pick(4) == 0)
            q.tile = q.joker1;
        q.patternFlags = 0;
        for (const u32 shape : SHAPES)
            q.patternFlags |= sampler.Pick(2) == 0 ? shape : 0;
        q.context = CONTEXTS[static_cast<std::size_t>(sampler.Pick(4))];
        // Now and then a context that asks for one shape only.
        q.context |= sampler.Pick(8) == 0 ? SHAPES[static_cast<std::size_t>(sampler.Pick(5))] : 0;
        q.shapeAllow = static_cast<u32>(sampler.Pick(4));
        first = CheckDifference(q);
    }
    EXPECT_EQ(first, "");
}

TEST(HuCheckExact, ThisGamesQuestionsOfEveryHandKindAsTheCheckersInTurn)
{
    // The questions this game asks, without jokers, on every kind of hand the benchmark holds:
    // ready hands of three suits, with honours and with melds laid out, seven pairs and random
    // hands, each winning on its own tile or on any other; with and without seven pairs allowed.
    constexpr TileFace BASES[] = {0, 10, 20};
    constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};
    constexpr u32 CONTEXTS[] = {HU_ON_DISCARD, HU_SELF_DRAWN, HU_ROB_KONG};
    const std::vector<TileFace> suitFaces = FacesOf(BASES);
    const std::vector<TileFace> faces = FacesOf(BASES, HONOURS);
    HandSampler sampler(38);
    std::string first;
    i32 nWins = 0;
    for (i32 i = 0; i < 40000 && first.empty(); ++i)
    {
        HandSampler::ReadyHand ready;
        switch (i % 5)
        {
        case 0:
            ready = sampler.DrawReadyHand(BASES);
            break;
        case 1:
            ready = sampler.DrawReadyHand(BASES, 4, HONOURS);
            break;
        case 2:
            ready = sampler.DrawReadyHand(BASES, sampler.Pick(4), HONOURS);
            break;
        case 3:
            ready = sampler.DrawSevenPairsHand(sampler.Pick(2) == 0 ? suitFaces : faces);
            break;
        default:
            ready.counts = sampler.DrawHand(13 - 3 * sampler.Pick(5), faces);
            ready.winning = faces[static_cast<std::size_t>(sampler.Pick(static_cast<i32>(faces.size())))];
            break;
        }
        HuQuestion q;
        q.counts = ready.counts;
        const TileFace winning =
            sampler.Pick(4) == 0
                ? faces[static_cast<std::size_t>(sampler.Pick(static_cast<i32>(faces.size())))]
                : ready.winning;
        q.tile = Tile(winning);
        q.patternFlags = sampler.Pick(4) == 0 ? PATTERNS & ~HU_SEVEN_PAIRS : PATTERNS;
        q.context = CONTEXTS[static_cast<std::size_t>(sampler.Pick(3))];
        first = CheckDifference(q);
        HuResult result;
        nWins += CheckHu(q.counts, q.tile, -1, -1, q.ruleFlags, q.patternFlags, result, q.context, 0) != 0;
    }
    EXPECT_EQ(first, "");
    EXPECT_GT(nWins, 20000);
}

TEST(HuCheckExact, SixPairsAndOddFacesAsTheCheckersInTurn)
{
    // Seven pairs judged from the hand's splits: six pairs with the tile (a hand a pair short),
    // a four of a kind among them, a tile that makes a second odd face or a face held three
    // times, a tile that makes five pairs and a hand a tile longer; with and without seven pairs.
    struct Case
    {
        TileCounts counts;
        TileFace winning;
    };
    const Case cases[] = {
        {CountsOf({1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18}), 18},
        {CountsOf({2, 2, 2, 2, 6, 6, 9, 9, 14, 14, 21}), 21},
        {CountsOf({1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18}), 19},
        {CountsOf({1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18}), 15},
        {CountsOf({1, 1, 4, 4, 7, 7, 12, 12, 15, 18}), 18},
        {CountsOf({1, 1, 4, 4, 7, 7, 12, 12, 15, 15, 18, 18}), 18},
        {CountsOf({3, 3, 4, 4, 5, 5, 31, 31, 33, 33, 36}), 36},
    };
    for (const Case& c : cases)
    {
        for (const u32 patterns : {PATTERNS, PATTERNS & ~HU_SEVEN_PAIRS})
        {
            HuQuestion q;
            q.counts = c.counts;
            q.tile = Tile(c.winning);
            q.patternFlags = patterns;
            q.context = HU_SELF_DRAWN;
            EXPECT_EQ(CheckDifference(q), "");
        }
    }
    HuResult result;
    EXPECT_EQ(CheckHu(cases[0].counts, Tile(18), -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN, 0), MJ_HU);
    EXPECT_EQ(CheckHu(cases[0].counts, Tile(19), -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN, 0), 0);
}

TEST(HuCheckExact, HandsOfNineTilesOfOneSuitWithEveryTileAsTheCheckersInTurn)
{
    // Nine tiles make a kong, a meld and the pair, so that a hand can split with no wait that
    // holds, and every tile of the suit comes to each hand, the ones it holds four of too.
    std::string first;
    i32 nWins = 0;
    ForEachSuitHand(8, 10,
                    [&](const TileCounts& counts)
                    {
                        for (TileFace face = 11; face <= 19 && first.empty(); ++face)
                        {
                            HuQuestion q;
                            q.counts = counts;
                            q.tile = Tile(face);
                            q.context = HU_ON_DISCARD;
                            first = CheckDifference(q);
                            HuResult result;
                            nWins += CheckHu(q.counts, q.tile, -1, -1, q.ruleFlags, q.patternFlags, result,
                                             q.context, 0) != 0;
                        }
                    });
    EXPECT_EQ(first, "");
    EXPECT_GT(nWins, 1000);
}

TEST(HuCheckExact, EveryTileIdAsTheCheckersInTurn)
{
    // The winning tile's face read from its id: every suit, honour and flower id, those past
    // the tiles and negative ones, on hands that win with a suit tile and with an honour.
    const TileCounts hands[] = {
        CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 12, 12, 25}),
        CountsOf({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}),
        CountsOf({31, 31, 35, 35, 35, 1, 2, 3, 14, 15, 16, 27, 27}),
    };
    for (const TileCounts& counts : hands)
    {
        for (TileId tile = -2; tile < TILE_ID_SCAN_END + 2; ++tile)
        {
            HuQuestion q;
            q.counts = counts;
            q.tile = tile;
            q.context = HU_ON_DISCARD;
            EXPECT_EQ(CheckDifference(q), "");
        }
    }
}

TEST(HuCheckExact, PlainHandsAtTheEdgesOfTheSuitTablesAsTheCheckersInTurn)
{
    // A suit of thirteen and a tile of another; a whole suit of fourteen, beyond the first
    // splits listed; a kong with the pair and no wait, of a suit and of an honour; an honour
    // that completes a pung, a pair or nothing.
    struct Case
    {
        TileCounts counts;
        TileFace winning;
    };
    const Case cases[] = {
        {CountsOf({1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), 15},
        {CountsOf({1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}), 31},
        {CountsOf({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}), 5},
        {CountsOf({1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}), 9},
        {CountsOf({1, 1, 1, 2, 2, 3, 4, 5, 12, 13, 14}), 1},
        {CountsOf({31, 31, 31, 32, 32, 1, 2, 3, 4, 5, 6}), 31},
        {CountsOf({31, 31, 32, 32, 32, 1, 2, 3, 14, 15, 16, 27, 27}), 31},
        {CountsOf({31, 31, 35, 35, 35, 1, 2, 3, 14, 15, 16, 27, 27}), 27},
        {CountsOf({31, 33, 35, 35, 35, 1, 2, 3, 14, 15, 16, 27, 27}), 33},
    };
    for (const Case& c : cases)
    {
        for (const u32 context : {HU_ON_DISCARD, HU_SELF_DRAWN})
        {
            HuQuestion q;
            q.counts = c.counts;
            q.tile = Tile(c.winning);
            q.context = context;
            EXPECT_EQ(CheckDifference(q), "");
        }
    }
    HuResult result;
    EXPECT_EQ(CheckHu(cases[2].counts, Tile(5), -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN, 0), MJ_HU);
    EXPECT_EQ(CheckHu(cases[0].counts, Tile(15), -1, -1, RULES, PATTERNS, result, HU_SELF_DRAWN, 0), 0);
}

TEST(HuCheckExact, FoursOfAKindWithEveryTileIdAsTheCheckersInTurn)
{
    // A face held four times, of a suit or of the honours: one or two kongs added to a ready
    // hand with melds laid out, so that the hand splits with them as melds, or two pairs of seven
    // pairs made one face. Every id comes to each hand, suit, honour and flower ids, those past
    // the tiles and negative ones; with and without seven pairs.
    constexpr TileFace BASES[] = {0, 10, 20};
    constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};
    constexpr u32 CONTEXTS[] = {HU_ON_DISCARD, HU_SELF_DRAWN, HU_ROB_KONG};
    const std::vector<TileFace> faces = FacesOf(BASES, HONOURS);
    const auto anyFace = [&](HandSampler& sampler)
    { return faces[static_cast<std::size_t>(sampler.Pick(static_cast<i32>(faces.size())))]; };
    HandSampler sampler(61);
    std::string first;
    i32 nWins = 0;
    for (i32 i = 0; i < 120 && first.empty(); ++i)
    {
        HandSampler::ReadyHand ready;
        if (i % 3 == 2)
        {
            ready = sampler.DrawSevenPairsHand(faces);
            std::vector<TileFace> pairs;
            for (const TileFace f : faces)
            {
                if (ready.counts[static_cast<std::size_t>(f)] == 2 && f != ready.winning)
                    pairs.push_back(f);
            }
            ready.counts[static_cast<std::size_t>(pairs[0])] = 4;
            ready.counts[static_cast<std::size_t>(pairs[1])] = 0;
        }
        else
        {
            const i32 nKongs = 1 + i % 3;
            ready = sampler.DrawReadyHand(BASES, 3 - nKongs, HONOURS);
            for (i32 k = 0; k < nKongs;)
            {
                const TileFace f = anyFace(sampler);
                if (ready.counts[static_cast<std::size_t>(f)] == 0 && f != ready.winning)
                {
                    ready.counts[static_cast<std::size_t>(f)] = 4;
                    ++k;
                }
            }
        }
        const u32 patterns = i % 4 == 3 ? PATTERNS & ~HU_SEVEN_PAIRS : PATTERNS;
        for (TileId tile = -2; tile < TILE_ID_SCAN_END + 2 && first.empty(); ++tile)
        {
            HuQuestion q;
            q.counts = ready.counts;
            q.tile = tile;
            q.patternFlags = patterns;
            q.context = CONTEXTS[static_cast<std::size_t>(tile + 2) % 3];
            first = CheckDifference(q);
            HuResult result;
            nWins +=
                CheckHu(q.counts, q.tile, -1, -1, q.ruleFlags, q.patternFlags, result, q.context, 0) != 0;
        }
    }
    EXPECT_EQ(first, "");
    EXPECT_GT(nWins, 300);
}

TEST(HuCheckExact, HandsThatHoldAFlowerOrAreRefused)
{
    // Nothing decomposes: the record keeps what it held before, on both paths. A flower, or a
    // count on a face that is no tile, below the honours' end or past it, with a suit tile.
    const HuQuestion questions[] = {
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 41}), Tile(41)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 41}), Tile(11)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 48}), Tile(11)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 10}), Tile(11)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 39}), Tile(11)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 63}), Tile(11)},
        {CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11, 25}), Tile(25), -1, -1,
         RULES | RULE_SELF_DRAWN_ONLY, PATTERNS, HU_ON_DISCARD},
    };
    for (const HuQuestion& q : questions)
    {
        EXPECT_EQ(CheckDifference(q), "");
    }
}

TEST(HuCheckExact, CountsOutOfRangeAsTheCheckersInTurn)
{
    // The plain path narrows the counts, with saturation, before it judges their range: a count
    // below 0 or above four, however far, on a suit face, a face that is no tile, an honour or
    // past the honours, must not pass as a count in range.
    constexpr i32 COUNTS[] = {-1, 5, 128, 256, 32768, 65536, INT_MIN, INT_MAX};
    constexpr TileFace FACES[] = {5, 10, 31, 39, 40, 63};
    for (const TileFace face : FACES)
    {
        for (const i32 n : COUNTS)
        {
            for (const TileFace winning : {25, 11})
            {
                HuQuestion q;
                q.counts = CountsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 11, 11});
                q.counts[static_cast<std::size_t>(face)] = n;
                q.tile = Tile(winning);
                q.context = HU_SELF_DRAWN;
                EXPECT_EQ(CheckDifference(q), "") << "face " << face << " held " << n;
            }
        }
    }
}

} // namespace
