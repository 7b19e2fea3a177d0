/*
 * Checks how the chat box builds its background from three pictures: one at the top, one repeated
 * down the middle and one at the bottom. The fixture feeds it plain coloured strips, lays the box
 * out at a chosen size and reads one pixel per row from the background canvas. Start must come
 * before Place, because it creates the box.
 */
#include "mahjong/MahjongChatBox.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/chat/ChatText.h"
#include "tests/mahjong/PanelPictures.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

constexpr u32 TOP_RGB = 0xC00000;
constexpr u32 TILE_FIRST_ROW_RGB = 0x00C000;
constexpr u32 TILE_RGB = 0x008000;
constexpr u32 BOTTOM_RGB = 0x0000C0;

PanelPicture Strip(const char* pName, u16 nHeight, u32 nRgb)
{
    return {pName, 282, nHeight, 1, [nRgb](u32, i32, i32) { return nRgb; }};
}

// The middle picture marks its first row, so that each tile shows where it starts.
PanelPicture MarkedTile(u16 nHeight)
{
    return {"SystemChatBox2", 282, nHeight, 1,
            [](u32, i32, i32 y) { return y == 0 ? TILE_FIRST_ROW_RGB : TILE_RGB; }};
}

class MahjongChatBoxTest : public StageFixture
{
protected:
    void Start(std::vector<PanelPicture> pictures, bool bGameSkins)
    {
        StartStage(800, 600, {.packages = {PanelPicturePackage(pictures)}, .bGameSkins = bGameSkins});
        m_pBox = AddScreen(std::make_unique<CMahjongChatBox>());
    }

    // For 242 by 300 the position is (421, 170), half the size in from (300, 20). Layout comes
    // last so that it works from the new size.
    void Place(i32 nWidth, i32 nHeight)
    {
        m_pBox->MoveTo(300 + nWidth / 2, 20 + nHeight / 2);
        m_pBox->Resize(nWidth, nHeight);
        m_pBox->Layout();
    }

    // One column is enough because the test pictures have the same colour across each row. The
    // values are in the canvas's own form, so expected colours go through CanvasColor first.
    [[nodiscard]] std::vector<u32> BackgroundColumn(i32 nHeight)
    {
        const engine::TextPrimitive* pCanvas = m_pBox->GetChatText()->GetBackgroundCanvas();
        std::vector<u32> column;
        for (i32 y = 0; y < nHeight; ++y)
            column.push_back(pCanvas->GetPixelColor(20, y));
        return column;
    }

    CMahjongChatBox* m_pBox = nullptr;
};

TEST_F(MahjongChatBoxTest, TheTopTheRepeatedMiddleAndTheBottomFillTheBox)
{
    Start({Strip("SystemChatBox1", 10, TOP_RGB), MarkedTile(20), Strip("SystemChatBox3", 10, BOTTOM_RGB)},
          true);
    Place(242, 300);
    const CChatText& text = *m_pBox->GetChatText();
    EXPECT_EQ(text.GetX(), m_pBox->GetX());
    EXPECT_EQ(text.GetY(), m_pBox->GetY());
    EXPECT_EQ(text.GetViewWidth(), 242 - 12);
    EXPECT_EQ(text.GetViewHeight(), 300 - 7);

    // Top at 0, tiles at 10, 30, ..., 270 (the last ending at 290), the bottom at 290.
    std::vector<u32> expected;
    // The 280 rows between top and bottom hold exactly 14 tiles of 20. Row 30 gives (30 - 10) % 20
    // == 0 and starts a tile, while row 29 gives 19 and is plain.
    for (i32 y = 0; y < 300; ++y)
    {
        const u32 nRgb = y < 10               ? TOP_RGB
                         : y >= 290           ? BOTTOM_RGB
                         : (y - 10) % 20 == 0 ? TILE_FIRST_ROW_RGB
                                              : TILE_RGB;
        expected.push_back(CanvasColor(nRgb));
    }
    EXPECT_EQ(BackgroundColumn(300), expected);
}

TEST_F(MahjongChatBoxTest, AMiddlePictureOfNoHeightDrawsNoTilesAndTheBoxStillEnds)
{
    // Announced before Start, since the package leaves this picture out. Without a height there is
    // no step from one tile to the next, and the layout still has to finish and draw the bottom.
    ExpectMissingResource("SystemChatBox2");
    Start({Strip("SystemChatBox1", 10, TOP_RGB), Strip("SystemChatBox3", 10, BOTTOM_RGB)}, false);
    static_cast<void>(TakeMissingResources());
    Place(242, 100);
    const std::vector<u32> column = BackgroundColumn(100);
    EXPECT_EQ(column[5], CanvasColor(TOP_RGB));
    EXPECT_EQ(column[95], CanvasColor(BOTTOM_RGB));
    // The bottom strip covers rows 90 to 99, so neither end picture may spread into the 80 rows
    // between.
    for (i32 y = 10; y < 90; ++y)
    {
        EXPECT_NE(column[static_cast<std::size_t>(y)], CanvasColor(TOP_RGB)) << y;
        EXPECT_NE(column[static_cast<std::size_t>(y)], CanvasColor(BOTTOM_RGB)) << y;
    }
}

} // namespace
