#include "host/media/HostWindow.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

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
    std::unique_ptr<HostWindow> Open(bool bResizable)
    {
        WindowParams params;
        params.title = "四川麻将"; // GBK in this build
        params.width = 1600;
        params.height = 1000;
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

} // namespace
} // namespace host
