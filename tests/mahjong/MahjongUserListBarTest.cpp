/*
 * Compares the header a plain user list bar draws with the one the mahjong bar draws. One template
 * builds both with equal columns and size, so differences come from the class. Title areas are
 * compared by summed pixel colour, and spots away from the titles must match exactly.
 */
#include "mahjong/MahjongUserListBar.h"

#include "engine/objects/TextPrimitive.h"
#include "frame_ui/panel/UserListRecords.h"
#include "tests/support/stage/StageFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

class MahjongUserListBarTest : public StageFixture
{
protected:
    template <class Bar>
    Bar& MakeBar(i32 nTop)
    {
        auto* pBar = AddScreen(std::make_unique<Bar>());
        for (const UserListColumn& column : {UserListColumn{USERLIST_COLUMN_NAME, 138, "用户名", {}},
                                             UserListColumn{USERLIST_COLUMN_SCORE, 60, "积分", {}}})
            static_cast<void>(pBar->AddColumn(column));
        pBar->SetSize(282, 120);
        // 141 and 60 are half of the 282 by 120 size, so the corner lands at 100, nTop. Tops of 50
        // and 250 keep the two bars from overlapping.
        pBar->MoveTo(100 + 141, nTop + 60);
        pBar->Build();
        pBar->Show();
        pBar->Layout();
        return *pBar;
    }

    // How dark the header is where a title stands: the sum of the three colour channels.
    [[nodiscard]] static u64 Brightness(const engine::TextPrimitive& header, i32 nLeft, i32 nRight)
    {
        u64 nSum = 0;
        for (i32 y = 3; y < 17; ++y)
        {
            for (i32 x = nLeft; x < nRight; ++x)
            {
                const u32 n = header.GetPixelColor(x, y);
                // The top byte is left out; a lower sum means darker, bolder text.
                nSum += (n & 0xFF) + ((n >> 8) & 0xFF) + ((n >> 16) & 0xFF);
            }
        }
        return nSum;
    }
};

TEST_F(MahjongUserListBarTest, TheTitlesAreBoldAndTheRestOfTheHeaderIsTheFramesOwn)
{
    StartScreen();
    const CUserListBar& plain = MakeBar<CUserListBar>(50);
    const CMahjongUserListBar& bold = MakeBar<CMahjongUserListBar>(250);
    const engine::TextPrimitive& plainHeader = *plain.GetHeader();
    const engine::TextPrimitive& boldHeader = *bold.GetHeader();
    // Each title darker at weight 600 than at 400.
    EXPECT_LT(Brightness(boldHeader, 3, 60), Brightness(plainHeader, 3, 60));
    // The second title begins after the first column's 138 pixels, hence the offset.
    EXPECT_LT(Brightness(boldHeader, 138 + 4, 138 + 40), Brightness(plainHeader, 138 + 4, 138 + 40));
    // Away from the titles the two headers are alike: the picture and the divider.
    for (i32 x : {80, 120, 138, 139, 250})
        EXPECT_EQ(boldHeader.GetPixelColor(x, 10), plainHeader.GetPixelColor(x, 10)) << x;
}

} // namespace
