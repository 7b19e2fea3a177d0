/*
 * Runs a text button in the fixture's window and checks what it draws and what it sends. SetUp
 * leaves a shown, enabled button with the mouse's effects still to come; each test then moves the
 * mouse, clicks or calls setters, and reads the result back from the button's own canvas. Clicks
 * are counted in a recorder object that the button's click event is addressed to. Tests that
 * compare the caption's colour must first call FindTextPixel in the normal look, since ReadLook
 * samples the pixel found there.
 */
#include "engine/objects/widgets/TextButton.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace engine::test
{
namespace
{

constexpr u32 CMD_CLICKED = 80000001;
// An 80 x 30 button centred at (160, 120): it covers 120..199 x 105..134.
constexpr i32 CX = 160;
constexpr i32 CY = 120;
constexpr i32 WIDTH = 80;
constexpr i32 HEIGHT = 30;
constexpr i32 IN_X = 190;
constexpr i32 IN_Y = 130;
constexpr i32 OUT_X = 20;
constexpr i32 OUT_Y = 20;
// Engine colours, 0x00BBGGRR.
constexpr u32 BACK = 0x808080;
constexpr u32 BORDER = 0x203040;
// The complement of BORDER in each channel: 0xFF - 0x20 = 0xDF, 0xFF - 0x30 = 0xCF, 0xFF - 0x40 =
// 0xBF.
constexpr u32 INVERSE = 0xDFCFBF;
constexpr u32 TEXT_WHITE = 0xFFFFFF;

// The canvas pixels (0x00BBGGRR) at the border, inside it and on a pixel of the caption.
struct LookPixels
{
    u32 border;
    u32 inside;
    u32 text;

    friend bool operator==(const LookPixels&, const LookPixels&) = default;
};

// GoogleTest finds this by its name and signature and prints both looks in hex when a comparison
// fails.
void PrintTo(const LookPixels& look, std::ostream* pOut)
{
    *pOut << std::hex << "{border " << look.border << ", inside " << look.inside << ", text " << look.text
          << "}";
}

class TextButtonTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The owner comes first because its id goes into the click event handed to Create below.
        m_pOwner = Add(std::make_unique<OwnerRecorder>());
        m_pButton = Add(std::make_unique<TextButton>());
        const EngineEvent click = MakeEngineEvent(m_pOwner->GetId(), CMD_CLICKED);
        m_pCanvas = m_pButton->Create("Go", WIDTH, HEIGHT, 14, BACK, BORDER, &click);
        ASSERT_NE(m_pCanvas, nullptr);
        m_pButton->SetTextColor(TEXT_WHITE);
        m_pButton->MoveTo(CX, CY);
        m_pButton->Show();
        m_pButton->Invalidate();
        Pass();
    }

    LookPixels ReadLook()
    {
        // Canvas coordinates, not window ones: (0, 0) lies on the border and (2, 2) is past it.
        // The third read needs the position that FindTextPixel stored; until then it is (-1, -1).
        return {m_pCanvas->GetPixelColor(0, 0), m_pCanvas->GetPixelColor(2, 2),
                m_pCanvas->GetPixelColor(m_textX, m_textY)};
    }
    // The brightest caption pixel of the normal look (the glyphs are smoothed at this size).
    void FindTextPixel()
    {
        // The search starts from the back's own level, 0x80, and takes strictly brighter pixels,
        // so plain background never counts as caption and the first of equally bright pixels wins.
        // The loops leave out the outermost ring, which keeps the border from being picked.
        u32 nBest = BACK & 0xFF;
        for (i32 y = 1; y < HEIGHT - 1; ++y)
        {
            for (i32 x = 1; x < WIDTH - 1; ++x)
            {
                const u32 nRed = m_pCanvas->GetPixelColor(x, y) & 0xFF;
                if (nRed > nBest)
                {
                    nBest = nRed;
                    m_textX = x;
                    m_textY = y;
                }
            }
        }
        ASSERT_GE(m_textX, 0) << "no caption drawn";
        m_nText = m_pCanvas->GetPixelColor(m_textX, m_textY);
    }
    // Counts whatever the owner received, not just CMD_CLICKED, so an unexpected event of another
    // kind would upset the expected numbers too.
    [[nodiscard]] std::size_t ClickCount() const { return m_pOwner->received.size(); }

    OwnerRecorder* m_pOwner = nullptr;
    TextButton* m_pButton = nullptr;
    TextPrimitive* m_pCanvas = nullptr;
    i32 m_textX = -1;
    i32 m_textY = -1;
    u32 m_nText = 0;
};

// Each channel of a grey made darker by a (0 to 255): channel * (255 - a) / 256.
u32 Darkened(u32 nGrey, u32 a)
{
    // The low byte stands for all three channels, so the input must be a grey. For 0x80 and a =
    // 127 this is 128 * 128 / 256 = 64, and the multiplication spreads it to 0x404040.
    const u32 nChannel = ((nGrey & 0xFF) * (255 - a)) >> 8;
    return nChannel * 0x010101;
}

// Darkening by a keeps channel * (255 - A) / 256 with A = a * 255 truncated: 127 for 0.5 and
// 51 for 0.2. The pressed border goes on after the darkening, the disabled one before it.
TEST_F(TextButtonTest, EachLookIsDrawnFromTheColoursAsTheMouseMoves)
{
    FindTextPixel();
    // Darkened reads one channel and would give wrong expectations for a tinted pixel, so this has
    // to hold before the looks are compared.
    ASSERT_EQ(m_nText, (m_nText & 0xFF) * 0x010101) << "white ink on grey stays grey";
    EXPECT_EQ(ReadLook(), (LookPixels{BORDER, BACK, m_nText})) << "normal";
    MouseTo(IN_X, IN_Y);
    EXPECT_EQ(ReadLook(), (LookPixels{INVERSE, BACK, m_nText})) << "hover";
    Press(IN_X, IN_Y);
    EXPECT_EQ(ReadLook(), (LookPixels{INVERSE, 0x404040, Darkened(m_nText, 127)})) << "pressed";
    // The same inside pixel as it reaches the window: the canvas's top-left corner is at (120,
    // 105), so canvas (2, 2) is (122, 107). This shows that the new look was presented and not
    // merely drawn on the canvas.
    EXPECT_EQ(PresentedPixel(CX - WIDTH / 2 + 2, CY - HEIGHT / 2 + 2), 0x404040u);
    Release(IN_X, IN_Y);
    EXPECT_EQ(ReadLook(), (LookPixels{INVERSE, BACK, m_nText})) << "hover after the click";
    EXPECT_EQ(ClickCount(), 1u);
    m_pButton->Enable(Toggle::Off);
    // 0x40, 0x30, 0x20 * 204 / 256 = 0x33, 0x26, 0x19; 0x80 -> 0x66.
    EXPECT_EQ(ReadLook(), (LookPixels{0x192633, 0x666666, Darkened(m_nText, 51)})) << "disabled";
    // The mouse has not moved since the release at (190, 130), so enabling must go straight to the
    // hover look without a fresh entry.
    m_pButton->Enable(Toggle::On);
    EXPECT_EQ(ReadLook(), (LookPixels{INVERSE, BACK, m_nText})) << "enabled under the mouse";
    MouseTo(OUT_X, OUT_Y);
    EXPECT_EQ(ReadLook(), (LookPixels{BORDER, BACK, m_nText})) << "normal after leaving";
    m_pButton->Enable(Toggle::Off);
    m_pButton->Enable(Toggle::On);
    EXPECT_EQ(ReadLook(), (LookPixels{BORDER, BACK, m_nText})) << "enabled away from the mouse";
}

TEST_F(TextButtonTest, AClickIsSentOnceInThePassOfTheRelease)
{
    MouseTo(IN_X, IN_Y);
    Press(IN_X, IN_Y);
    EXPECT_EQ(ClickCount(), 0u);
    Release(IN_X, IN_Y);
    ASSERT_EQ(ClickCount(), 1u);
    // Equal times mean the click came in the pass that handled the release. The extra pass after
    // this would reveal a second sending.
    EXPECT_EQ(m_pOwner->received[0].time, Now());
    Pass();
    EXPECT_EQ(ClickCount(), 1u);

    // Released away from the canvas: nothing.
    Press(IN_X, IN_Y);
    MouseTo(OUT_X, OUT_Y);
    Release(OUT_X, OUT_Y);
    EXPECT_EQ(ClickCount(), 1u);
}

TEST_F(TextButtonTest, ADisabledTextButtonStopsReacting)
{
    FindTextPixel();
    m_pButton->Enable(Toggle::Off);
    // Taken before the mouse comes near, as the reference that entering, pressing and releasing
    // must leave unchanged.
    const LookPixels disabled = ReadLook();
    MouseTo(IN_X, IN_Y);
    Press(IN_X, IN_Y);
    Release(IN_X, IN_Y);
    EXPECT_EQ(ReadLook(), disabled);
    EXPECT_EQ(ClickCount(), 0u);
}

TEST_F(TextButtonTest, ANewCaptionOrTextColourRedrawsTheNormalLookEvenUnderTheMouse)
{
    MouseTo(IN_X, IN_Y);
    // The hover border is confirmed first; otherwise finding BORDER after SetCaption would not
    // prove that the look had changed back.
    EXPECT_EQ(m_pCanvas->GetPixelColor(0, 0), INVERSE);
    m_pButton->SetCaption("Stop");
    EXPECT_EQ(m_pButton->GetCaption(), "Stop");
    EXPECT_EQ(m_pCanvas->GetPixelColor(0, 0), BORDER);
    m_pButton->SetTextColor(0x0000FF);
    bool bRed = false;
    for (i32 y = 1; y < HEIGHT - 1 && !bRed; ++y)
    {
        for (i32 x = 1; x < WIDTH - 1 && !bRed; ++x)
        {
            const u32 nColor = m_pCanvas->GetPixelColor(x, y);
            // The colour set is pure red in 0x00BBGGRR. Smoothed edges mix with the back, so a
            // nearly full red is accepted; the back itself has a red of 0x80 and fails the first
            // condition.
            bRed = (nColor & 0xFF) >= 0xE0 && (nColor & 0xFFFF00) <= 0x303000;
        }
    }
    EXPECT_TRUE(bRed) << "the caption is drawn in the new colour";
}

TEST_F(TextButtonTest, TheHandCursorFollowsTheMouseWhenAskedFor)
{
    auto* pCursor = Add(std::make_unique<OwnerRecorder>());
    // Under this name the recorder stands in as the cursor object, so the button's requests end up
    // in its list.
    pCursor->SetName(InputModule::CURSOR_OBJECT_NAME);
    m_pButton->SetHandCursor(Toggle::On);
    EXPECT_TRUE(m_pButton->GetHandCursor());
    MouseTo(IN_X, IN_Y);
    MouseTo(OUT_X, OUT_Y);
    std::vector<u32> requests = pCursor->Codes();
    std::erase(requests, EV_CURSOR_UPDATE); // the window's own cursor refreshes
    EXPECT_EQ(requests, (std::vector<u32>{EV_CURSOR_HAND, EV_CURSOR_ARROW}));
}

} // namespace
} // namespace engine::test
