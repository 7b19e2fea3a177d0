#include "variant/VariantTile.h"

#include "engine/objects/ImagePrimitive.h"
#include "tests/mahjong/MahjongTableFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

constexpr i32 SIDE_LEFT = CMahjongTile::SIDE_LEFT;
constexpr i32 SIDE_TOP = CMahjongTile::SIDE_TOP;
constexpr i32 SIDE_RIGHT = CMahjongTile::SIDE_RIGHT;
constexpr i32 SIDE_BOTTOM = CMahjongTile::SIDE_BOTTOM;
constexpr i32 FACE_WIDTH = 30;
constexpr i32 FACE_HEIGHT = 40;

class VariantTileTest : public MahjongTableFixture
{
protected:
    template <class Tile = CVariantTile>
    Tile& MakeTile()
    {
        auto* pTile = GetView().AddObject(std::make_unique<Tile>());
        EXPECT_NE(pTile, nullptr);
        return *pTile;
    }

    // A laid-down tile of a chair out of the round.
    static void LayDown(CMahjongTile& tile, i32 nSide, i32 nTileId, i32 bFaceUp = 1)
    {
        Prepare(tile, CMahjongTile::STATE_SHOWN, nSide, nTileId, bFaceUp);
        tile.UpdateLayout();
    }

    // A tile of my shown hand.
    static void Show(CMahjongTile& tile, i32 nTileId = 5)
    {
        Prepare(tile, CMahjongTile::STATE_HAND, SIDE_BOTTOM, nTileId, 1);
        tile.m_nMeldKind = CVariantTile::MELD_KIND_SHOWN;
        tile.UpdateLayout();
    }

    static void Prepare(CMahjongTile& tile, i32 nState, i32 nSide, i32 nTileId, i32 bFaceUp)
    {
        tile.Reset();
        tile.m_nState = nState;
        tile.m_nSide = nSide;
        tile.m_nIndex = 1;
        tile.m_nRowCount = 14;
        tile.m_nTileId = nTileId;
        tile.m_bFaceUp = bFaceUp;
        tile.m_bShown = 1;
    }

    // A shown tile of a row of n at place i with a face of the given size, placed from the view's
    // metrics in a 1000 x 700 play area at the origin.
    static std::optional<TilePoint> PlaceShown(CMahjongTile& tile, i32 nSide, i32 i, i32 n = 14,
                                               double fWidth = FACE_WIDTH, double fHeight = FACE_HEIGHT)
    {
        tile.m_nState = CMahjongTile::STATE_HAND;
        tile.m_nMeldKind = CVariantTile::MELD_KIND_SHOWN;
        tile.m_nSide = nSide;
        tile.m_nIndex = i;
        tile.m_nRowCount = n;
        tile.m_nMarginA = 15;
        tile.m_nMarginB = 5;
        tile.GetBodyImage()->Resize(fWidth, fHeight);
        return tile.UpdatePosition();
    }
};

// The laid-down and shown pictures of each screen class: the laid-down sets change at 1600 only,
// the shown ones at 1024, 1366 and 1600, and a small play area takes the 800 sets of both.
TEST_F(VariantTileTest, PicturesFollowTheirOwnScreenClasses)
{
    struct Case
    {
        i32 nScreenWidth;
        i32 nAreaWidth;
        i32 nSide;
        i32 bFaceUp;
        const char* pLaidDown;
        const char* pShown;
    };
    const Case cases[] = {
        {1280, 1000, SIDE_LEFT, 1, "1366_middle0", "1024_tancard"},
        {1280, 1000, SIDE_BOTTOM, 1, "1366_middle3", "1024_tancard"},
        {1366, 1000, SIDE_RIGHT, 1, "1366_middle2", "1366_tancard"},
        {1599, 1000, SIDE_TOP, 0, "1366_back13", "1366_tancard"},
        {1366, 1000, SIDE_LEFT, 0, "1366_back02", "1366_tancard"},
        {1700, 1000, SIDE_TOP, 0, "1600_back13", "1600_tancard"},
        {1700, 1000, SIDE_RIGHT, 0, "1600_back02", "1600_tancard"},
        {1600, 1000, SIDE_TOP, 1, "1600_middle1", "1600_tancard"},
        {1000, 1000, SIDE_TOP, 0, "1366_deal13", "800_tancard"},
        {1000, 1000, SIDE_RIGHT, 0, "1366_deal02", "800_tancard"},
        {1024, 790, SIDE_BOTTOM, 1, "800_middle3", "800_tancard"},
        {1024, 790, SIDE_TOP, 0, "1366_deal13", "800_tancard"},
    };
    for (const Case& c : cases)
    {
        SetScreen(c.nScreenWidth, 768, {4, 25, 4 + c.nAreaWidth, 725});
        const std::string label = std::to_string(c.nScreenWidth) + " " + std::to_string(c.nAreaWidth) +
                                  " side " + std::to_string(c.nSide) + (c.bFaceUp != 0 ? " up" : " down");
        CVariantTile& tile = MakeTile();
        LayDown(tile, c.nSide, 5, c.bFaceUp);
        EXPECT_EQ(tile.GetPictureName(), c.pLaidDown) << label;
        EXPECT_EQ(tile.GetBodyImage()->GetFrame(), c.bFaceUp != 0 ? tile.GetImageIndex(5) : 0) << label;
        Show(tile);
        EXPECT_EQ(tile.GetPictureName(), c.pShown) << label;
        EXPECT_EQ(tile.GetBodyImage()->GetFrame(), tile.GetImageIndex(5)) << label;
    }
}

// Every other tile is the base's: a standing own tile, a shown tile of another side or face down,
// a discard; the highest face is drawn and the empty tile keeps what it showed.
TEST_F(VariantTileTest, OtherTilesAndFacesKeepTheBasesPictures)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CVariantTile& tile = MakeTile();
    auto& base = MakeTile<CMahjongTile>();
    const auto sameAsBase = [&](i32 nState, i32 nSide, i32 nMeldKind, i32 bFaceUp)
    {
        for (CMahjongTile* pTile : {static_cast<CMahjongTile*>(&tile), &base})
        {
            Prepare(*pTile, nState, nSide, 5, bFaceUp);
            pTile->m_nMeldKind = nMeldKind;
            pTile->UpdateLayout();
        }
        EXPECT_EQ(tile.GetPictureName(), base.GetPictureName()) << nState << " " << nSide << " " << nMeldKind;
    };
    sameAsBase(CMahjongTile::STATE_HAND, SIDE_BOTTOM, 0, 1);
    sameAsBase(CMahjongTile::STATE_HAND, SIDE_TOP, CVariantTile::MELD_KIND_SHOWN, 1);
    sameAsBase(CMahjongTile::STATE_HAND, SIDE_BOTTOM, CVariantTile::MELD_KIND_SHOWN, 0);
    sameAsBase(CMahjongTile::STATE_DISCARD, SIDE_LEFT, 0, 1);

    LayDown(tile, SIDE_BOTTOM, 143);
    EXPECT_EQ(tile.GetPictureName(), "1366_middle3");
    EXPECT_EQ(tile.GetBodyImage()->GetFrame(), 41);
    LayDown(tile, SIDE_LEFT, 5);
    for (i32 nId : {144, 200})
    {
        LayDown(tile, SIDE_BOTTOM, nId);
        EXPECT_EQ(tile.GetPictureName(), "1366_middle0") << nId;
        EXPECT_EQ(tile.GetBodyImage()->GetFrame(), tile.GetImageIndex(5)) << nId;
    }
}

TEST_F(VariantTileTest, DimmedLaidDownFacesFadeAndShadowsFollowTheFace)
{
    SetScreen(1366, 768, {4, 25, 1004, 725});
    CVariantTile& tile = MakeTile();
    LayDown(tile, SIDE_BOTTOM, 5);
    EXPECT_DOUBLE_EQ(tile.GetAlpha(), 1.0);
    Prepare(tile, CMahjongTile::STATE_SHOWN, SIDE_BOTTOM, 5, 1);
    tile.m_bDimmed = 1;
    tile.UpdateLayout();
    EXPECT_DOUBLE_EQ(tile.GetAlpha(), CMahjongTile::ALPHA_DIMMED);
    for (bool bShown : {false, true})
    {
        if (bShown)
            Show(tile);
        const engine::ImagePrimitive* pShadow = tile.GetShadow();
        ASSERT_NE(pShadow, nullptr);
        EXPECT_DOUBLE_EQ(pShadow->GetWidth(), tile.GetBodyImage()->GetWidth() + 4) << bShown;
        EXPECT_DOUBLE_EQ(pShadow->GetHeight(), CMahjongTile::SHADOW_HEIGHT) << bShown;
    }
}

// Below 1024 a shown side panel shrinks the faces by the screen's class; without it they keep
// their natural size.
TEST_F(VariantTileTest, SmallScreensScaleTheFacesBesideTheSidePanel)
{
    struct Case
    {
        i32 nScreenWidth;
        bool bPanelShown;
        double fScale;
        double fShrink;
    };
    const Case cases[] = {
        {800, true, 0.75, 0.75}, {800, false, 1.0, 1.0}, {1023, true, 0.83, 5.0 / 6.0},
        {1023, false, 1.0, 1.0}, {1024, true, 1.0, 1.0}, {1024, false, 1.0, 1.0},
    };
    // The 800 pictures at their natural size: a small play area on a wide screen.
    SetScreen(1024, 768, {4, 25, 794, 725});
    CVariantTile& natural = MakeTile();
    LayDown(natural, SIDE_BOTTOM, 5);
    const double fLaidWidth = natural.GetBodyImage()->GetWidth();
    Show(natural);
    const double fShownWidth = natural.GetBodyImage()->GetWidth();
    ASSERT_GT(fLaidWidth, 0.0);
    ASSERT_GT(fShownWidth, 0.0);
    for (const Case& c : cases)
    {
        SetScreen(c.nScreenWidth, 768, {4, 25, 794, 725}, c.bPanelShown);
        const std::string label = std::to_string(c.nScreenWidth) + (c.bPanelShown ? " panel" : "");
        CVariantTile& tile = MakeTile();
        tile.m_dScale = 0.5;
        LayDown(tile, SIDE_BOTTOM, 5);
        EXPECT_DOUBLE_EQ(tile.m_dScale, c.nScreenWidth < 1024 ? c.fScale : 0.5) << label;
        EXPECT_DOUBLE_EQ(tile.GetBodyImage()->GetWidth(), fLaidWidth * c.fShrink) << label;
        Show(tile);
        EXPECT_DOUBLE_EQ(tile.GetBodyImage()->GetWidth(), fShownWidth * c.fShrink) << label;
    }
}

// My shown row is centred on the metric's width with the first place 12 pixels apart to the
// right; the top row runs the other way, 10 apart; the side rows step by their metrics.
TEST_F(VariantTileTest, ShownTilesTakeTheirPlacesAndDepthsBySide)
{
    SetScreen(1366, 768, {0, 0, 1000, 700});
    GetView().SetTileMetricWords(METRICS_1024);
    struct Case
    {
        i32 nSide;
        i32 i;
        TilePoint point;
        i32 nDepth;
    };
    const Case cases[] = {
        {SIDE_TOP, 0, {286, 60}, 2400},
        {SIDE_TOP, 1, {328, 60}, 2401},
        {SIDE_BOTTOM, 0, {869, 640}, 2800},
        {SIDE_BOTTOM, 1, {827, 640}, 2799},
        {SIDE_BOTTOM, 2, {797, 640}, 2798},
        // The side faces take the shown step's share of the hand's height: 18 / 25 of 30 x 40.
        {SIDE_LEFT, 0, {60, 438}, 2400},
        {SIDE_LEFT, 1, {60, 408}, 2399},
        {SIDE_RIGHT, 0, {939, 180}, 2400},
        {SIDE_RIGHT, 1, {939, 210}, 2401},
    };
    for (const Case& c : cases)
    {
        CVariantTile& tile = MakeTile();
        const std::optional<TilePoint> point = PlaceShown(tile, c.nSide, c.i);
        ASSERT_TRUE(point) << c.nSide << " " << c.i;
        EXPECT_EQ(*point, c.point) << c.nSide << " " << c.i;
        EXPECT_EQ(tile.m_nZOrder, c.nDepth) << c.nSide << " " << c.i;
        if (c.nSide == SIDE_LEFT || c.nSide == SIDE_RIGHT)
        {
            EXPECT_DOUBLE_EQ(tile.GetBodyImage()->GetWidth(), FACE_WIDTH * 18.0 / 25.0);
        }
    }

    // A selected tile stands up, and so does the drawn one unless it is dimmed.
    CVariantTile& tile = MakeTile();
    tile.m_bRaisedB = 1;
    EXPECT_EQ(PlaceShown(tile, SIDE_BOTTOM, 0)->y, 630);
    tile.m_bRaisedB = 0;
    tile.m_bRaisedA = 1;
    EXPECT_EQ(PlaceShown(tile, SIDE_BOTTOM, 0)->y, 630);
    tile.m_bDimmed = 1;
    EXPECT_EQ(PlaceShown(tile, SIDE_BOTTOM, 0)->y, 640);

    // Without a display scale the side face keeps its size.
    tile.m_dScale = 0.0;
    EXPECT_EQ(PlaceShown(tile, SIDE_LEFT, 0)->x, 65);
    EXPECT_DOUBLE_EQ(tile.GetBodyImage()->GetWidth(), FACE_WIDTH);
}

// A place with a coordinate of 0 is the base's, at the shown hand's depth; a tile that is not
// shown is the base's throughout.
TEST_F(VariantTileTest, ZeroCoordinatesAndOtherTilesArePlacedByTheBase)
{
    SetScreen(1366, 768, {0, 0, 1000, 700});
    GetView().SetTileMetricWords(METRICS_1024);
    CVariantTile& tile = MakeTile();
    auto& base = MakeTile<CMahjongTile>();
    // 500 + (0 + 12) / 2 - 329 - 164.5 = 12.5, less the 12 of place 1: 0.
    const std::optional<TilePoint> point = PlaceShown(tile, SIDE_BOTTOM, 1, 0, 329);
    base.m_nState = CMahjongTile::STATE_HAND;
    base.m_nSide = SIDE_BOTTOM;
    base.m_nIndex = 1;
    base.m_nRowCount = 0;
    base.m_nMarginB = 5;
    base.GetBodyImage()->Resize(329, FACE_HEIGHT);
    EXPECT_EQ(point, base.UpdatePosition());
    EXPECT_EQ(tile.m_nZOrder, 2799);

    tile.m_nMeldKind = 0;
    tile.m_nIndex = 3;
    base.m_nIndex = 3;
    EXPECT_EQ(tile.UpdatePosition(), base.UpdatePosition());
    EXPECT_FALSE(PlaceShown(tile, 4, 0));
}

} // namespace
