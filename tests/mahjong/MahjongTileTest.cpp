/*
 * Checks how a mahjong tile picks its picture, frame, size, transparency and colour key, and how
 * its shadow, flight background and mouse bindings follow. A test sizes the screen, sets the
 * tile's state through Lay or by hand, and reads the result after UpdateLayout, which derives the
 * look from the fields. The picture already loaded counts too: Reset clears the fields but not the
 * picture, and some placements keep it. Several tests therefore load a known picture first and
 * then look for it again.
 */
#include "mahjong/MahjongTile.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

class MahjongTileTest : public MahjongTableFixture
{
protected:
    // The view takes ownership, so the reference is good as long as the view keeps the tile. Tests
    // that call this in a loop get a fresh tile with no picture left from the round before.
    CMahjongTile& MakeTile()
    {
        auto* pTile = GetView().AddObject(std::make_unique<CMahjongTile>());
        EXPECT_NE(pTile, nullptr);
        return *pTile;
    }

    // A tile of that state on that side, index 1 of a row of 14, laid out.
    static void Lay(CMahjongTile& tile, i32 nState, i32 nSide, i32 nTileId, i32 bFaceUp = 1,
                    i32 bLaidDown = 0)
    {
        // Flags such as the alphas return to their defaults here. A test that wants them sets them
        // after Lay and calls UpdateLayout once more. The meld side is not a parameter either and
        // stays as Reset leaves it.
        tile.Reset();
        tile.m_nState = nState;
        tile.m_nSide = nSide;
        tile.m_nIndex = 1;
        tile.m_nRowCount = 14;
        tile.m_nTileId = nTileId;
        tile.m_bFaceUp = bFaceUp;
        tile.m_bLaidDown = bLaidDown;
        tile.m_bShown = 1;
        tile.UpdateLayout();
    }

    [[nodiscard]] static i32 FrameOf(const CMahjongTile& tile) { return tile.GetBodyImage()->GetFrame(); }
    // Needs a tile that has been laid out with a picture, since the picture pointer is followed
    // unchecked.
    [[nodiscard]] static u32 ColorKeyOf(const CMahjongTile& tile)
    {
        return tile.GetBodyImage()->GetPicture()->GetColorKey();
    }
};

// The pictures a screen class chooses: the own standing tile's large card with its shrinking
// beside a shown side panel, the wall's backs and faces, a face-down laid-down tile's back and
// the small faces of discards.
TEST_F(MahjongTileTest, PicturesFollowTheScreenClass)
{
    struct Case
    {
        i32 nScreenWidth;
        i32 nAreaWidth;
        i32 nAreaHeight;
        bool bPanelShown;
        const char* pLarge;
        // The factor the tile stores, compared apart from the width. On the 1023 screen it is 0.83
        // while the width is 50 * 5 / 6, about 41.67, and not 50 * 0.83 = 41.5, so the width
        // cannot be recomputed from this field there.
        double fScale;
        double fLargeWidth;
        const char* pWallBack;
        const char* pWallFace;
        const char* pLaidBack;
        const char* pSmallFace;
    };
    // The rows sit on both sides of each limit: 1023 and 1024, 1365 and 1366, 1599 and 1600. The
    // play area can hold the choice down, as a 1366 screen with an area exactly 600 high still
    // takes the 800 pictures. Shrinking goes by the screen's width and not by the picture set: the
    // 1024 screen with the 799 wide area uses the 800 card at full size although the panel is
    // shown.
    const Case cases[] = {
        {800, 796, 571, true, "800_largecard", 0.75, 37.5, "1366_deal13", "800_middle3", "1366_deal13",
         "800_middle3"},
        {800, 796, 571, false, "800_largecard", 1.0, 50, "1366_deal13", "800_middle3", "1366_deal13",
         "800_middle3"},
        {1023, 1000, 700, true, "800_largecard", 0.83, 50.0 * 5 / 6, "1366_deal13", "800_middle3",
         "1366_deal13", "800_middle3"},
        {1023, 1000, 700, false, "800_largecard", 1.0, 50, "1366_deal13", "800_middle3", "1366_deal13",
         "800_middle3"},
        {1024, 1000, 700, true, "1024_largecard", 1.0, 54, "1366_deal13", "800_middle3", "1366_back13",
         "1366_middle3"},
        // A play area narrower than 800, or not taller than 600, keeps the small pictures.
        {1024, 799, 700, true, "800_largecard", 1.0, 50, "1366_deal13", "800_middle3", "1366_deal13",
         "800_middle3"},
        {1365, 1000, 700, true, "1024_largecard", 1.0, 54, "1366_deal13", "800_middle3", "1366_back13",
         "1366_middle3"},
        {1366, 1000, 600, true, "800_largecard", 1.0, 50, "1366_deal13", "800_middle3", "1366_deal13",
         "800_middle3"},
        {1366, 1000, 700, true, "1366_largecard", 1.0, 58, "1366_deal13", "800_middle3", "1366_back13",
         "1366_middle3"},
        {1599, 1000, 700, false, "1366_largecard", 1.0, 58, "1366_deal13", "800_middle3", "1366_back13",
         "1366_middle3"},
        {1600, 1000, 700, true, "1600_largecard", 1.0, 64, "1366_back13", "1366_middle3", "1600_back13",
         "1600_middle3"},
    };
    // The same metrics serve every row, so the differing pictures and sizes come from the screen
    // and area, not from the metrics.
    GetView().SetTileMetricWords(SMALL_METRICS);
    for (const Case& c : cases)
    {
        // The area starts at (4, 25), so its right and bottom edges are the wanted size plus that
        // offset.
        SetScreen(c.nScreenWidth, 768, {4, 25, 4 + c.nAreaWidth, 25 + c.nAreaHeight}, c.bPanelShown);
        const std::string label = std::to_string(c.nScreenWidth) + " " + std::to_string(c.nAreaWidth) + "x" +
                                  std::to_string(c.nAreaHeight) + (c.bPanelShown ? " panel" : "");
        CMahjongTile& tile = MakeTile();
        Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 5);
        EXPECT_EQ(tile.GetPictureName(), c.pLarge) << label;
        EXPECT_DOUBLE_EQ(tile.m_dScale, c.fScale) << label;
        EXPECT_DOUBLE_EQ(tile.GetWidth(), c.fLargeWidth) << label;
        // Walls go one step behind the other small tiles: a 1600 screen takes the 1366 wall
        // pictures while its discards use the 1600 ones, and 1024 and 1366 screens share one set.
        Lay(tile, CMahjongTile::STATE_WALL, CMahjongTile::SIDE_BOTTOM, 5, 0);
        EXPECT_EQ(tile.GetPictureName(), c.pWallBack) << label;
        Lay(tile, CMahjongTile::STATE_WALL, CMahjongTile::SIDE_BOTTOM, 5);
        EXPECT_EQ(tile.GetPictureName(), c.pWallFace) << label;
        Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 5, 0, 1);
        EXPECT_EQ(tile.GetPictureName(), c.pLaidBack) << label;
        Lay(tile, CMahjongTile::STATE_DISCARD, CMahjongTile::SIDE_BOTTOM, 5);
        EXPECT_EQ(tile.GetPictureName(), c.pSmallFace) << label;
        // A tile in flight shows the large card whichever side it belongs to, and here that is the
        // left one.
        Lay(tile, CMahjongTile::STATE_FLIGHT, CMahjongTile::SIDE_LEFT, 5);
        EXPECT_EQ(tile.GetPictureName(), c.pLarge) << label;
    }
}

// Beside a shown side panel only the body shrinks: its shadow keeps the picture's width.
TEST_F(MahjongTileTest, ShadowTakesThePictureWidthBeforeTheBodyShrinks)
{
    // The picture is 50 wide below 1024 and 54 from there on, and the shadow adds 4. On the 800
    // screen with the panel shown the body is 37.5 wide but the shadow still 54, so the shadow has
    // to take its width before the body is shrunk.
    struct Case
    {
        i32 nScreenWidth;
        bool bPanelShown;
        double fBodyWidth;
    };
    const Case cases[] = {{800, true, 37.5}, {800, false, 50}, {1023, true, 50.0 * 5 / 6}, {1024, true, 54}};
    GetView().SetTileMetricWords(SMALL_METRICS);
    for (const Case& c : cases)
    {
        SetScreen(c.nScreenWidth, 768, {4, 25, 1004, 725}, c.bPanelShown);
        const double fPictureWidth = c.nScreenWidth < 1024 ? 50 : 54;
        CMahjongTile& tile = MakeTile();
        Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 5);
        const std::string label = std::to_string(c.nScreenWidth) + (c.bPanelShown ? " panel" : "");
        EXPECT_DOUBLE_EQ(tile.GetWidth(), c.fBodyWidth) << label;
        EXPECT_DOUBLE_EQ(tile.GetShadow()->GetWidth(), fPictureWidth + 4) << label;
        EXPECT_DOUBLE_EQ(tile.GetShadow()->GetHeight(), 20) << label;
    }
}

// A tile that keeps its picture is shrunk from the picture's own size at every layout, not again
// from the size the last layout left.
TEST_F(MahjongTileTest, AKeptPictureShrinksOnceBesideTheSidePanel)
{
    struct Case
    {
        i32 nState;
        i32 nSide;
        i32 bFaceUp;
        i32 bLaidDown;
    };
    // None of these placements loads a picture of its own: the first two are face down, and the
    // third is turned towards its own side. They are the ones where a size left by the last layout
    // could be shrunk again.
    const Case cases[] = {
        {CMahjongTile::STATE_DISCARD, CMahjongTile::SIDE_BOTTOM, 0, 0},
        {CMahjongTile::STATE_SHOWN, CMahjongTile::SIDE_TOP, 0, 0},
        // A laid-down tile turned towards its own side.
        {CMahjongTile::STATE_HAND, CMahjongTile::SIDE_LEFT, 1, 1},
    };
    GetView().SetTileMetricWords(SMALL_METRICS);
    SetScreen(800, 768, {4, 25, 800, 596}, true);
    for (const Case& c : cases)
    {
        CMahjongTile& tile = MakeTile();
        // A face-up discard loads the picture the later layouts keep, and its size is the
        // reference for them.
        Lay(tile, CMahjongTile::STATE_DISCARD, c.nSide, 5);
        const std::string picture = tile.GetPictureName();
        const double fWidth = tile.GetWidth();
        const double fHeight = tile.GetHeight();
        // Repeating the layout is the point: a factor of 0.75 applied to the previous result would
        // turn 100 into 75, then 56.25, and the second or third round would fail.
        for (i32 nLayout = 0; nLayout < 3; ++nLayout)
        {
            Lay(tile, c.nState, c.nSide, 5, c.bFaceUp, c.bLaidDown);
            EXPECT_EQ(tile.GetPictureName(), picture) << c.nState << " " << nLayout;
            EXPECT_DOUBLE_EQ(tile.GetWidth(), fWidth) << c.nState << " " << nLayout;
            EXPECT_DOUBLE_EQ(tile.GetHeight(), fHeight) << c.nState << " " << nLayout;
        }
    }
}

// Other seats' standing tiles never give away their face: Lay passes face up and tile 5, yet the
// side picture with frame 0 is expected. Left and right share their backs, as those tiles lie the
// same way.
TEST_F(MahjongTileTest, HiddenHandsAndSideBacksTakeTheirSidesPictures)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    const char* const standing[] = {"1366_side0", "1366_side1", "1366_side2"};
    const char* const laidBacks[] = {"1366_back02", "1366_back13", "1366_back02"};
    const char* const wallBacks[] = {"1366_deal02", "1366_deal13", "1366_deal02"};
    for (i32 nSide = 0; nSide < 3; ++nSide)
    {
        Lay(tile, CMahjongTile::STATE_HAND, nSide, 5);
        EXPECT_EQ(tile.GetPictureName(), standing[nSide]);
        EXPECT_EQ(FrameOf(tile), 0);
        Lay(tile, CMahjongTile::STATE_HAND, nSide, 5, 0, 1);
        EXPECT_EQ(tile.GetPictureName(), laidBacks[nSide]);
        Lay(tile, CMahjongTile::STATE_WALL, nSide, 5, 0);
        EXPECT_EQ(tile.GetPictureName(), wallBacks[nSide]);
    }
}

// A tile without a face behaves differently by state. Own and flying tiles show the hidden frame
// of the large card, a wall tile shows its back although it is face up, and a discard keeps what
// it had.
TEST_F(MahjongTileTest, OnlyTheFirst144IdsShowAFace)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 143);
    EXPECT_EQ(FrameOf(tile), 41);
    for (i32 nId : {144, 151, 200})
    {
        Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, nId);
        EXPECT_EQ(tile.GetPictureName(), "1366_largecard") << nId;
        EXPECT_EQ(FrameOf(tile), CMahjongTile::FRAME_LARGE_HIDDEN) << nId;
        Lay(tile, CMahjongTile::STATE_FLIGHT, CMahjongTile::SIDE_TOP, nId);
        EXPECT_EQ(FrameOf(tile), CMahjongTile::FRAME_LARGE_HIDDEN) << nId;
        Lay(tile, CMahjongTile::STATE_WALL, CMahjongTile::SIDE_TOP, nId);
        EXPECT_EQ(tile.GetPictureName(), "1366_deal13") << nId;
        // A discard without a face keeps the picture it had.
        Lay(tile, CMahjongTile::STATE_DISCARD, CMahjongTile::SIDE_LEFT, 36);
        // These two asserts fix the starting picture; without them the checks after the next Lay
        // could pass on a picture that was never loaded. Id 36 is the first of the second suit,
        // hence frame 9.
        ASSERT_EQ(tile.GetPictureName(), "1366_middle0");
        ASSERT_EQ(FrameOf(tile), 9);
        Lay(tile, CMahjongTile::STATE_DISCARD, CMahjongTile::SIDE_LEFT, nId);
        EXPECT_EQ(tile.GetPictureName(), "1366_middle0") << nId;
        EXPECT_EQ(FrameOf(tile), 9) << nId;
    }
    // A face that is not turned up shows no face either.
    Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 5, 0);
    EXPECT_EQ(FrameOf(tile), CMahjongTile::FRAME_LARGE_HIDDEN);
    // Called directly, it loads the same large card but sets the joker frame in place of the
    // hidden one, with no layout in between.
    tile.LoadLargeCard();
    EXPECT_EQ(tile.GetPictureName(), "1366_largecard");
    EXPECT_EQ(FrameOf(tile), CMahjongTile::FRAME_LARGE_JOKER);
}

// The first 108 ids are three suits of 36, nine frames each and four ids to a frame: 107 is in
// suit 2 with remainder 8, so 2 * 9 + 8 = 26, and 0 and 9 share frame 0. Ids 108 to 135 take
// frames 27 to 33, and from 136 on each id has its own frame up to 41. Ids outside the range give
// 0, the same as a real tile, so the caller has to check the range itself.
TEST_F(MahjongTileTest, ImageIndexCountsSuitsThenHonoursThenFlowers)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    const std::pair<i32, i32> cases[] = {{0, 0},    {8, 8},    {9, 0},    {35, 8},   {36, 9},
                                         {72, 18},  {107, 26}, {108, 27}, {135, 33}, {136, 34},
                                         {143, 41}, {200, 0},  {-1, 0}};
    for (const auto& [nId, nFrame] : cases)
        EXPECT_EQ(tile.GetImageIndex(nId), nFrame) << nId;
}

// A laid-down tile shows the small face of the seat it lies towards; turned towards its own side
// it keeps the picture it had.
TEST_F(MahjongTileTest, LaidDownFacesFollowTheMeldSide)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    // The picture is that of the side opposite the meld side, (n + 2) % 4: a tile lying towards 0
    // takes picture 2. Discards and shown tiles use their own side's number instead.
    const i32 expected[] = {2, 3, 0, 1};
    for (i32 nSide = 0; nSide < 4; ++nSide)
    {
        for (i32 nMeldSide = 0; nMeldSide < 4; ++nMeldSide)
        {
            // Loads 1366_middle0 with frame 7 as the picture to keep. The fields are then changed
            // one by one, as the test needs a meld side that Lay does not take.
            Lay(tile, CMahjongTile::STATE_SHOWN, 0, 7);
            tile.m_nState = CMahjongTile::STATE_HAND;
            tile.m_nSide = nSide;
            tile.m_bLaidDown = 1;
            tile.m_nMeldSide = nMeldSide;
            tile.UpdateLayout();
            const std::string want =
                nMeldSide == nSide ? "1366_middle0" : "1366_middle" + std::to_string(expected[nMeldSide]);
            EXPECT_EQ(tile.GetPictureName(), want) << nSide << " " << nMeldSide;
            EXPECT_EQ(FrameOf(tile), 7) << nSide << " " << nMeldSide;
        }
    }
}

TEST_F(MahjongTileTest, OwnStandingTilesTakeTheirAlphasAndColourKey)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    struct Case
    {
        i32 bAlpha09;
        i32 bDimmed;
        i32 bAlpha07;
        double fAlpha;
    };
    // The last one set wins, in the order 0.9, 0.6, 0.7.
    const Case cases[] = {{0, 0, 0, 1.0}, {1, 0, 0, 0.9}, {0, 1, 0, 0.6}, {0, 0, 1, 0.7},
                          {1, 1, 0, 0.6}, {1, 0, 1, 0.7}, {1, 1, 1, 0.7}};
    for (const Case& c : cases)
    {
        // Id 5 has a face and 200 has none, which separates the two effects: the transparency
        // applies to the first only, the key to both.
        for (i32 nId : {5, 200})
        {
            Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, nId);
            tile.m_bAlpha09 = c.bAlpha09;
            tile.m_bDimmed = c.bDimmed;
            tile.m_bAlpha07 = c.bAlpha07;
            // Lay has already run a layout with the flags cleared, so the new values need a second
            // one to take effect.
            tile.UpdateLayout();
            // Only a face is made transparent; the key changes for every standing own tile.
            EXPECT_DOUBLE_EQ(tile.GetAlpha(), nId == 5 ? c.fAlpha : 1.0)
                << c.bAlpha09 << c.bDimmed << c.bAlpha07;
            EXPECT_EQ(ColorKeyOf(tile),
                      c.bAlpha07 != 0 ? CMahjongTile::ALPHA_07_COLOR_KEY : CMahjongTile::MAGENTA);
        }
    }
    // Neither a laid-down own tile nor another seat's tile changes.
    for (i32 nSide : {0, 3})
    {
        // Side 0 is another seat's standing tile and side 3 an own tile laid down. Each misses one
        // of the two conditions, so both flags must be without effect.
        Lay(tile, CMahjongTile::STATE_HAND, nSide, 5, 1, nSide == 3 ? 1 : 0);
        tile.m_bAlpha07 = 1;
        tile.m_bDimmed = 1;
        tile.UpdateLayout();
        EXPECT_DOUBLE_EQ(tile.GetAlpha(), 1.0) << nSide;
        EXPECT_EQ(ColorKeyOf(tile), CMahjongTile::MAGENTA) << nSide;
    }
}

TEST_F(MahjongTileTest, FlightShowsTheBackgroundAndTheShadowLiesUnderTheBody)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    // These metrics belong to 54 x 78 tiles while the screen loads the 58 x 86 card. The sizes
    // below start from 58 and 86, which shows that they come from the picture.
    GetView().SetTileMetricWords(METRICS_1024);
    CMahjongTile& tile = MakeTile();
    Lay(tile, CMahjongTile::STATE_FLIGHT, CMahjongTile::SIDE_BOTTOM, 5);
    // The reference is used again after the tile is laid out as a discard, so the tile has to keep
    // the same background object and only hide it.
    const engine::ImagePrimitive& back = *tile.GetThrowBack();
    EXPECT_TRUE(back.IsShown());
    // The background reaches 14 beyond the body on each side, as both share one centre: 58 + 28 =
    // 86 wide and 86 + 28 = 114 high. It lies one step below the tile's 3000.
    EXPECT_EQ(back.GetWidth(), 58 + 28);
    EXPECT_EQ(back.GetHeight(), 86 + 28);
    EXPECT_EQ(back.GetX(), tile.GetX());
    EXPECT_EQ(back.GetY(), tile.GetY());
    EXPECT_EQ(back.GetZ(), 2999);
    EXPECT_EQ(tile.GetZ(), 3000);
    const engine::ImagePrimitive& shadow = *tile.GetShadow();
    EXPECT_EQ(shadow.GetWidth(), 58 + 4);
    EXPECT_EQ(shadow.GetHeight(), 20);
    EXPECT_EQ(shadow.GetX(), tile.GetX());
    // The shadow starts 3 above the body's lower edge, and the lower depth puts that strip behind
    // the body.
    EXPECT_EQ(shadow.GetTop(), tile.GetBottom() - 3);
    EXPECT_EQ(shadow.GetZ(), tile.GetZ() - 1);
    // Every other placement puts the background away.
    Lay(tile, CMahjongTile::STATE_DISCARD, CMahjongTile::SIDE_BOTTOM, 5);
    EXPECT_FALSE(back.IsShown());
}

TEST_F(MahjongTileTest, BodyMouseGoesToThePlayAreaAndRelayoutComesToTheTile)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    const engine::ImagePrimitive& body = *tile.GetBodyImage();
    // The mouse events reach the body image, but the view has to handle them. Each binding
    // therefore targets the view's id and carries the tile in p1, so the view knows which tile was
    // meant.
    const std::pair<u32, u32> bindings[] = {{engine::EV_MOUSE_ENTER, CMahjongTile::CMD_MJ_TILE2_ENTER},
                                            {engine::EV_MOUSE_LEAVE, CMahjongTile::CMD_MJ_TILE2_LEAVE},
                                            {engine::EV_RBUTTON_DOWN, CMahjongTile::CMD_MJ_TILE_RDOWN},
                                            {engine::EV_RBUTTON_UP, CMahjongTile::CMD_MJ_TILE_RUP},
                                            {engine::EV_RBUTTON_DRAG, CMahjongTile::CMD_MJ_TILE_RDRAG}};
    for (const auto& [nTrigger, nCode] : bindings)
    {
        const engine::EngineEvent* pBound = body.FindEventBinding(nTrigger);
        ASSERT_NE(pBound, nullptr) << nTrigger;
        EXPECT_EQ(pBound->nTarget, GetView().GetId());
        EXPECT_EQ(pBound->nCode, nCode);
        EXPECT_EQ(pBound->p1, engine::PayloadOf(&tile));
    }
    tile.BindViewEvents(80001115);
    // Binding again must replace the first code. If both stayed, one click would send two commands
    // to the view.
    tile.BindViewEvents(80001119);
    // The search position is moved on by each call, so the second call with the same variable
    // looks for a further click binding and must find none.
    u32 nAt = 0;
    const engine::EngineEvent* pClick = body.FindNextEventBinding(engine::EV_LBUTTON_CLICK, nAt);
    ASSERT_NE(pClick, nullptr);
    EXPECT_EQ(pClick->nCode, 80001119u);
    EXPECT_EQ(pClick->p1, engine::PayloadOf(&tile));
    EXPECT_EQ(body.FindNextEventBinding(engine::EV_LBUTTON_CLICK, nAt), nullptr) << "the click is bound once";

    // The fields are set by hand and no layout is run, so the picture name checked at the end can
    // only come from the relayout command.
    tile.m_nState = CMahjongTile::STATE_HAND;
    tile.m_nSide = CMahjongTile::SIDE_BOTTOM;
    tile.m_nIndex = 0;
    tile.m_nRowCount = 14;
    tile.m_bShown = 1;
    tile.m_bPicked = 1;
    // The command is addressed to the tile's own id. Besides running the layout it drops the
    // picked mark, and it returns 1.
    EXPECT_EQ(tile.OnEvent(engine::MakeEngineEvent(tile.GetId(), CMahjongTile::CMD_MJ_TILE_RELAYOUT)), 1);
    EXPECT_EQ(tile.m_bPicked, 0);
    EXPECT_TRUE(tile.IsShown());
    EXPECT_EQ(tile.GetPictureName(), "1366_largecard");
}

TEST_F(MahjongTileTest, ResetReturnsThePoolState)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CMahjongTile& tile = MakeTile();
    Lay(tile, CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 5, 1, 1);
    // Gives the fields values other than the ones Reset leaves, so that each check below can fail.
    tile.m_bAlpha09 = tile.m_bRaisedA = tile.m_bRaisedB = tile.m_nMeldKind = 1;
    tile.Reset();
    // An empty tile needs an id of its own, since 0 is a real tile with a face. Side, index and
    // view slot go to -1 for the same reason: 0 is the left side and the first place of a row.
    EXPECT_EQ(tile.m_nTileId, CMahjongTile::NO_TILE);
    EXPECT_EQ(tile.m_bLaidDown + tile.m_bFaceUp + tile.m_bRaisedB + tile.m_bAlpha09 + tile.m_bRaisedA, 0);
    EXPECT_EQ(tile.m_nMeldKind, 0);
    EXPECT_EQ(tile.m_nSide, -1);
    EXPECT_EQ(tile.m_nIndex, -1);
    EXPECT_EQ(tile.m_nViewSlot, -1);
    EXPECT_EQ(tile.m_nZOrder, 0);
    EXPECT_EQ(tile.m_nState, CMahjongTile::STATE_POOL);
}

} // namespace
