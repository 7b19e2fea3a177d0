#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/HandSamples.h"
#include "tests/rules/tiles/HuTestSupport.h"
#include "tests/support/rules/VariantTableFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>
#include <string>

namespace
{

// 100,000 random hands in parts of their own, so that the sanitizer build, which runs the
// reference a few times slower, spreads them over its shards.
constexpr i32 RANDOM_PARTS = 5;
constexpr i32 RANDOM_HANDS = 100000 / RANDOM_PARTS;

constexpr TileFace HU_SUIT_BASES[] = {0, 10, 20};
constexpr TileFace HU_TWO_SUITS[] = {0, 20};

std::string Describe(const TileCounts& counts, u32 nContext)
{
    return "context " + std::to_string(nContext) + ", hand" + FacesText(counts);
}

// A views' temporary on each path; both judge the same hands.
class CWinningTilesPair
{
public:
    explicit CWinningTilesPair(u32 nOptions = MJ_OPTIONS_VARIANT)
        : m_fast(MakeTable(nOptions)), m_reference(MakeTable(nOptions))
    {
        m_reference->SetHuSearchPath(CVariantTable::HuSearchPath::Reference);
    }

    // What the fast path answers otherwise than the reference: empty when value, list and
    // best result agree word for word.
    std::string Differences(const TileCounts& counts, u32 nContext)
    {
        Answer fast = Ask(*m_fast, counts, nContext);
        Answer reference = Ask(*m_reference, counts, nContext);
        m_referenceBest = reference.best;
        m_nWins += reference.tiles.empty() ? 0 : 1;
        if (fast.nValue != reference.nValue)
            return "value " + std::to_string(fast.nValue) + " for " + std::to_string(reference.nValue);
        if (fast.tiles != reference.tiles)
            return "another list of tiles";
        if (fast.words != reference.words)
            return "another best result";
        return {};
    }

    [[nodiscard]] i32 GetWins() const { return m_nWins; }
    // The reference's best result for the last hand.
    [[nodiscard]] const HuResult& GetReferenceBest() const { return m_referenceBest; }

private:
    struct Answer
    {
        i32 nValue = 0;
        std::vector<TileId> tiles;
        HuResult best;
        HuResultWords words{};
    };

    static std::unique_ptr<CVariantTable> MakeTable(u32 nOptions)
    {
        auto table = std::make_unique<CVariantTable>(
            -1, -1, 1, 4, nOptions, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0x7fffffff, 2, 400, 0, 100, 10,
            100, MJ_FAN_OPTIONS_VARIANT, 0, VariantGetTileShape, VariantGetTileValue, IsFlowerFace,
            IsHonourFace, IsJokerFace, DefaultJokerSubstituteFace);
        table->SetFanMinimum(0);
        table->SetFanCap(CVariantTable::FAN_CAP_VIEWS);
        return table;
    }

    static Answer Ask(CVariantTable& table, const TileCounts& counts, u32 nContext)
    {
        table.SetSeatCounts(0, counts);
        Answer answer;
        answer.nValue = table.FindWinningTiles(0, &answer.best, &answer.tiles, nContext);
        answer.words = WordsOf(answer.best);
        return answer;
    }

    std::unique_ptr<CVariantTable> m_fast;
    std::unique_ptr<CVariantTable> m_reference;
    HuResult m_referenceBest;
    i32 m_nWins = 0;
};

// Runs every hand through both paths and fails at the first that differs.
template <typename ForEachHand>
i32 ExpectSameAnswers(CWinningTilesPair& pair, ForEachHand forEachHand)
{
    std::string first;
    i32 nHands = 0;
    forEachHand(
        [&](const TileCounts& counts, u32 nContext)
        {
            ++nHands;
            if (!first.empty())
                return;
            const std::string differences = pair.Differences(counts, nContext);
            if (!differences.empty())
                first = differences + " (" + Describe(counts, nContext) + ")";
        });
    EXPECT_EQ(first, "");
    return nHands;
}

// Every 13-tile hand of one suit, in parts that run side by side: each part takes the hands
// whose number in the enumeration leaves its remainder.
constexpr i32 ONE_SUIT_PARTS = 6;

class VariantWinningTilesOneSuit : public testing::TestWithParam<i32>
{
};

TEST_P(VariantWinningTilesOneSuit, EveryHandAgrees)
{
    CWinningTilesPair pair;
    i32 nIndex = 0;
    const i32 nHands = ExpectSameAnswers(pair,
                                         [&](auto judge)
                                         {
                                             ForEachSuitHand(13, 0,
                                                             [&](const TileCounts& counts)
                                                             {
                                                                 if (nIndex++ % ONE_SUIT_PARTS == GetParam())
                                                                     judge(counts, 0);
                                                             });
                                         });
    EXPECT_EQ(nIndex, 93600);
    EXPECT_EQ(nHands, 93600 / ONE_SUIT_PARTS);
    // Most hands of one suit wait on something: the search and the fans are well exercised.
    EXPECT_GT(pair.GetWins(), nHands / 2);
}

INSTANTIATE_TEST_SUITE_P(Parts, VariantWinningTilesOneSuit, testing::Range(0, ONE_SUIT_PARTS));

class VariantWinningTilesTwoSuits : public testing::TestWithParam<i32>
{
};

TEST_P(VariantWinningTilesTwoSuits, RandomHands)
{
    CWinningTilesPair pair;
    HandSampler sampler(static_cast<u32>(2301 + GetParam()));
    const std::vector<TileFace> faces = FacesOf(HU_TWO_SUITS);
    // Drawn hands, and ready ones, whose every win the search scores; the views' context, a
    // self-drawn tile and the plain count.
    constexpr u32 CONTEXTS[] = {0, HU_SELF_DRAWN, HU_PLAIN_COUNT};
    ExpectSameAnswers(pair,
                      [&](auto judge)
                      {
                          for (i32 i = 0; i < RANDOM_HANDS; ++i)
                          {
                              const TileCounts counts = i % 2 == 0
                                                            ? sampler.DrawHand(13, faces)
                                                            : sampler.DrawReadyHand(HU_TWO_SUITS).counts;
                              judge(counts, CONTEXTS[static_cast<std::size_t>(i % 3)]);
                          }
                      });
    // A self-drawn tile comes out of the 13 before it goes back in: those seldom win.
    EXPECT_GT(pair.GetWins(), RANDOM_HANDS / 4);
}

INSTANTIATE_TEST_SUITE_P(Parts, VariantWinningTilesTwoSuits, testing::Range(0, RANDOM_PARTS));

TEST(VariantWinningTilesExact, HonoursShortHandsAndOtherRuleWords)
{
    // Honours (only pungs and the pair), hands shorter after laid-out melds, three suits, and
    // rule words under which the fast path steps aside.
    constexpr TileFace HONOURS[] = {31, 32, 35, 37};
    const std::vector<TileFace> faces = FacesOf(HU_SUIT_BASES, HONOURS);
    const u32 options[] = {MJ_OPTIONS_VARIANT, MJ_OPTIONS_VARIANT | RULE_HONOUR_RUNS,
                           MJ_OPTIONS_VARIANT | RULE_SELF_DRAWN_ONLY};
    for (const u32 nOptions : options)
    {
        SCOPED_TRACE(nOptions);
        CWinningTilesPair pair(nOptions);
        HandSampler sampler(nOptions);
        ExpectSameAnswers(pair,
                          [&](auto judge)
                          {
                              for (i32 i = 0; i < RANDOM_HANDS / 20; ++i)
                              {
                                  const i32 nTiles = 13 - 3 * sampler.Pick(5);
                                  judge(sampler.DrawHand(nTiles, faces), i % 2 == 0 ? 0 : HU_SELF_DRAWN);
                              }
                          });
    }
}

TEST(VariantWinningTiles, AFaceHeldFourTimesIsStillTried)
{
    // 1-1-1-1, 2-3-4, 5-6-7, 8-8-8: the fifth 1 wins as 1-1-1, 1-1 and the rest.
    CVariantTable table;
    table.SetFanCap(CVariantTable::FAN_CAP_VIEWS);
    table.SetSeatCounts(0, CountsOf({1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
    std::vector<TileId> tiles;
    HuResult best;
    EXPECT_GT(table.FindWinningTiles(0, &best, &tiles, 0), 0);
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles.front(), 0);
}

TEST(VariantWinningTilesExact, AFifthTileThatWinsBest)
{
    // Won hands of up to three melds and the pair with two more of a face held twice: the fifth
    // tile of it wins as a pung beside the two, often as the best candidate, whose result the
    // fast path leaves to the evaluation.
    CWinningTilesPair pair;
    HandSampler sampler(5);
    constexpr u32 CONTEXTS[] = {0, HU_PLAIN_COUNT};
    i32 nFifthBest = 0;
    ExpectSameAnswers(pair,
                      [&](auto judge)
                      {
                          for (i32 i = 0; i < RANDOM_HANDS / 20; ++i)
                          {
                              const HandSampler::ReadyHand ready =
                                  sampler.DrawReadyHand(i % 2 == 0 ? std::span<const TileFace>(HU_SUIT_BASES)
                                                                   : std::span<const TileFace>(HU_TWO_SUITS),
                                                        1 + sampler.Pick(3));
                              TileCounts counts = ready.counts;
                              ++counts[static_cast<std::size_t>(ready.winning)];
                              const auto twice = std::find(counts.begin(), counts.end(), 2);
                              if (twice == counts.end())
                                  continue;
                              *twice += 2;
                              judge(counts, CONTEXTS[static_cast<std::size_t>(i / 2 % 2)]);
                              // Five of the face among the best result's melds.
                              const HuResult& best = pair.GetReferenceBest();
                              const auto face = static_cast<TileFace>(twice - counts.begin());
                              i32 nOfFace = 0;
                              for (i32 m = 0; m < best.nMeldCount; ++m)
                                  nOfFace += static_cast<i32>(std::count(
                                      std::begin(best.melds[m].nFace), std::end(best.melds[m].nFace), face));
                              nFifthBest += nOfFace == 5 ? 1 : 0;
                          }
                      });
    EXPECT_GT(nFifthBest, RANDOM_HANDS / 200);
}

// Counts the frames of the hu search.
class CFrameCountingTable : public CVariantTable
{
public:
    i32 m_nFrames = 0;

    i32 SearchHuDecomposition(HuSearchState& state, HuResult& work) override
    {
        ++m_nFrames;
        return CVariantTable::SearchHuDecomposition(state, work);
    }
};

TEST(VariantWinningTiles, OnlyCandidatesThatCanWinAreSearched)
{
    struct Case
    {
        const char* pszName;
        std::vector<TileFace> hand;
        bool bReady = false;
    };
    const Case cases[] = {
        {"not ready", {1, 3, 5, 7, 9, 11, 13, 15, 21, 23, 25, 27, 29}, false},
        {"one wait", {1, 2, 3, 14, 15, 16, 24, 25, 26, 7, 8, 9, 29}, true},
        {"nine waits", {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CFrameCountingTable fast;
        CFrameCountingTable reference;
        reference.SetHuSearchPath(CVariantTable::HuSearchPath::Reference);
        for (CFrameCountingTable* pTable : {&fast, &reference})
        {
            pTable->SetFanCap(CVariantTable::FAN_CAP_VIEWS);
            pTable->SetSeatCounts(0, CountsOf(c.hand));
            HuResult best;
            (void)pTable->FindWinningTiles(0, &best, nullptr, 0);
        }
        // The reference searches all 27 candidates, the fast path only the winning tiles,
        // and those without a dead branch.
        EXPECT_GE(reference.m_nFrames, 27);
        EXPECT_LT(fast.m_nFrames, reference.m_nFrames);
        EXPECT_EQ(fast.m_nFrames > 0, c.bReady);
    }
}

} // namespace
