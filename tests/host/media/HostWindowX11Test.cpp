#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace host
{
namespace
{

// The size-hint flags of the X11 window manager's hints: a least size, a largest size.
constexpr u32 HINT_MIN_SIZE = 16;
constexpr u32 HINT_MAX_SIZE = 32;
// The words of the hints: flags, four of the old place and size, the least and largest sizes.
constexpr std::size_t HINT_MIN_WIDTH = 5;
constexpr std::size_t HINT_MIN_HEIGHT = 6;

std::string Utf8Of(const char8_t* pText)
{
    return reinterpret_cast<const char*>(pText);
}

// The window as the window manager and other X11 tools see it, on the suites' Xvfb.
class HostWindowX11Test : public ::testing::Test
{
protected:
    std::unique_ptr<HostWindow> Open(bool bResizable, const HostRect& place = {0, 0, 1600, 1000})
    {
        WindowParams params;
        params.title = "四川麻将"; // GBK in this build
        params.x = place.left;
        params.y = place.top;
        params.width = place.right - place.left;
        params.height = place.bottom - place.top;
        params.resizable = bResizable;
        std::unique_ptr<HostWindow> pWindow =
            HostWindow::Create(params, [](u32, std::uintptr_t, std::intptr_t) { return 0; });
        if (pWindow != nullptr && pWindow->GetX11WindowId() == 0)
            return nullptr;
        return pWindow;
    }
};

TEST_F(HostWindowX11Test, EveryNameOfTheWindowIsItsTitleInUtf8)
{
    std::unique_ptr<HostWindow> pWindow = Open(true);
    if (pWindow == nullptr)
        GTEST_SKIP() << "no X11 display";
    for (const char* pszName : {"WM_NAME", "_NET_WM_NAME", "WM_ICON_NAME"})
    {
        const X11Property name = pWindow->GetX11Property(pszName);
        EXPECT_EQ(name.type, "UTF8_STRING") << pszName;
        EXPECT_EQ(name.bytes, Utf8Of(u8"四川麻将")) << pszName;
    }
    // A match names the window after its room.
    pWindow->SetTitle("比赛房");
    EXPECT_EQ(pWindow->GetX11Property("WM_NAME").bytes, Utf8Of(u8"比赛房"));
    EXPECT_EQ(pWindow->GetX11Property("_NET_WM_NAME").bytes, Utf8Of(u8"比赛房"));
}

TEST_F(HostWindowX11Test, AResizableWindowHintsItsLeastSizeOnly)
{
    std::unique_ptr<HostWindow> pWindow = Open(true);
    if (pWindow == nullptr)
        GTEST_SKIP() << "no X11 display";
    pWindow->SetMinimumSize(1050, 600);
    pWindow->SetClientSize(1600, 1000);
    const X11Property hints = pWindow->GetX11Property("WM_NORMAL_HINTS");
    ASSERT_GT(hints.words.size(), HINT_MIN_HEIGHT);
    EXPECT_NE(hints.words[0] & HINT_MIN_SIZE, 0u);
    EXPECT_EQ(hints.words[0] & HINT_MAX_SIZE, 0u) << "no largest size: the window fills any work area";
    EXPECT_EQ(hints.words[HINT_MIN_WIDTH], 1050u);
    EXPECT_EQ(hints.words[HINT_MIN_HEIGHT], 600u);

    // A window of fixed size keeps it: least and largest are its size.
    std::unique_ptr<HostWindow> pFixed = Open(false);
    ASSERT_NE(pFixed, nullptr);
    EXPECT_NE(pFixed->GetX11Property("WM_NORMAL_HINTS").words[0] & HINT_MAX_SIZE, 0u);
}

// A section of the size with every pixel's colour from its place: blue x, green y, red the seed.
PixelSection Pattern(i32 nWidth, i32 nHeight, u8 nSeed)
{
    PixelSection section(nWidth, nHeight);
    for (i32 y = 0; y < nHeight; ++y)
    {
        for (i32 x = 0; x < nWidth; ++x)
        {
            u8* pPixel = section.GetPixels() + (static_cast<std::size_t>(y) * nWidth + x) * 4;
            pPixel[0] = static_cast<u8>(x * 7);
            pPixel[1] = static_cast<u8>(y * 5);
            pPixel[2] = nSeed;
        }
    }
    return section;
}

// The pixels of the window that differ from the section where it lies and from black around it,
// colours only (the screen keeps no fourth byte); -1 when the server's picture cannot be read.
i64 PixelsOtherThan(const HostWindow& window, const PixelSection& section)
{
    PixelSection shown;
    if (!window.ReadX11Pixels(shown))
        return -1;
    i64 nOther = 0;
    for (i32 y = 0; y < shown.GetHeight(); ++y)
    {
        for (i32 x = 0; x < shown.GetWidth(); ++x)
        {
            const u8* pShown = shown.GetPixels() + (static_cast<std::size_t>(y) * shown.GetWidth() + x) * 4;
            const bool bInside = x < section.GetWidth() && y < section.GetHeight();
            const u8 black[4] = {};
            const u8* pWanted =
                bInside ? section.GetPixels() + (static_cast<std::size_t>(y) * section.GetWidth() + x) * 4
                        : black;
            nOther += pShown[0] != pWanted[0] || pShown[1] != pWanted[1] || pShown[2] != pWanted[2] ? 1 : 0;
        }
    }
    return nOther;
}

// The server draws each frame from the buffer it shares with the program: a whole frame with
// black round a smaller section, then only a changed rectangle, then after the window grew a
// buffer of the new size, whole again; what the program reads back is what it presented. The
// window keeps to a corner of the suites' screen, in front: the server keeps no picture of what
// another suite's window covers.
TEST_F(HostWindowX11Test, TheServerShowsEveryFramePresented)
{
    std::unique_ptr<HostWindow> pWindow = Open(true, {900, 740, 1220, 940});
    if (pWindow == nullptr)
        GTEST_SKIP() << "no X11 display";
    pWindow->BringToFront();
    static_cast<void>(PumpMessages());
    PixelSection section = Pattern(300, 180, 0x40);
    pWindow->Present(section);
    EXPECT_EQ(PixelsOtherThan(*pWindow, section), 0);

    const PixelSection changed = Pattern(300, 180, 0xC0);
    const HostRect rect{20, 30, 140, 90};
    ASSERT_TRUE(
        section.SetBitsInRect(changed.GetPixels(), static_cast<u32>(changed.GetByteSize()), 32, rect));
    // What lies outside the rectangle the server is not sent: the buffer keeps it.
    pWindow->Present(section);
    EXPECT_EQ(PixelsOtherThan(*pWindow, section), 0);
    PixelSection back;
    ASSERT_TRUE(pWindow->ReadPresented(back));
    EXPECT_EQ(std::vector<u8>(back.GetPixels(), back.GetPixels() + back.GetByteSize()),
              std::vector<u8>(section.GetPixels(), section.GetPixels() + section.GetByteSize()));

    pWindow->SetClientSize(360, 260);
    static_cast<void>(PumpMessages());
    pWindow->Present(section);
    EXPECT_EQ(PixelsOtherThan(*pWindow, section), 0);
    EXPECT_EQ(pWindow->GetClientRect().right, 360);
}

} // namespace
} // namespace host
