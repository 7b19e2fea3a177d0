#include "rules/variant/PlainWinSearch.h"

#include "rules/tiles/HuFlags.h"
#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/TileFunctions.h"
#include "rules/variant/VariantTable.h"
#include "tests/rules/tiles/HandSamples.h"
#include "tests/rules/tiles/HuTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The sanitizer build runs the reference a few times slower; it gets fewer hands.
#if defined(__SANITIZE_ADDRESS__)
constexpr i32 HANDS_PER_SETTING = 4000;
#else
constexpr i32 HANDS_PER_SETTING = 20000;
#endif

constexpr TileFace SUIT_BASES[] = {0, 10, 20};
constexpr TileFace TWO_SUITS[] = {0, 20};
constexpr TileFace HONOURS[] = {31, 32, 33, 34, 35, 36, 37};

// The table's words the fan counting reads, as a views' temporary or the table itself has them.
struct Setting
{
    const char* pszName;
    u32 nPatternWord;
    i32 nFanMinimum;
    i32 nFanCap;
};

void PrintTo(const Setting& setting, std::ostream* os)
{
    *os << setting.pszName;
}

// Every candidate as the search judges it, held against the table's own evaluation on the
// reference path (the hu search and the fan counting as written): the fan and, for a win, the
// result word for word.
class CCandidateCheck
{
public:
    explicit CCandidateCheck(const Setting& setting)
        : m_setting(setting),
          m_table(std::make_unique<CVariantTable>(
              -1, -1, 1, 4, MJ_OPTIONS_VARIANT, 0, 3, 108, 4, 32, 0, 49, 10, 49, 0, 20, 0x7fffffff, 2, 400, 0,
              100, 10, 100, setting.nPatternWord, 0, VariantGetTileShape, VariantGetTileValue, IsFlowerFace,
              IsHonourFace, IsJokerFace, DefaultJokerSubstituteFace))
    {
        m_table->SetHuSearchPath(CVariantTable::HuSearchPath::Reference);
        m_table->SetFanMinimum(setting.nFanMinimum);
        m_table->SetFanCap(setting.nFanCap);
    }

    // Empty when every candidate agrees.
    std::string Differences(const TileCounts& counts, u32 nContext)
    {
        m_table->SetSeatCounts(0, counts);
        const u32 nSearch = nContext | HU_ON_DISCARD | HU_ACCEPT_ONE_FAN;
        const PlainWinSearch search(
            {counts, m_setting.nPatternWord, m_setting.nFanMinimum, m_setting.nFanCap, nSearch});
        for (const TileFace face : FacesOf(SUIT_BASES))
        {
            const TileId tile = FindTileOfFace(face, 0);
            HuResult reference;
            const i32 nReference = m_table->EvaluateHu(0, tile, &reference, nSearch);
            const PlainWinSearch::Answer answer = search.Judge(face);
            const std::string where = " on " + std::to_string(face) + ", context " +
                                      std::to_string(nContext) + ", hand" + FacesText(counts);
            const bool bMayWin = (search.MayWinFaces() & 1u << face) != 0;
            if (answer.nFan != nReference)
                return "fan " + std::to_string(answer.nFan) + " for " + std::to_string(nReference) + where;
            if (nReference == 0)
                continue;
            if (!bMayWin)
                return "a win left out" + where;
            // A fifth tile's split is left to the evaluation, and only that.
            const bool bFifthTile = counts[static_cast<std::size_t>(face)] == 4;
            HuResult fast;
            if (search.WriteResult(answer, fast) == bFifthTile)
                return bFifthTile ? "a fifth tile's split written" + where : "no result written" + where;
            if (bFifthTile)
            {
                ++m_nFifthTiles;
                continue;
            }
            if (WordsOf(fast) != WordsOf(reference))
                return "another result" + where;
            ++m_nWins;
            m_nSevenPairs += (reference.dwShape & HU_SEVEN_PAIRS) != 0 ? 1 : 0;
        }
        return {};
    }

    [[nodiscard]] i32 GetWins() const { return m_nWins; }
    [[nodiscard]] i32 GetSevenPairs() const { return m_nSevenPairs; }
    [[nodiscard]] i32 GetFifthTiles() const { return m_nFifthTiles; }

private:
    Setting m_setting;
    std::unique_ptr<CVariantTable> m_table;
    i32 m_nWins = 0;
    i32 m_nSevenPairs = 0;
    i32 m_nFifthTiles = 0;
};

// Seven pairs with a tile taken out, four of a kind now and then, or six pairs less a tile; of
// the faces given, the tile taken out one of the first 18.
TileCounts DrawPairsHand(HandSampler& sampler, std::span<const TileFace> faces)
{
    constexpr i32 TAKEN_FROM = 18;
    const i32 nFaces = static_cast<i32>(faces.size());
    for (;;)
    {
        TileCounts counts{};
        const i32 nPairs = sampler.Pick(4) == 0 ? 6 : 7;
        for (i32 i = 0; i < nPairs; ++i)
            counts[static_cast<std::size_t>(faces[static_cast<std::size_t>(sampler.Pick(nFaces))])] += 2;
        if (std::any_of(counts.begin(), counts.end(), [](i32 n) { return n > 4; }))
            continue;
        // Pairs all beyond those faces leave no tile to take out: drawn again.
        if (std::none_of(faces.begin(), faces.begin() + TAKEN_FROM,
                         [&](TileFace f) { return counts[static_cast<std::size_t>(f)] > 0; }))
            continue;
        for (;;)
        {
            const auto face =
                static_cast<std::size_t>(faces[static_cast<std::size_t>(sampler.Pick(TAKEN_FROM))]);
            if (counts[face] > 0)
            {
                --counts[face];
                return counts;
            }
        }
    }
}

const Setting SETTINGS[] = {
    {"views", MJ_FAN_OPTIONS_VARIANT, 0, CVariantTable::FAN_CAP_VIEWS},
    {"the table's cap", MJ_FAN_OPTIONS_VARIANT, 0, CVariantTable::FAN_CAP_DEFAULT},
    {"a minimum", MJ_FAN_OPTIONS_VARIANT, 3, CVariantTable::FAN_CAP_VIEWS},
    {"a minimum above a low cap", MJ_FAN_OPTIONS_VARIANT, 4, 3},
    {"a cap of one", MJ_FAN_OPTIONS_VARIANT, 0, 1},
    {"no seven pairs", MJ_FAN_OPTIONS_VARIANT & ~HU_SEVEN_PAIRS, 0, CVariantTable::FAN_CAP_VIEWS},
};

class PlainWinSearchExact : public testing::TestWithParam<Setting>
{
};

TEST_P(PlainWinSearchExact, EveryCandidateAsTheTableEvaluatesIt)
{
    CCandidateCheck check(GetParam());
    HandSampler sampler(static_cast<u32>(GetParam().nFanCap * 100 + GetParam().nFanMinimum));
    const std::vector<TileFace> threeSuits = FacesOf(SUIT_BASES);
    const std::vector<TileFace> twoSuits = FacesOf(TWO_SUITS);
    const std::vector<TileFace> oneSuit(twoSuits.begin(), twoSuits.begin() + SUIT_SIZE);
    const std::vector<TileFace> twoSuitsAndHonours = FacesOf(TWO_SUITS, HONOURS);
    std::vector<TileFace> oneSuitAndHonours = oneSuit;
    oneSuitAndHonours.insert(oneSuitAndHonours.end(), std::begin(HONOURS), std::end(HONOURS));
    // The context of the views, a robbed kong and the plain count, and both.
    constexpr u32 CONTEXTS[] = {0, HU_ROB_KONG, HU_PLAIN_COUNT, HU_ROB_KONG | HU_PLAIN_COUNT};
    std::string first;
    for (i32 i = 0; i < HANDS_PER_SETTING && first.empty(); ++i)
    {
        TileCounts counts{};
        // With honours too: as pungs and the pair of ready hands, as pairs, and anyhow.
        switch (i % 8)
        {
        case 0:
            counts = sampler.DrawReadyHand(SUIT_BASES).counts;
            break;
        case 1:
            counts = sampler.DrawReadyHand(TWO_SUITS).counts;
            break;
        case 2:
            counts = DrawPairsHand(sampler, FacesOf(TWO_SUITS));
            break;
        case 3:
            // Hands shorter after laid-out melds, one of a single suit.
            counts = sampler.DrawHand(13 - 3 * sampler.Pick(5), sampler.Pick(3) == 0 ? oneSuit : twoSuits);
            break;
        case 4:
            counts = sampler.DrawHand(13, threeSuits);
            break;
        case 5:
            counts = sampler
                         .DrawReadyHand(sampler.Pick(2) == 0 ? std::span<const TileFace>(SUIT_BASES)
                                                             : std::span<const TileFace>(TWO_SUITS),
                                        4, HONOURS)
                         .counts;
            break;
        case 6:
            counts = DrawPairsHand(sampler, twoSuitsAndHonours);
            break;
        default:
            counts = sampler.DrawHand(13 - 3 * sampler.Pick(3),
                                      sampler.Pick(2) == 0 ? oneSuitAndHonours : twoSuitsAndHonours);
            break;
        }
        first = check.Differences(counts, CONTEXTS[static_cast<std::size_t>(i / 8 % 4)]);
    }
    EXPECT_EQ(first, "");
    EXPECT_GT(check.GetWins(), HANDS_PER_SETTING / 4);
    if ((GetParam().nPatternWord & HU_SEVEN_PAIRS) != 0 && GetParam().nFanMinimum == 0)
    {
        EXPECT_GT(check.GetSevenPairs(), HANDS_PER_SETTING / 20);
    }
}

TEST_P(PlainWinSearchExact, FifthTilesAsTheTableEvaluatesThem)
{
    // Hands with four of a face, of one suit or more, with honours and shorter: the fifth tile
    // wins as a pung and the pair, or beside runs, and is scored like any other.
    CCandidateCheck check(GetParam());
    HandSampler sampler(static_cast<u32>(GetParam().nFanCap * 10 + GetParam().nFanMinimum + 7));
    const std::vector<TileFace> twoSuits = FacesOf(TWO_SUITS);
    const std::vector<TileFace> oneSuit(twoSuits.begin(), twoSuits.begin() + SUIT_SIZE);
    const std::vector<TileFace> threeSuitsAndHonours = FacesOf(SUIT_BASES, HONOURS);
    const std::vector<TileFace>* const kinds[] = {&oneSuit, &twoSuits, &threeSuitsAndHonours};
    constexpr u32 CONTEXTS[] = {0, HU_ROB_KONG, HU_PLAIN_COUNT};
    std::string first;
    for (i32 i = 0; i < HANDS_PER_SETTING / 4 && first.empty(); ++i)
    {
        TileCounts counts{};
        if (i % 2 == 0)
        {
            // A won hand of up to three melds and the pair, with two more of a face it holds
            // twice: the fifth of it wins as a pung beside the two.
            const HandSampler::ReadyHand ready = sampler.DrawReadyHand(
                i % 4 == 0 ? std::span<const TileFace>(SUIT_BASES) : std::span<const TileFace>(TWO_SUITS),
                1 + sampler.Pick(3), i % 8 == 0 ? HONOURS : std::span<const TileFace>());
            counts = ready.counts;
            ++counts[static_cast<std::size_t>(ready.winning)];
            const auto twice = std::find(counts.begin(), counts.end(), 2);
            if (twice == counts.end() || twice - counts.begin() >= FACE_HONOUR_FIRST)
                continue;
            *twice += 2;
        }
        else
        {
            const std::vector<TileFace>& faces = *kinds[static_cast<std::size_t>(i / 2 % 3)];
            const TileFace four =
                faces[static_cast<std::size_t>(sampler.Pick(static_cast<i32>(faces.size())))];
            do
            {
                counts = sampler.DrawHand(9 - 3 * sampler.Pick(3), faces);
            } while (counts[static_cast<std::size_t>(four)] != 0);
            counts[static_cast<std::size_t>(four)] = 4;
        }
        first = check.Differences(counts, CONTEXTS[static_cast<std::size_t>(i / 6 % 3)]);
    }
    EXPECT_EQ(first, "");
    EXPECT_GT(check.GetFifthTiles(), HANDS_PER_SETTING / 20);
}

TEST(PlainWinSearch, PlainHandsOnly)
{
    // Suit and honour faces, at most four of each and 13 in all; anything else is the table's.
    struct Case
    {
        const char* pszName;
        std::vector<std::pair<TileFace, i32>> counts;
        bool bPlain = false;
    };
    const Case cases[] = {
        {"no tile", {}, true},
        {"13 tiles", {{1, 4}, {19, 4}, {21, 3}, {37, 2}}, true},
        {"14 tiles", {{1, 4}, {19, 4}, {21, 3}, {37, 3}}, false},
        {"five of a face", {{5, 5}}, false},
        {"a count below 0", {{5, 2}, {6, -1}}, false},
        {"a count far out", {{5, 70000}}, false},
        {"the slot between two suits", {{10, 1}}, false},
        {"the slot before the honours", {{30, 1}}, false},
        {"a face past the honours", {{38, 1}}, false},
        {"the last slot", {{TILE_FACE_SLOTS - 1, 1}}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        TileCounts counts{};
        for (const auto& [face, n] : c.counts)
            counts[static_cast<std::size_t>(face)] = n;
        EXPECT_EQ(PlainWinSearch::IsPlainHand(counts), c.bPlain);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, PlainWinSearchExact, testing::ValuesIn(SETTINGS),
                         [](const testing::TestParamInfo<Setting>& info)
                         { return std::to_string(info.index); });

} // namespace
