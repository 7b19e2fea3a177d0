/*
 * Paints the wait window into pixel sections and reads single pixels back, to check its skin,
 * text, progress bar and timer. A dialog gets its skin from the ini path it is built with, or
 * later from a path posted to its window. Painting works without showing the window, but hiding
 * after a time, posted messages and the picture on the screen need the message loop, so those
 * tests pump it until the expected state is reached.
 */
#include "platform/frame/WaitDialog.h"

#include "host/Clock.h"
#include "host/Files.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "tests/platform/frame/FrameTestSupport.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/TestImageFiles.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Colours hold red in the lowest byte and blue in the third, so 0x0000FF is red. The four differ
// so that each corner of a stretched picture can be recognised.
constexpr u32 TOP_LEFT = 0x0000FF;
constexpr u32 TOP_RIGHT = 0x00FF00;
constexpr u32 BOTTOM_LEFT = 0xFF0000;
constexpr u32 BOTTOM_RIGHT = 0x00FFFF;
constexpr i32 BLOCK_WIDTH = 49;

[[nodiscard]] bool IsDark(u32 nColor)
{
    // All three channels must be below half, so a pure red, green or blue pixel does not count as
    // dark.
    return (nColor & 0xFF) < 0x80 && ((nColor >> 8) & 0xFF) < 0x80 && ((nColor >> 16) & 0xFF) < 0x80;
}

// Dark pixels of the section inside the rectangle.
[[nodiscard]] int CountDark(const host::PixelSection& section, const host::HostRect& rect)
{
    int nDark = 0;
    // The right and bottom edges lie outside the rectangle, so neighbouring rectangles share no
    // pixel and none is counted twice.
    for (i32 y = rect.top; y < rect.bottom; ++y)
    {
        for (i32 x = rect.left; x < rect.right; ++x)
            nDark += IsDark(SectionColor(section, x, y)) ? 1 : 0;
    }
    return nDark;
}

// The wait window on the test thread, which is also the thread that shows it; skins are written
// into the program folder.
class WaitDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(host::StartWindowSystem()); }

    std::string WriteSkin(const std::string& picture, const std::vector<u8>& bytes)
    {
        const std::string ini = m_folder.GetPath() + "/skins/skin.ini";
        EXPECT_TRUE(host::MakeFolders(m_folder.GetPath() + "/skins"));
        EXPECT_TRUE(host::WriteProfileString("BitmapResource", "CommDlgBK", picture, ini));
        // With no bytes the ini still names the picture but no file is written, which gives the
        // case of a missing picture.
        if (!bytes.empty())
        {
            EXPECT_TRUE(host::WriteWholeFile(m_folder.GetPath() + "/skins/" + picture, bytes));
        }
        return ini;
    }

    static u32 BlockColor(const host::PixelSection& section, u32 nBlock)
    {
        // One pixel stands for a block: block 3 is read 147 pixels right of the bar's left edge
        // and two below its top.
        return SectionColor(section,
                            CWaitDialog::INDICATOR_RECT.left + static_cast<i32>(nBlock) * BLOCK_WIDTH,
                            CWaitDialog::INDICATOR_RECT.top + 2);
    }

private:
    ProgramFolderScope m_folder;
};

TEST_F(WaitDialogTest, WithoutASkinPictureTheFaceIsPlainAndTheBarHasItsDefaultColours)
{
    CWaitDialog dialog("");
    host::PixelSection section;
    dialog.Paint(section);
    ASSERT_EQ(section.GetWidth(), 311);
    ASSERT_EQ(section.GetHeight(), 68);
    EXPECT_EQ(SectionColor(section, 0, 0), CWaitDialog::BUTTON_FACE_COLOR);
    // The last pixel of a window 311 wide and 68 high, so the plain face covers it to the far
    // corner.
    EXPECT_EQ(SectionColor(section, 310, 67), CWaitDialog::BUTTON_FACE_COLOR);
    EXPECT_EQ(CountDark(section, CWaitDialog::TEXT_RECT), 0);
    EXPECT_EQ(BlockColor(section, 3), CWaitDialog::DEFAULT_BAR_FOREGROUND);
    EXPECT_EQ(BlockColor(section, 0), 0x419473u);
}

TEST_F(WaitDialogTest, TheSkinPictureIsStretchedOverTheWindowAndTheBarTakesTheSkinColours)
{
    const std::vector<u32> corners = {TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT};
    // The same four pixels as a 24-bit and as an 8-bit bitmap must give the same window, although
    // the second finds its colours through a palette.
    for (const std::vector<u8>& bitmap : {test::MakeBmp24(2, 2, corners), test::MakeBmp8(2, 2, corners)})
    {
        const std::string ini = WriteSkin("Back.bmp", bitmap);
        ASSERT_TRUE(host::WriteProfileString("CommColors", "WaitBarfg", "0 0 255", ini));
        ASSERT_TRUE(host::WriteProfileString("CommColors", "WaitBarbg", "0 0 0", ini));
        CWaitDialog dialog(ini);
        host::PixelSection section;
        dialog.Paint(section);
        EXPECT_EQ(SectionColor(section, 0, 0), TOP_LEFT);
        // Two source columns share 311 pixels: 155 * 2 / 311 is 0 and 156 * 2 / 311 is 1, so the
        // colour changes between them. The rows change at 34, as 34 * 2 / 68 is 1.
        EXPECT_EQ(SectionColor(section, 155, 33), TOP_LEFT);
        EXPECT_EQ(SectionColor(section, 156, 0), TOP_RIGHT);
        EXPECT_EQ(SectionColor(section, 310, 33), TOP_RIGHT);
        EXPECT_EQ(SectionColor(section, 0, 34), BOTTOM_LEFT);
        EXPECT_EQ(SectionColor(section, 310, 67), BOTTOM_RIGHT);
        // The ini gives red, green and blue in that order, so "0 0 255" becomes 0xFF0000.
        EXPECT_EQ(BlockColor(section, 3), 0xFF0000u);
        // Block 2 lies two thirds of the way from the black background to the foreground: 255 * 2
        // / 3 = 170, which is 0xAA.
        EXPECT_EQ(BlockColor(section, 2), 0xAA0000u);
    }
}

TEST_F(WaitDialogTest, APictureThatCannotBeLoadedLeavesThePlainFace)
{
    struct Case
    {
        const char* pszName;
        std::vector<u8> bytes;
    };
    std::vector<u8> cut = test::MakeBmp24(4, 4, std::vector<u32>(16, TOP_LEFT));
    // A 24-bit picture of 4 by 4 needs 48 bytes of pixels after 54 bytes of headers. Cut to 60, it
    // keeps valid headers but only two pixels.
    cut.resize(60);
    const Case CASES[] = {
        {"", {}},
        {"missing.bmp", {}},
        {"broken.bmp", {'B', 'M', 1, 2, 3}},
        {"cut.bmp", cut},
    };
    for (const Case& test : CASES)
    {
        // Each round rewrites the ini entry before the dialog is built, so the dialog meets this
        // case's picture and not the one before.
        CWaitDialog dialog(WriteSkin(test.pszName, test.bytes));
        host::PixelSection section;
        dialog.Paint(section);
        EXPECT_EQ(SectionColor(section, 0, 0), CWaitDialog::BUTTON_FACE_COLOR) << test.pszName;
    }
}

TEST_F(WaitDialogTest, TheTextStaysInItsBoxAndIsOnTheScreenWhileShown)
{
    CWaitDialog dialog("");
    const std::string text = "正在连接游戏服务器......这是一段很长的文字，要换行好几次才能写完，"
                             "多出来的部分不能画到进度条上面去。";
    // Zero seconds sets no time limit, so the window stays until it is hidden below.
    dialog.ShowWaitWindow(text, 0);
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(dialog.GetText(), text);
    host::PixelSection section;
    dialog.Paint(section);
    EXPECT_GT(CountDark(section, CWaitDialog::TEXT_RECT), 100);
    // This and the next three checks cover the strips above, below, left and right of the text
    // box, down to the top of the bar; text that ran out of its box would leave dark pixels there.
    EXPECT_EQ(CountDark(section, {0, 0, 311, CWaitDialog::TEXT_RECT.top}), 0);
    EXPECT_EQ(CountDark(section, {0, CWaitDialog::TEXT_RECT.bottom, 311, CWaitDialog::INDICATOR_RECT.top}),
              0);
    EXPECT_EQ(CountDark(section, {0, 0, CWaitDialog::TEXT_RECT.left, CWaitDialog::INDICATOR_RECT.top}), 0);
    EXPECT_EQ(CountDark(section, {CWaitDialog::TEXT_RECT.right, 0, 311, CWaitDialog::INDICATOR_RECT.top}), 0);

    // The screen shows what was painted, and nothing once the window is hidden.
    host::PixelSection presented;
    // The picture reaches the screen some time after the call, so the loop is pumped until it can
    // be read.
    EXPECT_TRUE(PumpUntil([&] { return dialog.GetOverlay().ReadPresented(presented); }));
    EXPECT_EQ(CountDark(presented, CWaitDialog::TEXT_RECT), CountDark(section, CWaitDialog::TEXT_RECT));
    EXPECT_TRUE(dialog.GetIndicator().IsRunning());
    dialog.HideWaitWindow();
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.GetIndicator().IsRunning());
    EXPECT_TRUE(PumpUntil([&] { return !dialog.GetOverlay().ReadPresented(presented); }));
}

TEST_F(WaitDialogTest, ATextWithSecondsHidesItselfAndOneWithoutKeepsTheRunningTimer)
{
    CWaitDialog dialog("");
    // Taken before the first text is shown, so the measured time cannot come out shorter than the
    // timer's second.
    const u32 nStart = host::GetTickCount32();
    dialog.ShowWaitWindow("一秒", 1);
    // The second text replaces the first but leaves its timer alone: the window still hides after
    // the first text's second, with the new text in it.
    dialog.ShowWaitWindow("没有秒数", 0);
    EXPECT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }));
    EXPECT_GE(host::GetTickCount32() - nStart, 1000u);
    EXPECT_EQ(dialog.GetText(), "没有秒数");
}

TEST_F(WaitDialogTest, ASkinPathPostedToTheWindowIsLoadedAndFreed)
{
    const std::string ini = WriteSkin("", {});
    ASSERT_TRUE(host::WriteProfileString("CommColors", "WaitBarfg", "255 255 255", ini));
    // Built without a skin, so the white bar colour can come only from the path posted later.
    CWaitDialog dialog("");
    // The path is copied with its terminator into an array of its own, because the message is
    // handled later and carries just the pointer.
    auto pPath = std::make_unique<char[]>(ini.size() + 1);
    std::memcpy(pPath.get(), ini.c_str(), ini.size() + 1);
    // The message takes the array over, and its callback frees it with delete[] to match the array
    // allocation. The pointer is released only once posting has succeeded, so that the array is
    // not freed twice.
    ASSERT_TRUE(host::PostMessage(
        dialog.GetHandle(), host::WM_WAITDLG_LOAD_SKIN, reinterpret_cast<std::uintptr_t>(pPath.get()), 0,
        [](const host::Message& message) { delete[] reinterpret_cast<char*>(message.wParam); }));
    (void)pPath.release();
    // The colour changes when the loop handles the message, not when it is posted.
    EXPECT_TRUE(PumpUntil([&] { return dialog.GetIndicator().GetForeground() == 0xFFFFFF; }));
}

} // namespace
