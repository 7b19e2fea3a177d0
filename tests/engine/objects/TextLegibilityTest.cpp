#include "tests/support/window/TextLegibility.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace engine::test
{
namespace
{

// Canvas colours are 0x00BBGGRR; these name them as 0xRRGGBB.
constexpr u32 Canvas(u32 nRgb)
{
    return ((nRgb >> 16) & 0xFF) | (nRgb & 0xFF00) | ((nRgb & 0xFF) << 16);
}

constexpr u32 STRIPE_GROUND = 0xCCD2C9;
constexpr u32 PALE_TEXT = 0xFEFEFE;
constexpr u32 DARK_TEXT = 0x1E3A2A;
constexpr i32 FONT_SIZE = 16;

// A pale ground across the window and texts on canvases of their own above it, drawn before the
// log that watches them is made or after, as each test needs.
class TextLegibilityTest : public EngineWindowFixture
{
protected:
    void SetUp() override
    {
        EngineWindowFixture::SetUp();
        StartEngine();
        m_pLog = std::make_unique<DrawnTextLog>();
        TextPrimitive* pGround = GetRoot().CreateText(WINDOW_WIDTH, WINDOW_HEIGHT, Canvas(STRIPE_GROUND));
        ASSERT_NE(pGround, nullptr);
        Place(*pGround, 0, 0, 0.0);
    }

    void TearDown() override
    {
        m_pLog.reset();
        EngineWindowFixture::TearDown();
    }

    void Place(TextPrimitive& canvas, i32 nLeft, i32 nTop, double z)
    {
        canvas.MoveTo(nLeft + canvas.GetCanvasWidth() / 2.0, nTop + canvas.GetCanvasHeight() / 2.0);
        canvas.SetZ(z);
        canvas.Show();
        canvas.Invalidate();
    }

    // A text alone on a transparent canvas at the window point.
    TextPrimitive& AddText(std::string_view text, u32 nRgb, i32 nLeft, i32 nTop, double z = 1.0)
    {
        TextPrimitive* pCanvas = GetRoot().CreateText(120, 24, TextPrimitive::TRANSPARENT_COLOR);
        EXPECT_NE(pCanvas, nullptr);
        pCanvas->SetFont(FONT_SIZE, 700, DEFAULT_FONT_FACE);
        pCanvas->SetPenColor(Canvas(nRgb), 1.0);
        pCanvas->DrawText(2, 2, text);
        Place(*pCanvas, nLeft, nTop, z);
        return *pCanvas;
    }

    LegibilityReport Look(const BoxTest& isBox = {})
    {
        Pass();
        const auto* pPaint = static_cast<GdiPaintModule*>(GetCore().FindModule(MODULE_ID_PAINT));
        const host::PixelSection* pFrame = pPaint->GetBackBuffer();
        EXPECT_NE(pFrame, nullptr);
        return pFrame != nullptr ? CheckLegibility(GetObjects(), *pFrame, *m_pLog, isBox)
                                 : LegibilityReport{};
    }

    std::unique_ptr<DrawnTextLog> m_pLog;
};

TEST_F(TextLegibilityTest, ADarkTextOnThePaleGroundReadsAndAPaleOneDoesNot)
{
    AddText("Hello", DARK_TEXT, 10, 10);
    AddText("player", PALE_TEXT, 10, 60);

    const LegibilityReport report = Look();

    EXPECT_EQ(report.nTexts, 2);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("\"player\""), std::string::npos) << report.failures[0];
    EXPECT_NE(report.failures[0].find("#FEFEFE on about #CCD2C9"), std::string::npos) << report.failures[0];
}

TEST_F(TextLegibilityTest, TextsWhoseStrokesMeetOverlapUnlessOneIsTheOthersCopy)
{
    AddText("88888", DARK_TEXT, 10, 10);
    AddText("88888", DARK_TEXT, 14, 12, 2.0);
    AddText("copy", DARK_TEXT, 10, 60);
    AddText("copy", DARK_TEXT, 10, 60, 2.0);

    const LegibilityReport report = Look();

    EXPECT_EQ(report.nTexts, 4);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("overlap"), std::string::npos) << report.failures[0];
}

TEST_F(TextLegibilityTest, APictureOverPartOfATextCoversItAndOneOverAllOfItHidesIt)
{
    AddText("covered", DARK_TEXT, 10, 10);
    TextPrimitive* pPart = GetRoot().CreateText(20, 30, Canvas(0x404040));
    ASSERT_NE(pPart, nullptr);
    Place(*pPart, 30, 5, 3.0);
    AddText("hidden", DARK_TEXT, 10, 100);
    TextPrimitive* pBox = GetRoot().CreateText(200, 40, Canvas(0x808080));
    ASSERT_NE(pBox, nullptr);
    Place(*pBox, 0, 90, 3.0);

    const LegibilityReport report = Look();

    EXPECT_EQ(report.nTexts, 1) << "a text behind a box is not read";
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("\"covered\""), std::string::npos) << report.failures[0];
    EXPECT_NE(report.failures[0].find("is covered by"), std::string::npos) << report.failures[0];
}

// A dialog opened over the table or over another dialog covers them as a window covers what is
// behind it: its ground and its texts over the texts behind are no fault, where a picture of
// the text's own box is.
TEST_F(TextLegibilityTest, ABoxCoversTheTextsBehindItWithoutFault)
{
    const auto box = [&](const char* pName)
    {
        EngineNode* pBox = GetRoot().AddObject(std::make_unique<EngineNode>());
        pBox->SetName(pName);
        return pBox;
    };
    EngineNode* pBehind = box("behind");
    EngineNode* pFront = box("front");
    pBehind->AttachChild(&AddText("behind it", DARK_TEXT, 10, 10), LINK_ALL);
    AddText("on the table", DARK_TEXT, 10, 26);
    TextPrimitive* pGround = GetRoot().CreateText(200, 40, Canvas(0xF0F0F0));
    ASSERT_NE(pGround, nullptr);
    Place(*pGround, 40, 5, 3.0);
    pFront->AttachChild(pGround, LINK_ALL);
    pFront->AttachChild(&AddText("in front", DARK_TEXT, 40, 8, 4.0), LINK_ALL);
    const BoxTest isBox = [&](const EngineNode& node) { return &node == pBehind || &node == pFront; };

    EXPECT_TRUE(Look(isBox).failures.empty());
    EXPECT_FALSE(Look().failures.empty()) << "without boxes the ground covers the text";
    // A picture of the text's own box over it still covers it.
    TextPrimitive* pPatch = GetRoot().CreateText(20, 30, Canvas(0x404040));
    ASSERT_NE(pPatch, nullptr);
    Place(*pPatch, 12, 5, 2.0);
    pBehind->AttachChild(pPatch, LINK_ALL);
    const LegibilityReport report = Look(isBox);
    ASSERT_EQ(report.failures.size(), 1u);
    EXPECT_NE(report.failures[0].find("\"behind it\" (canvas"), std::string::npos) << report.failures[0];
    EXPECT_NE(report.failures[0].find("is covered by"), std::string::npos) << report.failures[0];
}

// A menu of the layer above over the lower part of a text hides that part; the part that shows is
// read on the ground beside it, not on the menu.
TEST_F(TextLegibilityTest, ATextPartlyBehindAHigherLayerIsReadOnItsOwnGround)
{
    AddText("Hello", DARK_TEXT, 10, 10);
    TextPrimitive* pMenu = GetRoot().CreateText(200, 30, Canvas(0x203020));
    ASSERT_NE(pMenu, nullptr);
    pMenu->SetTopLayer();
    Place(*pMenu, 0, 17, 3.0);

    const LegibilityReport report = Look();

    EXPECT_EQ(report.nTexts, 1);
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
}

TEST_F(TextLegibilityTest, ACanvasForgetsItsTextsWhenClearedAndARedrawnTextIsOneText)
{
    TextPrimitive& cleared = AddText("gone", PALE_TEXT, 10, 10);
    cleared.Clear();
    TextPrimitive& redrawn = AddText("again", DARK_TEXT, 10, 60);
    redrawn.DrawText(2, 2, "again");
    redrawn.DrawText(2, 2, "again");

    const LegibilityReport report = Look();

    EXPECT_EQ(report.nTexts, 1);
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
}

} // namespace
} // namespace engine::test
