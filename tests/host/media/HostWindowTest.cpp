/*
 * Drives a real host window with injected input and presented pixels, and checks the Win32-style
 * messages and pictures that come out. The fixture's handler records each message, injected input
 * arrives when PumpMessages runs, and Take picks out one kind for the test to judge. Other tests
 * present sections and read them back, or check when tasks given to the window run. The rest cover
 * text conversion, the clipboard, pixel memory and the screen size, some of them without a window.
 */
#include "host/media/HostWindow.h"

#include "host/GbkEncode.h"
#include "host/media/Clipboard.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "host/media/VirtualKeys.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace host
{
namespace
{

// Literals are GBK in this build; the window system speaks UTF-8.
std::string Utf8(const char8_t* pText)
{
    // The bytes are passed on as they are. Only the pointer type changes, because a u8 literal is
    // made of char8_t.
    return reinterpret_cast<const char*>(pText);
}

// One message as the window's handler received it, kept in order of arrival.
struct Seen
{
    u32 message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

class HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WindowParams params;
        params.title = "测试";
        params.width = 64;
        params.height = 48;
        // Without this class style a second press would come as a plain button-down message, not
        // as WM_LBUTTONDBLCLK.
        params.classStyle = WINDOW_CLASS_DBLCLKS;
        m_pWindow = HostWindow::Create(params,
                                       [this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
                                       {
                                           m_seen.push_back({message, wParam, lParam});
                                           return 0;
                                       });
        ASSERT_NE(m_pWindow, nullptr);
        // Creating the window brings messages of its own. They are pumped and dropped here, so a
        // test that counts messages sees only what it caused.
        PumpMessages();
        m_seen.clear();
    }

    // Returns copies and leaves the record as it is, so the same kind can be asked for several
    // times in a test.
    std::vector<Seen> Take(u32 message)
    {
        std::vector<Seen> out;
        for (const Seen& seen : m_seen)
        {
            if (seen.message == message)
                out.push_back(seen);
        }
        return out;
    }

    std::vector<Seen> m_seen; // outlives the window, which reports its end
    std::unique_ptr<HostWindow> m_pWindow;
};

TEST_F(HostWindowTest, MouseEventsBecomeMessagesWithClientPoints)
{
    InjectMouseMove(*m_pWindow, 10, 20);
    InjectMouseButton(*m_pWindow, MouseButton::Left, true, 10, 20);
    InjectMouseButton(*m_pWindow, MouseButton::Left, false, 10, 20);
    // The last argument is the click count: 2 makes this press a double click.
    InjectMouseButton(*m_pWindow, MouseButton::Left, true, 10, 20, 2);
    InjectMouseButton(*m_pWindow, MouseButton::Right, true, 11, 21);
    InjectWheel(*m_pWindow, -1);
    PumpMessages();

    const auto moves = Take(WM_MOUSEMOVE);
    // The number of moves is left open and only the last is checked, since more than one may
    // arrive.
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(PointParamX(moves.back().lParam), 10);
    EXPECT_EQ(PointParamY(moves.back().lParam), 20);
    EXPECT_FALSE(Take(WM_SETCURSOR).empty());
    // There were two left presses but one button-down: the second came as the double click counted
    // below.
    ASSERT_EQ(Take(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Take(WM_LBUTTONDOWN)[0].wParam & MK_LBUTTON, MK_LBUTTON);
    EXPECT_EQ(Take(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Take(WM_LBUTTONDBLCLK).size(), 1u);
    ASSERT_EQ(Take(WM_RBUTTONDOWN).size(), 1u);
    EXPECT_EQ(PointParamX(Take(WM_RBUTTONDOWN)[0].lParam), 11);
    ASSERT_EQ(Take(WM_MOUSEWHEEL).size(), 1u);
    // The wheel's turn is the signed high word of wParam. One notch back is -120, stored as
    // 0xFF88, so without the cast to i16 it would read as 65416.
    EXPECT_EQ(static_cast<i16>(Take(WM_MOUSEWHEEL)[0].wParam >> 16), -WHEEL_DELTA);
}

TEST_F(HostWindowTest, KeysGiveVirtualKeysAndTextGivesGbkBytesLeadFirst)
{
    InjectKey(*m_pWindow, "Return", true);
    InjectKey(*m_pWindow, "Return", false);
    InjectKey(*m_pWindow, "A", true);
    InjectText(*m_pWindow, Utf8(u8"a中"));
    PumpMessages();

    const auto downs = Take(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, VK_RETURN);
    EXPECT_EQ(downs[0].lParam & 0xFFFF, 1); // repeat count
    EXPECT_EQ(downs[1].wParam, static_cast<std::uintptr_t>('A'));
    const auto ups = Take(WM_KEYUP);
    ASSERT_EQ(ups.size(), 1u);
    // Bit 31 of lParam is set when a key goes up. The cast to u32 keeps the test on the low 32
    // bits, where the sign plays no part.
    EXPECT_NE(static_cast<u32>(ups[0].lParam) & 0x80000000u, 0u);
    std::vector<std::uintptr_t> chars;
    for (const Seen& seen : Take(WM_CHAR))
        chars.push_back(seen.wParam);
    // Return gives its character 13 from the key alone. The A key gives none: the 'a' comes from
    // the injected text, and 中 follows as two messages, one for each GBK byte.
    EXPECT_EQ(chars, (std::vector<std::uintptr_t>{13, 'a', 0xD6, 0xD0}));
}

TEST_F(HostWindowTest, HeldModifiersAreKnownUntilTheirKeyGoesUp)
{
    // Held keys are asked for without a window, so the test checks that Ctrl starts up and
    // releases what it pressed.
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    InjectKey(*m_pWindow, "Left Ctrl", true);
    InjectKey(*m_pWindow, "Right Shift", true);
    PumpMessages();
    // The left Ctrl and the right Shift both answer to the general key codes, which do not tell
    // the sides apart.
    EXPECT_TRUE(IsKeyDown(VK_CONTROL));
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    EXPECT_FALSE(IsKeyDown(VK_MENU));
    InjectKey(*m_pWindow, "Left Ctrl", false);
    InjectKey(*m_pWindow, "Right Shift", false);
    PumpMessages();
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    ASSERT_EQ(Take(WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(Take(WM_KEYDOWN)[0].wParam, VK_CONTROL);
}

TEST_F(HostWindowTest, PresentedSectionReadsBackAndSavesAsPng)
{
    // The section has the window's client size. Its pixels are four bytes each, blue first, so
    // index 2 is the red of the first pixel.
    PixelSection section(64, 48);
    section.GetPixels()[0] = 0x40;
    section.GetPixels()[1] = 0x80;
    section.GetPixels()[2] = 0xFF;
    m_pWindow->Present(section);
    PixelSection back;
    ASSERT_TRUE(m_pWindow->ReadPresented(back));
    EXPECT_EQ(back.GetWidth(), 64);
    EXPECT_EQ(back.GetPixels()[2], 0xFF);
    ScratchFolder folder;
    EXPECT_TRUE(section.SavePng(folder.GetPath() + "/shot.png"));

    // A 16-bit word 0xFC08 is (B 0x40, G 0x80, R 0xF8) once widened.
    PixelSection small(1, 1);
    const u8 word[2] = {0x08, 0xFC};
    // The bytes are given low first. Red is the top five bits, 31 * 8 = 0xF8; green the middle
    // six, 32 * 4 = 0x80; blue the low five, 8 * 8 = 0x40. The low bits are filled with zeros, so
    // full red stays 0xF8 and does not become 0xFF.
    ASSERT_TRUE(small.SetBits(word, 2, 16));
    EXPECT_EQ(small.GetPixels()[0], 0x40);
    EXPECT_EQ(small.GetPixels()[1], 0x80);
    EXPECT_EQ(small.GetPixels()[2], 0xF8);
    // A depth of 8 bits is refused, not guessed at.
    EXPECT_FALSE(small.SetBits(word, 2, 8));
}

// What need not be there for a frame waits for it: a task runs in the loop's round after the next
// Present, once, whether frames were shown before it was given or not.
TEST_F(HostWindowTest, TasksAfterTheNextFrameRunInTheRoundAfterItOnce)
{
    std::vector<int> ran;
    m_pWindow->RunAfterNextFrame([&] { ran.push_back(1); });
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    EXPECT_TRUE(ran.empty()) << "no frame yet";

    PixelSection section(64, 48);
    m_pWindow->Present(section);
    EXPECT_TRUE(ran.empty()) << "not inside the frame";
    PumpMessages();
    EXPECT_EQ(ran, std::vector<int>{1});
    // A second frame must not run the first task again.
    m_pWindow->Present(section);
    PumpMessages();
    EXPECT_EQ(ran, std::vector<int>{1});

    // Given after frames were shown, a task still waits for the next one; one it gives waits for
    // the frame after that.
    m_pWindow->RunAfterNextFrame(
        [&]
        {
            ran.push_back(2);
            m_pWindow->RunAfterNextFrame([&] { ran.push_back(3); });
        });
    PumpMessages();
    EXPECT_EQ(ran, std::vector<int>{1});
    // Task 2 runs in the first round after this frame and gives task 3. The second round shows
    // that task 3 does not slip in on the same frame.
    m_pWindow->Present(section);
    PumpMessages();
    PumpMessages();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    m_pWindow->Present(section);
    PumpMessages();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

// Small, large and screen-size blocks all come zeroed.
TEST(PixelMemoryTest, BlocksOfAnySizeComeZeroed)
{
    // The sizes are 16 bytes, 3 MiB, and 8 MiB plus 12, the last being no round number of pages.
    for (const std::size_t nBytes : {std::size_t{16}, std::size_t{3} << 20, (std::size_t{8} << 20) + 12})
    {
        const PixelMemory pPixels = AllocatePixels(nBytes);
        ASSERT_NE(pPixels, nullptr);
        // Counting the bytes that are set gives one failure with a total, not millions of them.
        std::size_t nSet = 0;
        for (std::size_t i = 0; i < nBytes; ++i)
            nSet += pPixels[i] != 0 ? 1 : 0;
        EXPECT_EQ(nSet, 0u) << nBytes;
    }
}

TEST_F(HostWindowTest, PresentSendsWhatChangedAndShowsWhatAWholePresentShows)
{
    // Compares every byte of what the window shows, the fourth of each pixel included, with the
    // whole section. An area that was changed but not sent would therefore be found.
    const auto shows = [this](const PixelSection& expected)
    {
        PixelSection back;
        const std::vector<u8> want(expected.GetPixels(), expected.GetPixels() + expected.GetByteSize());
        return m_pWindow->ReadPresented(back) &&
               std::vector<u8>(back.GetPixels(), back.GetPixels() + back.GetByteSize()) == want;
    };
    const auto packed = [](u8 value) { return std::vector<u8>(8 * 6 * 4, value); };
    PixelSection first(8, 6);
    PixelSection second(8, 6);
    ASSERT_TRUE(first.SetBits(packed(0x11).data(), 8 * 6 * 4, 32));
    ASSERT_TRUE(second.SetBits(packed(0x22).data(), 8 * 6 * 4, 32));
    m_pWindow->Present(first);
    EXPECT_TRUE(shows(first));
    EXPECT_TRUE(first.TakeChangedArea().IsEmpty()); // the present took it

    // Two areas changed: the section keeps the rectangle holding both.
    ASSERT_TRUE(first.SetBitsInRect(packed(0x33).data(), 8 * 6 * 4, 32, {1, 1, 3, 2}));
    // This rectangle reaches past the 8 x 6 section, to 12 and 9, and the call must still succeed.
    ASSERT_TRUE(first.SetBitsInRect(packed(0x44).data(), 8 * 6 * 4, 32, {5, 3, 12, 9}));
    m_pWindow->Present(first);
    EXPECT_TRUE(shows(first));

    // Another section is sent whole, and so is the first one when it comes back.
    m_pWindow->Present(second);
    EXPECT_TRUE(shows(second));
    // Only one pixel changes while the window shows the other section. Sending just that pixel
    // would leave 0x22 everywhere else.
    ASSERT_TRUE(first.SetBitsInRect(packed(0x55).data(), 8 * 6 * 4, 32, {0, 0, 1, 1}));
    m_pWindow->Present(first);
    EXPECT_TRUE(shows(first));

    // Writing through the pixels changes all of the section.
    first.GetPixels()[4 * 47] = 0x66;
    m_pWindow->Present(first);
    EXPECT_TRUE(shows(first));
}

TEST_F(HostWindowTest, InvalidationPostsOnePaintAndSizeChangesReport)
{
    PumpMessages();
    m_pWindow->Validate(); // a first exposure may have asked for a paint already
    m_seen.clear();
    m_pWindow->Invalidate({0, 0, 10, 10});
    m_pWindow->Invalidate({5, 5, 20, 30});
    PumpMessages();
    // Both invalidations came before the pump, so they share one paint message. The invalid
    // rectangle grows to hold both, which puts its right edge at 20.
    EXPECT_EQ(Take(WM_PAINT).size(), 1u);
    EXPECT_EQ(m_pWindow->GetInvalidRect().right, 20);
    m_pWindow->Validate();
    m_pWindow->SetClientSize(80, 60);
    // No pump is needed here: the size message has arrived by the time SetClientSize returns.
    const auto sizes = Take(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(PointParamX(sizes.back().lParam), 80);
    m_pWindow->SetCapture();
    EXPECT_TRUE(m_pWindow->HasCapture());
    m_pWindow->ReleaseCapture();
    EXPECT_FALSE(m_pWindow->HasCapture());
}

TEST(GbkEncodeTest, Utf8BecomesGbkAndUnknownCharactersAreDropped)
{
    EXPECT_EQ(Utf8ToGbk("ab"), "ab");
    EXPECT_EQ(Utf8ToGbk(Utf8(u8"唱歌")), "唱歌");
    EXPECT_EQ(Utf8ToGbk("x\xF0\x9F\x98\x80y"), "xy"); // no GBK code for an emoji
    EXPECT_EQ(Utf8ToGbk("\xE4\xB8"), "");             // cut short
}

TEST(ClipboardTest, TextRoundTripsAsGbk)
{
    ASSERT_TRUE(StartWindowSystem());
    // Two double-byte GBK characters and some ASCII, written as escapes, so the bytes do not
    // depend on the encoding of this file.
    ASSERT_TRUE(SetClipboardText("\xB3\xAA\xB8\xE8 ok"));
    EXPECT_EQ(GetClipboardText(), "\xB3\xAA\xB8\xE8 ok");
}

TEST_F(HostWindowTest, ScreenSizeSetByATestIsAnsweredUntilCleared)
{
    const ScreenMetrics own = GetScreenMetrics();
    SetScreenMetrics({1024, 768});
    const ScreenMetrics set = GetScreenMetrics();
    EXPECT_EQ(set.nWidth, 1024);
    EXPECT_EQ(set.nHeight, 768);
    // Only width and height are replaced. The caption height is still the screen's own.
    EXPECT_EQ(set.nCaptionHeight, own.nCaptionHeight);
    // Zeros take the override away. Without this the set size would stay for the tests that run
    // later in the same process.
    SetScreenMetrics({0, 0});
    EXPECT_EQ(GetScreenMetrics().nWidth, own.nWidth);
    EXPECT_EQ(GetScreenMetrics().nHeight, own.nHeight);
}

} // namespace
} // namespace host
