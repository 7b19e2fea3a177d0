/*
 * Runs the whole-hand shape checks on hands written as lists of faces, which a helper turns into
 * the per-face counts that the checks read. Jokers are passed apart from the counts, as a pool
 * size and a face, and the rule word and the pattern word decide what may win. A table covers
 * which hands are accepted or refused, and the later tests look at the melds left in the result
 * and at the variants where a joker-face tile stands for another tile.
 */
#include "rules/tiles/HandShapes.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/RuleFlags.h"
#include "tests/rules/tiles/TestHands.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Allowing every shape at once shows that a refusal in the table comes from the hand or the rules,
// not from a missing pattern bit.
constexpr u32 ALL_SHAPES = HU_SEVEN_PAIRS | HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS | HU_ALL_258;

using ShapeCheck = i32 (*)(const TileCounts&, i32, i32, TileFace, TileFace, TileFace, u32, u32, HuResult&);

struct ShapeCase
{
    const char* name;
    // All five checks in the table share this signature, so one loop can call any of them.
    ShapeCheck check;
    // Holds only the natural tiles; a hand with one joker lists thirteen faces and sets pool1 to
    // 1.
    std::vector<TileFace> faces;
    i32 pool1;
    u32 ruleFlags;
    i32 expected;
};

// Repeated faces add up, so {1, 1, 7} gives 2 at index 1 and 1 at index 7. A face is used directly
// as an index and must lie within TileCounts.
TileCounts Counts(const std::vector<TileFace>& faces)
{
    TileCounts counts{};
    for (const TileFace f : faces)
    {
        ++counts[static_cast<std::size_t>(f)];
    }
    return counts;
}

// Tiles of one suit stand three apart (1, 4, 7) and no face repeats, while honours may be
// neighbours.
const std::vector<TileFace> SEPARATE = {1, 4, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35, 37};
const std::vector<TileFace> HONOURS7 = {31, 32, 33, 34, 35, 36, 37, 1, 5, 9, 14, 18, 22, 27};

TEST(HandShapesTest, WholeHandShapes)
{
    // Many refused hands differ from an accepted one by a single tile or flag. With 1 held, a 4
    // passes but a 2 or 3 fails; 9 and 11 pass although only two apart, because a new suit starts
    // at 11. The triple with a joker wins as seven pairs because the joker makes four 1s, which
    // count as two pairs beside the other five.
    const ShapeCase cases[] = {
        {"all separate", CheckAllSeparateShape, SEPARATE, 0, 0, MJ_HU},
        {"all separate, next face held",
         CheckAllSeparateShape,
         {1, 2, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35, 37},
         0,
         0,
         0},
        {"all separate, second-next face held",
         CheckAllSeparateShape,
         {1, 3, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35, 37},
         0,
         0,
         0},
        {"all separate, 9 then next suit's 1",
         CheckAllSeparateShape,
         {1, 4, 9, 11, 15, 18, 23, 26, 29, 31, 32, 33, 35, 37},
         0,
         0,
         MJ_HU},
        {"all separate, a pair",
         CheckAllSeparateShape,
         {1, 1, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35, 37},
         0,
         0,
         0},
        {"all separate, 13 tiles",
         CheckAllSeparateShape,
         {1, 4, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35},
         0,
         0,
         0},
        {"all separate, 13 tiles and a joker",
         CheckAllSeparateShape,
         {1, 4, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35},
         1,
         RULE_JOKERS,
         MJ_HU},
        {"seven honours", CheckSevenHonoursShape, HONOURS7, 0, 0, MJ_HU},
        {"seven honours, one missing",
         CheckSevenHonoursShape,
         {31, 32, 33, 34, 35, 36, 1, 5, 9, 14, 18, 22, 27},
         0,
         0,
         0},
        {"seven honours, joker for the missing one",
         CheckSevenHonoursShape,
         {31, 32, 33, 34, 35, 36, 1, 5, 9, 14, 18, 22, 27},
         1,
         RULE_JOKERS,
         MJ_HU},
        {"seven honours, no joker allowed",
         CheckSevenHonoursShape,
         {31, 32, 33, 34, 35, 36, 1, 5, 9, 14, 18, 22, 27},
         1,
         RULE_JOKERS | RULE_SEVEN_HONOURS_NO_JOKER,
         0},
        {"all honours",
         CheckAllHonoursShape,
         {31, 31, 31, 32, 33, 34, 35, 35, 36, 36, 37, 37, 34, 34},
         0,
         0,
         MJ_HU},
        {"all honours with a suit tile",
         CheckAllHonoursShape,
         {31, 31, 31, 32, 33, 34, 35, 35, 36, 36, 37, 37, 34, 9},
         0,
         0,
         0},
        {"all honours, empty", CheckAllHonoursShape, {}, 0, 0, 0},
        {"all 2-5-8", CheckAll258Shape, {2, 2, 5, 8, 8, 12, 15, 15, 18, 22, 25, 25, 28, 28}, 0, 0, MJ_HU},
        {"all 2-5-8 with a 3", CheckAll258Shape, {2, 2, 5, 8, 8, 12, 15, 15, 18, 22, 25, 25, 28, 3}, 0, 0, 0},
        {"all 2-5-8, empty", CheckAll258Shape, {}, 0, 0, 0},
        {"seven pairs with a triple and a joker",
         CheckSevenPairsShape,
         {1, 1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 31, 31},
         1,
         RULE_JOKERS,
         MJ_HU},
        {"seven pairs, two singles, one joker",
         CheckSevenPairsShape,
         {1, 2, 3, 3, 5, 5, 12, 12, 17, 17, 31, 31, 33},
         1,
         RULE_JOKERS,
         0},
        {"six pairs (a pair set aside)",
         CheckSevenPairsShape,
         {1, 1, 3, 3, 5, 5, 12, 12, 17, 17, 31, 31},
         0,
         0,
         MJ_HU},
        {"seven pairs, five copies",
         CheckSevenPairsShape,
         {1, 1, 1, 1, 1, 1, 5, 5, 12, 12, 17, 17, 31, 31},
         0,
         0,
         0},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        HuResult result;
        // No hand in the table that uses a joker holds a 37, so the joker's face never also
        // appears in the counts.
        const TileFace jokerFace = c.pool1 > 0 ? 37 : 0;
        EXPECT_EQ(c.check(Counts(c.faces), c.pool1, 0, jokerFace, 0, 0, c.ruleFlags, ALL_SHAPES, result),
                  c.expected);
        if (c.expected != 0)
        {
            // Only a lower bound fits all shapes: a whole-hand kind records one meld, seven pairs
            // record several.
            EXPECT_GE(result.nMeldCount, 1);
        }
        // Each needs its own pattern bit.
        EXPECT_EQ(c.check(Counts(c.faces), c.pool1, 0, jokerFace, 0, 0, c.ruleFlags, 0, result), 0);
    }
}

TEST(HandShapesTest, WholeHandKindsCarryNoFaces)
{
    HuResult result;
    ASSERT_EQ(CheckAllSeparateShape(Counts(SEPARATE), 0, 0, 0, 0, 0, 0, HU_ALL_SEPARATE, result), MJ_HU);
    // The shape is recorded as a single entry for the whole hand, with its first face left at 0.
    ASSERT_EQ(result.nMeldCount, 1);
    EXPECT_EQ(result.melds[0].dwKind, HU_MELD_ALL_SEPARATE);
    EXPECT_EQ(result.melds[0].nFace[0], 0);
}

TEST(HandShapesTest, SevenPairsRecordsJokerPairsAndKongs)
{
    HuResult result;
    // Twelve tiles and two jokers: one joker joins the three 1s, the other pairs the single 3.
    ASSERT_EQ(CheckSevenPairsShape(Counts({1, 1, 1, 3, 5, 5, 12, 12, 17, 17, 31, 31}), 2, 0, 37, 0, 0,
                                   RULE_JOKERS, HU_SEVEN_PAIRS, result),
              MJ_HU);
    // The kong takes the place of two pairs, so the kong and five pairs make six entries, not
    // seven.
    ASSERT_EQ(result.nMeldCount, 6);
    EXPECT_EQ(result.melds[0].dwKind, HU_MELD_KONG);
    // A negative face marks a joker: -37 is a joker of face 37 filling the fourth place.
    EXPECT_EQ(result.melds[0].nFace[3], -37);
    EXPECT_EQ(result.melds[1].dwKind, HU_MELD_PAIR);
    EXPECT_EQ(result.melds[1].nFace[0], 3);
    EXPECT_EQ(result.melds[1].nFace[1], -37);
}

TEST(HandShapesTest, SubstituteRetryMovesTheOneJokerFaceTile)
{
    // Thirteen honours and a single 5, which under substitutes stands for the last dragon.
    const TileCounts counts = Counts({31, 31, 31, 32, 32, 32, 33, 33, 33, 34, 34, 36, 36, 5});
    HuResult result;
    // Both pools are 0, so the 5 is an ordinary tile in the counts. Without the substitute rule it
    // stays a suit tile and spoils the shape.
    EXPECT_EQ(CheckAllHonoursWithSubstitute(counts, 0, 0, 5, 0, 0, RULE_JOKERS, HU_ALL_HONOURS, result), 0);
    EXPECT_EQ(CheckAllHonoursWithSubstitute(counts, 0, 0, 5, 0, 0, RULE_JOKERS | RULE_JOKER_SUBSTITUTE,
                                            HU_ALL_HONOURS, result),
              MJ_HU);

    TileCounts twoFives = counts;
    // Taking one 31 away while adding a 5 keeps the hand at fourteen tiles, so the refusal comes
    // from the second 5 and not from the tile count.
    twoFives[31] = 2;
    twoFives[5] = 2;
    EXPECT_EQ(CheckAllHonoursWithSubstitute(twoFives, 0, 0, 5, 0, 0, RULE_JOKERS | RULE_JOKER_SUBSTITUTE,
                                            HU_ALL_HONOURS, result),
              0);

    // The 37 is the only honour absent, so the 5 has to supply it. 27 and 29 are two apart, a gap
    // that all separate would refuse but this shape accepts.
    const TileCounts sevenHonours = Counts({31, 32, 33, 34, 35, 36, 5, 1, 9, 14, 18, 22, 27, 29});
    EXPECT_EQ(CheckSevenHonoursWithSubstitute(sevenHonours, 0, 0, 5, 0, 0,
                                              RULE_JOKERS | RULE_JOKER_SUBSTITUTE, HU_SEVEN_HONOURS, result),
              MJ_HU);
    // A 3 beside the 1 spoils all separate until it stands for the last dragon.
    const TileCounts separate = Counts({1, 3, 7, 12, 15, 18, 23, 26, 29, 31, 32, 33, 35, 36});
    EXPECT_EQ(CheckAllSeparateWithSubstitute(separate, 0, 0, 3, 0, 0, RULE_JOKERS, HU_ALL_SEPARATE, result),
              0);
    EXPECT_EQ(CheckAllSeparateWithSubstitute(separate, 0, 0, 3, 0, 0, RULE_JOKERS | RULE_JOKER_SUBSTITUTE,
                                             HU_ALL_SEPARATE, result),
              MJ_HU);
}

} // namespace
