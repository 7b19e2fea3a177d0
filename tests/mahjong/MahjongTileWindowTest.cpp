// A hand dealt by the test game server over real sockets, its tiles laid onto sprites inside the
// mahjong stage in a real window, and the screen read back at chosen pixels.
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"
#include "host/media/PixelSection.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "rules/variant/VariantRecords.h"
#include "tests/mahjong/MahjongTableFixture.h"
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/mahjong/MahjongTestStage.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr i32 TILE_POOL_SIZE = 168;
// The chair the test server deals the client.
constexpr i32 DEALT_CHAIR = 1;
constexpr i32 WALL_PER_SIDE = 27;
constexpr i32 DISCARDS_PER_SEAT = 30;
constexpr u32 DEAL_WAIT_MS = 10000;
// A pixel matches its picture within the blitter's rounding.
constexpr int PIXEL_TOLERANCE = 3;

[[nodiscard]] int PixelChannel(u32 nRgb, int nShift)
{
    return static_cast<int>((nRgb >> nShift) & 0xFF);
}

[[nodiscard]] bool IsNearPixel(u32 a, u32 b, int nTolerance = PIXEL_TOLERANCE)
{
    for (int nShift : {0, 8, 16})
        if (std::abs(PixelChannel(a, nShift) - PixelChannel(b, nShift)) > nTolerance)
            return false;
    return true;
}

[[nodiscard]] int PixelBrightness(u32 nRgb)
{
    return PixelChannel(nRgb, 0) + PixelChannel(nRgb, 8) + PixelChannel(nRgb, 16);
}

// The rectangle a node covers on the screen.
struct Box
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    [[nodiscard]] bool Contains(double x, double y) const
    {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

[[nodiscard]] Box BoxOf(const engine::EngineNode& node)
{
    return {node.GetLeft(), node.GetTop(), node.GetRight(), node.GetBottom()};
}

// How far two boxes reach into each other along x and along y (0 when apart).
[[nodiscard]] double OverlapX(const Box& a, const Box& b)
{
    return std::max(0.0, std::min(a.right, b.right) - std::max(a.left, b.left));
}
[[nodiscard]] double OverlapY(const Box& a, const Box& b)
{
    return std::max(0.0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
}

class MahjongTileWindowTest : public MahjongStageFixture
{
protected:
    void TearDown() override
    {
        if (m_pTable)
            m_pTable->Detach();
        MahjongStageFixture::TearDown();
    }

    // The mahjong stage of that size with a mahjong view for its play area and the view's pool of
    // sprites, connected to the test game server, which deals a hand.
    void StartTable(i32 nWidth, i32 nHeight)
    {
        MahjongTestStage& stage = StartMahjongStage(nWidth, nHeight, {.packages = {}, .bGameSkins = true});
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        stage.SetMainGame(std::make_unique<CMahjongView>());
        stage.Layout();
        m_pView = stage.FindChildNamed<CMahjongView>(FRAME_NAME_MAIN_GAME);
        ASSERT_NE(m_pView, nullptr);
        m_area = GetMainGameRect();
        m_pView->SetTileMetricWords(MetricsFor(nWidth, m_area));
        for (i32 i = 0; i < TILE_POOL_SIZE; ++i)
        {
            CMahjongTile* pTile = m_pView->AddObject(std::make_unique<CMahjongTile>());
            ASSERT_NE(pTile, nullptr);
            m_tiles.push_back(pTile);
        }
        Pass();
        m_background = Shot();

        ASSERT_TRUE(ConnectToServer());
        TestMahjongTable::Config config;
        config.nClientChair = DEALT_CHAIR;
        m_pTable = std::make_unique<TestMahjongTable>(config);
        m_pTable->Attach(server);
        ASSERT_TRUE(m_pTable->StartHand());
        MessageQueueTarget::Delivery delivery;
        while (owner.WaitDelivery(delivery, DEAL_WAIT_MS))
        {
            if (delivery.pRecord->head.nCode != mahjong_wire::GAME_START)
                continue;
            ASSERT_GE(delivery.pRecord->nLength, sizeof(VariantStartRecord));
            std::memcpy(&m_start, delivery.pRecord->pData.get(), sizeof m_start);
            m_bDealt = true;
            break;
        }
        ASSERT_TRUE(m_bDealt) << "no deal came";
    }

    // The column the view's layout chooses for the screen and the play area.
    [[nodiscard]] static const CMahjongView::TileMetrics& MetricsFor(i32 nScreenWidth,
                                                                     const engine::Rect& area)
    {
        if (nScreenWidth < 1024 || area.right - area.left < 800 || area.bottom - area.top <= 600)
            return SMALL_METRICS;
        return nScreenWidth >= 1366 ? METRICS_1366 : METRICS_1024;
    }

    // The chair of a screen side: 3 mine, 0 the next chair, 1 the opposite one, 2 the one before.
    [[nodiscard]] static i32 ChairOfSide(i32 nSide)
    {
        const i32 steps[] = {1, 2, 3, 0};
        return (DEALT_CHAIR + steps[nSide]) % TestMahjongTable::CHAIRS;
    }

    // The next sprite of the pool, reset and given its place; UpdateLayout is the caller's.
    CMahjongTile& Next(i32 nState, i32 nSide, i32 nIndex, i32 nCount, i32 nTileId, i32 bFaceUp)
    {
        CMahjongTile& tile = *m_tiles.at(static_cast<std::size_t>(m_nUsed++));
        tile.Reset();
        tile.m_nState = nState;
        tile.m_nSide = nSide;
        tile.m_nIndex = nIndex;
        tile.m_nRowCount = nCount;
        tile.m_nTileId = nTileId;
        tile.m_bFaceUp = bFaceUp;
        tile.m_bShown = 1;
        return tile;
    }
    // Every sprite back to the pool.
    void ClearTable()
    {
        for (CMahjongTile* pTile : m_tiles)
        {
            pTile->Reset();
            pTile->UpdateLayout();
        }
        m_nUsed = 0;
    }
    void LayAll()
    {
        for (i32 i = 0; i < m_nUsed; ++i)
            m_tiles[static_cast<std::size_t>(i)]->UpdateLayout();
        Pass();
    }

    // The back buffer as 0xRRGGBB, row by row.
    [[nodiscard]] std::vector<u32> Shot()
    {
        const auto* pPaint =
            static_cast<engine::GdiPaintModule*>(GetCore().FindModule(engine::MODULE_ID_PAINT));
        const host::PixelSection& shot = *pPaint->GetBackBuffer();
        m_nShotWidth = shot.GetWidth();
        std::vector<u32> pixels(static_cast<std::size_t>(shot.GetWidth()) * shot.GetHeight());
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            const u8* p = shot.GetPixels() + i * 4;
            pixels[i] = (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
        }
        return pixels;
    }
    [[nodiscard]] u32 At(const std::vector<u32>& shot, double x, double y) const
    {
        return shot.at(static_cast<std::size_t>(static_cast<i32>(y)) *
                           static_cast<std::size_t>(m_nShotWidth) +
                       static_cast<std::size_t>(static_cast<i32>(x)));
    }

    // The pixel of the tile's picture at an offset from its centre, as 0xRRGGBB, and whether the
    // picture is opaque there.
    [[nodiscard]] u32 PicturePixel(const CMahjongTile& tile, i32 dx, i32 dy, bool* pOpaque = nullptr)
    {
        const std::string key = tile.GetPictureName() + "#" + std::to_string(tile.GetBodyImage()->GetFrame());
        engine::TextPrimitive*& pCanvas = m_pictures[key];
        if (pCanvas == nullptr)
        {
            const engine::ResourceRecord picture =
                GetRoot().FindResource(tile.GetPictureName(), tile.GetBodyImage()->GetFrame());
            pCanvas =
                GetRoot().CreateText(picture.width, picture.height, engine::TextPrimitive::TRANSPARENT_COLOR);
            pCanvas->DrawPicture(picture, 0, 0, -1, -1);
        }
        const i32 x = pCanvas->GetCanvasWidth() / 2 + dx;
        const i32 y = pCanvas->GetCanvasHeight() / 2 + dy;
        if (pOpaque != nullptr)
            *pOpaque = pCanvas->GetPixelAlpha(x, y) == 255;
        const u32 nCanvas = pCanvas->GetPixelColor(x, y);
        return ((nCanvas & 0xFF) << 16) | (nCanvas & 0xFF00) | ((nCanvas >> 16) & 0xFF);
    }

    // No other shown tile, nor its shadow, lies over the point in front of the tile.
    [[nodiscard]] bool IsUncovered(const CMahjongTile& tile, double x, double y) const
    {
        const double z = tile.GetZ();
        for (i32 i = 0; i < m_nUsed; ++i)
        {
            const CMahjongTile& other = *m_tiles[static_cast<std::size_t>(i)];
            if (&other == &tile || !other.IsShown())
                continue;
            if (other.GetZ() >= z && BoxOf(other).Contains(x, y))
                return false;
            if (other.GetShadow()->GetZ() >= z && BoxOf(*other.GetShadow()).Contains(x, y))
                return false;
            if (other.m_nState == CMahjongTile::STATE_FLIGHT && BoxOf(*other.GetThrowBack()).Contains(x, y))
                return false;
        }
        return true;
    }

    // Every laid tile drawn opaquely shows its picture at the point nearest its centre where the
    // picture is opaque and nothing lies over it; answers how many were compared.
    int ExpectTilePictures(const std::vector<u32>& shot)
    {
        int nCompared = 0;
        for (i32 i = 0; i < m_nUsed; ++i)
        {
            CMahjongTile& tile = *m_tiles[static_cast<std::size_t>(i)];
            if (!tile.IsShown() || tile.GetAlpha() < 1.0)
                continue;
            const auto nHalfW = static_cast<i32>(tile.GetWidth() / 2) - 1;
            const auto nHalfH = static_cast<i32>(tile.GetHeight() / 2) - 1;
            // Offsets from the centre outwards, every other pixel.
            std::vector<std::pair<i32, i32>> offsets;
            for (i32 dy = -nHalfH; dy <= nHalfH; dy += 2)
                for (i32 dx = -nHalfW; dx <= nHalfW; dx += 2)
                    offsets.emplace_back(dx, dy);
            std::ranges::stable_sort(offsets, {},
                                     [](const auto& d) { return std::abs(d.first) + std::abs(d.second); });
            for (const auto& [dx, dy] : offsets)
            {
                const double x = tile.GetX() + dx;
                const double y = tile.GetY() + dy;
                bool bOpaque = false;
                const u32 nWant = PicturePixel(tile, dx, dy, &bOpaque);
                if (!bOpaque || !IsUncovered(tile, x, y))
                    continue;
                ++nCompared;
                EXPECT_TRUE(IsNearPixel(At(shot, x, y), nWant))
                    << tile.GetPictureName() << " side " << tile.m_nSide << " index " << tile.m_nIndex
                    << " at " << x << "," << y;
                break;
            }
        }
        return nCompared;
    }

    // The deal: my hand standing face up (the newest tile apart, one lifted, one dimmed), the
    // other hands' backs, the wall and a tile in flight; the screen read back.
    void LayTheDeal()
    {
        const i32 nHeld = m_start.aHandSizes[DEALT_CHAIR];
        ASSERT_GE(nHeld, 13);
        // The fourteenth tile, or the wall's next one, is the newest and stands apart.
        const i32 nNewest = nHeld > 13 ? m_start.aOwnHand[13] : m_start.nTailTile;
        std::vector<CMahjongTile*> own(14, nullptr);
        own[0] = &Next(CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, 0, 14, nNewest, 1);
        for (i32 i = 1; i < 14; ++i)
            own[static_cast<std::size_t>(i)] =
                &Next(CMahjongTile::STATE_HAND, CMahjongTile::SIDE_BOTTOM, i, 14, m_start.aOwnHand[i - 1], 1);
        own[5]->m_bRaisedB = 1;
        own[3]->m_bDimmed = 1;
        for (i32 nSide = 0; nSide < 3; ++nSide)
            for (i32 i = 1; i <= std::min(13, m_start.aHandSizes[ChairOfSide(nSide)]); ++i)
                Next(CMahjongTile::STATE_HAND, nSide, i, 14, CMahjongTile::NO_TILE, 0);
        for (i32 nSide = 0; nSide < 4; ++nSide)
            for (i32 i = 0; i < WALL_PER_SIDE; ++i)
                Next(CMahjongTile::STATE_WALL, nSide, i, WALL_PER_SIDE, CMahjongTile::NO_TILE, 0).m_nZOrder =
                    50 + i;
        CMahjongTile& thrown =
            Next(CMahjongTile::STATE_FLIGHT, CMahjongTile::SIDE_LEFT, 0, 0, m_start.aOwnHand[0], 1);
        LayAll();
        const std::vector<u32> shot = Shot();

        // A few lie wholly under others: wall tiles under the tile in flight, in the small play area.
        EXPECT_GE(ExpectTilePictures(shot), m_nUsed * 8 / 10);
        // The newest tile's gap shows the table.
        const double fGapX = (own[1]->GetRight() + own[0]->GetLeft()) / 2;
        EXPECT_EQ(own[0]->GetLeft() - own[1]->GetRight(), 12);
        EXPECT_TRUE(IsNearPixel(At(shot, fGapX, own[0]->GetY()), At(m_background, fGapX, own[0]->GetY())));
        // The lifted tile stands 10 higher: its top edge shows the tile where its neighbour's shows the
        // table.
        EXPECT_EQ(own[5]->GetY(), own[4]->GetY() - 10);
        const double fAboveY = own[5]->GetTop() + 4;
        EXPECT_TRUE(IsNearPixel(At(shot, own[5]->GetX(), fAboveY),
                                PicturePixel(*own[5], 0, static_cast<i32>(fAboveY - own[5]->GetY()))));
        EXPECT_TRUE(
            IsNearPixel(At(shot, own[4]->GetX(), fAboveY), At(m_background, own[4]->GetX(), fAboveY)));
        // The shadow darkens the table under a tile.
        const double fShadowY = own[7]->GetBottom() + 6;
        EXPECT_LT(PixelBrightness(At(shot, own[7]->GetX(), fShadowY)),
                  PixelBrightness(At(m_background, own[7]->GetX(), fShadowY)) - 10);
        // The tile in flight glows on its background beyond its edges.
        EXPECT_TRUE(thrown.GetThrowBack()->IsShown());
        int nGlow = 0;
        for (const auto& [x, y] :
             {std::pair{thrown.GetX(), thrown.GetTop() - 5}, std::pair{thrown.GetLeft() - 5, thrown.GetY()},
              std::pair{thrown.GetRight() + 5, thrown.GetY()}})
            nGlow = std::max(
                nGlow, std::abs(PixelBrightness(At(shot, x, y)) - PixelBrightness(At(m_background, x, y))));
        EXPECT_GT(nGlow, 10);
        EXPECT_TRUE(IsNearPixel(At(shot, thrown.GetX(), thrown.GetY()), PicturePixel(thrown, 0, 0)));
        // The dimmed tile is blended at 0.6 over the table.
        const u32 nFace = PicturePixel(*own[3], 0, 0);
        const u32 nTable = At(m_background, own[3]->GetX(), own[3]->GetY());
        const u32 nSeen = At(shot, own[3]->GetX(), own[3]->GetY());
        for (int nShift : {0, 8, 16})
            EXPECT_NEAR(PixelChannel(nSeen, nShift),
                        0.6 * PixelChannel(nFace, nShift) + 0.4 * PixelChannel(nTable, nShift), 4)
                << nShift;
    }

    // Thirty discards of every seat and, on every side, a peng, an exposed and a concealed kong.
    void LayDiscardsAndMelds()
    {
        ClearTable();
        for (i32 nSide = 0; nSide < 4; ++nSide)
            for (i32 i = 0; i < DISCARDS_PER_SEAT; ++i)
                Next(CMahjongTile::STATE_DISCARD, nSide, i, 0, (nSide * DISCARDS_PER_SEAT + i) % 136, 1);
        std::vector<std::vector<CMahjongTile*>> melds(4);
        for (i32 nSide = 0; nSide < 4; ++nSide)
        {
            // The first place turned towards the seat it was claimed from, the others the seat's own way.
            const i32 nTurned = (nSide + 1) % 4 == 3 ? (nSide + 3) % 4 : (nSide + 1) % 4;
            const i32 nStraight = (nSide + 2) % 4;
            for (i32 g = 0; g < 3; ++g)
            {
                const i32 nPlaces = g == 0 ? 3 : 4;
                for (i32 i = 0; i < nPlaces; ++i)
                {
                    // The concealed kong shows only its fourth tile.
                    const i32 bFace = g == 2 && i < 3 ? 0 : 1;
                    CMahjongTile& tile =
                        Next(CMahjongTile::STATE_HAND, nSide, i, g, 4 * g + nSide * 12, bFace);
                    tile.m_bLaidDown = 1;
                    tile.m_nMeldSide = i == 0 ? nTurned : nStraight;
                    melds[static_cast<std::size_t>(nSide)].push_back(&tile);
                }
            }
        }
        LayAll();
        const std::vector<u32> shot = Shot();
        // A kong's second place lies under its fourth.
        EXPECT_GE(ExpectTilePictures(shot), m_nUsed * 8 / 10);
        const CMahjongView::TileMetrics& M = m_pView->GetTileMetrics();
        for (i32 nSide = 0; nSide < 4; ++nSide)
        {
            const bool bAcross = nSide == CMahjongTile::SIDE_TOP || nSide == CMahjongTile::SIDE_BOTTOM;
            // Side seats' tiles lie over the next one by their edge only.
            const double fEdge = bAcross ? 0.0 : std::max(M[9], M[18]);
            const auto& tiles = melds[static_cast<std::size_t>(nSide)];
            for (std::size_t a = 0; a < tiles.size(); ++a)
            {
                ASSERT_TRUE(tiles[a]->IsShown());
                for (std::size_t b = a + 1; b < tiles.size(); ++b)
                {
                    // A kong's fourth tile lies on its second.
                    if (tiles[a]->m_nIndex == 3 || tiles[b]->m_nIndex == 3)
                        continue;
                    const Box boxA = BoxOf(*tiles[a]);
                    const Box boxB = BoxOf(*tiles[b]);
                    const double fAlong = bAcross ? OverlapX(boxA, boxB) : OverlapY(boxA, boxB);
                    EXPECT_LE(fAlong, fEdge) << "side " << nSide << " group " << tiles[a]->m_nRowCount
                                             << " place " << tiles[a]->m_nIndex << " and group "
                                             << tiles[b]->m_nRowCount << " place " << tiles[b]->m_nIndex;
                }
            }
        }
    }

    // Every seat's hand laid open at the end.
    void LayOpenHands()
    {
        ClearTable();
        for (i32 nSide = 0; nSide < 4; ++nSide)
            for (i32 i = 0; i < 14; ++i)
                Next(CMahjongTile::STATE_SHOWN, nSide, i, 14, m_start.aOwnHand[i % 13] + nSide, 1);
        LayAll();
        EXPECT_EQ(ExpectTilePictures(Shot()), 56);
    }

    void PlayTheTable(i32 nWidth, i32 nHeight)
    {
        StartTable(nWidth, nHeight);
        if (HasFatalFailure())
            return;
        LayTheDeal();
        LayDiscardsAndMelds();
        LayOpenHands();
    }

private:
    CMahjongView* m_pView = nullptr; // owned by the object module, as the sprites
    std::vector<CMahjongTile*> m_tiles;
    i32 m_nUsed = 0;
    engine::Rect m_area;
    std::vector<u32> m_background;
    i32 m_nShotWidth = 0;
    std::map<std::string, engine::TextPrimitive*> m_pictures;
    std::unique_ptr<TestMahjongTable> m_pTable;
    VariantStartRecord m_start{};
    bool m_bDealt = false;
};

TEST_F(MahjongTileWindowTest, ADealtHandLiesOnTheTableAt1024By768)
{
    PlayTheTable(1024, 768);
}

TEST_F(MahjongTileWindowTest, ADealtHandLiesOnTheTableAt1366By768)
{
    PlayTheTable(1366, 768);
}

} // namespace
