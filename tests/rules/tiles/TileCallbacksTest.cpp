/*
 * Checks that the tile functions judge through a replaceable set of callbacks: the defaults at the
 * start, then replacements, then null pointers. The installed set is shared state that outlasts a
 * test, so the fixture puts the defaults back after each one.
 */
#include "rules/tiles/TileCallbacks.h"

#include "rules/tiles/JokerFunctions.h"
#include "rules/tiles/TileFunctions.h"

#include <gtest/gtest.h>

namespace
{

// Puts the library's defaults back, as the next table construction would.
class TileCallbacksTest : public ::testing::Test
{
protected:
    // Runs after a failed test too, so replacements do not leak into the next test, whatever order
    // they run in.
    void TearDown() override
    {
        const TileCallbacks defaults = DefaultTileCallbacks();
        InstallTileCallbacks(defaults.pfnGetTileShape, defaults.pfnGetTileValue, defaults.pfnIsFlowerFace,
                             defaults.pfnIsHonourFace, defaults.pfnIsJokerFace,
                             defaults.pfnGetJokerSubstituteFace);
    }
};

TileShape AllFirstSuit(TileId id, u32)
{
    return id >= 0 ? 0 : -1;
}

// Returning the rule word as the value lets a test choose the value in the call and shows that the
// word reaches the callback.
i32 ValueFromRuleWord(TileId, u32 ruleFlags)
{
    return static_cast<i32>(ruleFlags);
}

i32 NeverFlower(TileFace, TileId, TileId, u32)
{
    return 0;
}

TileFace SubstituteFirstJoker(TileFace jokerFace1, TileFace, u32)
{
    return jokerFace1 + 1;
}

TEST_F(TileCallbacksTest, StartWithTheLibraryDefaults)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    EXPECT_EQ(callbacks.pfnGetTileShape, &GetTileShape);
    EXPECT_EQ(callbacks.pfnGetTileValue, &GetTileValue);
    EXPECT_EQ(callbacks.pfnIsFlowerFace, &IsFlowerFace);
    EXPECT_EQ(callbacks.pfnIsHonourFace, &IsHonourFace);
    EXPECT_EQ(callbacks.pfnIsJokerFace, &IsJokerFace);
    EXPECT_EQ(callbacks.pfnGetJokerSubstituteFace, &DefaultJokerSubstituteFace);
}

TEST_F(TileCallbacksTest, InstalledShapeAndValueChangeEveryFace)
{
    InstallTileCallbacks(AllFirstSuit, ValueFromRuleWord, NeverFlower, IsHonourFace, IsJokerFace,
                         SubstituteFirstJoker);
    // Shape 0 and value 3 from the rule word make face 3, although id 140 is a flower by default.
    // With rule word 7 each id from 0 up has face 7, so the search stops at 0. In the last check
    // id 4 takes value 5 from the rule word, and the substitute is one above that face: 6.
    EXPECT_EQ(GetTileFace(140, 3), 3);
    EXPECT_EQ(FindTileOfFace(7, 7), 0);
    EXPECT_EQ(IsFlowerTile(140, -1, -1, 0), 0);
    EXPECT_EQ(GetJokerSubstituteFace(4, -1, 5), 6);
}

TEST_F(TileCallbacksTest, ANullPointerKeepsThatJudgementWorking)
{
    InstallTileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The answers are those of the default functions: id 36 is the first tile of the second suit,
    // face 11, and id 140 is a flower.
    EXPECT_EQ(GetTileFace(36, 0), 11);
    EXPECT_EQ(IsFlowerTile(140, -1, -1, 0), 1);
    EXPECT_EQ(GetJokerSubstituteFace(-1, -1, 0), 37);
}

} // namespace
