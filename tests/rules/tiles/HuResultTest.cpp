/*
 * Fixes the word layout of a result record and the way melds are appended to it. Entries fill up
 * from melds[0], and nMeldCount tells how many are in use. AddMeldToHuResult answers 1 or 0 for
 * success, while the two joker variants answer with the meld count after the call. Once
 * HU_MAX_MELDS entries are in use, all three leave the count as it is.
 */
#include "rules/tiles/HuResult.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>

namespace
{

constexpr TileFace J1 = 5; // joker faces of the two pools
constexpr TileFace J2 = 15;

// One call of AddMeldUsingJokers and the slots it must write. used1 and used2 are the jokers spent
// from each pool, and jokerPos matters for runs. With honourGap 1 a run from 31 leaves out 32,
// with 2 it leaves out 33.
struct MeldCase
{
    u32 kind;
    i32 used1;
    i32 used2;
    i32 jokerPos;
    i32 honourGap;
    TileFace face;
    std::array<TileFace, 4> expected;
};

TEST(HuResultTest, WordPositionsAreTheRecordsOwn)
{
    HuResult result;
    result.melds[0].dwKind = 2;
    result.melds[1].nFace[0] = 7;
    result.nMeldCount = 2;
    u32 words[129];
    std::memcpy(words, &result, sizeof(words));
    // The meld count sits just before the entries, each of which is seven words: the kind, four
    // faces and two extra words. Counted from 1, entry n starts at 62 + 7 * n, so entry 2 starts
    // at 76 and its first face is word 77.
    EXPECT_EQ(words[68], 2u);
    EXPECT_EQ(words[62 + 7 * 1], 2u);     // entry 1
    EXPECT_EQ(words[62 + 7 * 2 + 1], 7u); // first face of entry 2
}

TEST(HuResultTest, AddMeldUsingJokersPlacesFacesAndJokers)
{
    const MeldCase cases[] = {
        {HU_MELD_KONG, 0, 0, 0, 0, 3, {3, 3, 3, 3}},
        {HU_MELD_KONG, 1, 0, 0, 0, 3, {3, 3, 3, -J1}},
        {HU_MELD_PUNG, 0, 0, 0, 0, 3, {3, 3, 3, 0}},
        {HU_MELD_PUNG, 0, 1, 0, 0, 3, {3, 3, -J2, 0}},
        {HU_MELD_PUNG, 1, 1, 0, 0, 3, {3, -J1, -J2, 0}},
        {HU_MELD_PUNG, 2, 1, 0, 0, 3, {-J2, -J1, -J1, 0}}, // the smaller pool first
        {HU_MELD_PAIR, 0, 0, 0, 0, 3, {3, 3, 0, 0}},
        {HU_MELD_PAIR, 1, 0, 0, 0, 3, {3, -J1, 0, 0}},
        {HU_MELD_PAIR, 2, 0, 0, 0, 3, {-J1, -J1, 0, 0}},
        {HU_MELD_RUN, 0, 0, 0, 0, 3, {3, 4, 5, 0}},
        {HU_MELD_RUN, 0, 0, 0, 1, 31, {31, 33, 34, 0}},
        {HU_MELD_RUN, 0, 0, 0, 2, 31, {31, 32, 34, 0}},
        {HU_MELD_RUN, 1, 0, 0, 0, 3, {-J1, 3, 4, 0}},
        {HU_MELD_RUN, 1, 0, 1, 0, 3, {3, -J1, 5, 0}},
        {HU_MELD_RUN, 0, 1, 1, 2, 31, {31, -J2, 34, 0}},
        {HU_MELD_RUN, 1, 0, 2, 0, 3, {3, 4, -J1, 0}},
        {HU_MELD_RUN, 1, 0, 2, 1, 31, {31, -J1, 34, 0}},
        {HU_MELD_ALL_SEPARATE, 0, 0, 0, 0, 3, {0, 0, 0, 0}},
    };
    for (const MeldCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " jokers " << c.used1 << "+" << c.used2
                                        << " pos " << c.jokerPos << " gap " << c.honourGap);
        // A new record for each case keeps the meld under test in melds[0] and the expected return
        // value at 1.
        HuResult result;
        EXPECT_EQ(
            AddMeldUsingJokers(result, c.kind, c.face, c.used1, c.used2, J1, J2, c.jokerPos, c.honourGap), 1);
        const HuMeld& meld = result.melds[0];
        EXPECT_EQ(meld.dwKind, c.kind);
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(meld.nFace[i], c.expected[i]) << "slot " << i;
        }
        EXPECT_EQ(meld.dwExtra[0], 0u);
        EXPECT_EQ(meld.dwExtra[1], 0u);
    }
}

TEST(HuResultTest, JokerOnlyMeldsWriteJokerFacesOnly)
{
    HuResult result;
    EXPECT_EQ(AddJokerOnlyMeld(result, HU_MELD_PUNG, 2, 1, J1, J2), 1);
    EXPECT_EQ(AddJokerOnlyMeld(result, HU_MELD_PAIR, 1, 1, J1, J2), 2);
    // A kong made of jokers only is appended and counted, but its face slots stay 0.
    EXPECT_EQ(AddJokerOnlyMeld(result, HU_MELD_KONG, 1, 1, J1, J2), 3);
    EXPECT_EQ(result.melds[0].nFace[0], -J2);
    EXPECT_EQ(result.melds[0].nFace[1], -J1);
    EXPECT_EQ(result.melds[0].nFace[2], -J1);
    EXPECT_EQ(result.melds[1].nFace[0], -J1);
    EXPECT_EQ(result.melds[1].nFace[1], -J2);
    EXPECT_EQ(result.melds[1].nFace[2], 0);
    EXPECT_EQ(result.melds[2].dwKind, HU_MELD_KONG);
    EXPECT_EQ(result.melds[2].nFace[0], 0);
}

TEST(HuResultTest, AppendingStopsAtTheLastEntryThatFits)
{
    HuResult result;
    for (i32 i = 0; i < HU_MAX_MELDS; ++i)
    {
        EXPECT_EQ(AddMeldToHuResult(result, HU_MELD_PAIR, i + 1, i + 1, 0, 0), 1);
    }
    EXPECT_EQ(AddMeldToHuResult(result, HU_MELD_PAIR, 9, 9, 0, 0), 0);
    // On a full record the joker variants return the unchanged count, not 0, so their return value
    // does not signal a refusal the way AddMeldToHuResult does.
    EXPECT_EQ(AddMeldUsingJokers(result, HU_MELD_PUNG, 9, 0, 0, J1, J2, 0, 0), HU_MAX_MELDS);
    EXPECT_EQ(AddJokerOnlyMeld(result, HU_MELD_PAIR, 2, 0, J1, J2), HU_MAX_MELDS);
    EXPECT_EQ(result.nMeldCount, HU_MAX_MELDS);
    for (const u32 word : result.dwMeldSpare)
    {
        EXPECT_EQ(word, 0u);
    }
}

} // namespace
