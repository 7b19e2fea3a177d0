/*
 * Checks that frames handed to an overlay, also from another thread, appear once the UI thread
 * gets to them. Show and Hide change IsShown at once, while ReadPresented follows after the UI
 * thread has run. Each frame carries its own blue value, which tells the tests which one is
 * displayed.
 */
#include "host/media/OverlayWindow.h"

#include "host/BlockedWait.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "host/media/PixelSection.h"
#include "tests/support/SleepWatch.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace host
{
namespace
{

PixelSection MakeFrame(i32 nWidth, i32 nHeight, u8 nBlue)
{
    PixelSection frame(nWidth, nHeight);
    u8* pPixels = frame.GetPixels();
    for (u32 i = 0; i < frame.GetByteSize(); i += 4)
    {
        pPixels[i] = nBlue;
        pPixels[i + 1] = 0x20;
        pPixels[i + 2] = 0x30;
        pPixels[i + 3] = 0xFF;
    }
    return frame;
}

// The first byte of what the screen shows, or -1 while it shows nothing.
int PresentedBlue(const OverlayWindow& overlay)
{
    PixelSection presented;
    return overlay.ReadPresented(presented) ? presented.GetPixels()[0] : -1;
}

class OverlayWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartWindowSystem()); }
};

TEST_F(OverlayWindowTest, TheUiThreadShowsTheNewestFrameAnotherThreadPublished)
{
    auto pOverlay = std::make_unique<OverlayWindow>();
    std::thread owner(
        [&]
        {
            pOverlay->Show(MakeFrame(40, 20, 1));
            pOverlay->Show(MakeFrame(50, 30, 2));
        });
    // Joining first makes sure both frames are published before the pump, so the 50 by 30 one must
    // be what it leaves on show.
    owner.join();
    EXPECT_TRUE(pOverlay->IsShown());
    EXPECT_EQ(PresentedBlue(*pOverlay), -1);

    (void)PumpMessages();
    PixelSection presented;
    ASSERT_TRUE(pOverlay->ReadPresented(presented));
    EXPECT_EQ(presented.GetWidth(), 50);
    EXPECT_EQ(presented.GetHeight(), 30);
    EXPECT_EQ(presented.GetPixels()[0], 2);

    pOverlay->Hide();
    EXPECT_FALSE(pOverlay->IsShown());
    (void)PumpMessages();
    EXPECT_EQ(PresentedBlue(*pOverlay), -1);

    pOverlay->Show(MakeFrame(50, 30, 3));
    // Destroys the overlay with frame 3 not yet pumped, so the last pump runs with its target
    // already gone.
    pOverlay.reset();
    (void)PumpMessages();
}

TEST_F(OverlayWindowTest, AFramePublishedWhileTheUiThreadSleepsIsShownBeforeTheSleepEnds)
{
    OverlayWindow overlay;
    // Before the sleep the blue value reads -1, so a 7 can only come from the frame published
    // during it.
    EXPECT_TRUE(SeenDuringSleep(
        1000, [&] { overlay.Show(MakeFrame(30, 10, 7)); }, [&] { return PresentedBlue(overlay) == 7; }));
}

} // namespace
} // namespace host
