/*
 * Checks how the stage divides the screen between play area, splitter and side panel, and where it
 * puts the match parts and the centred animation. Most tests start a stage of a fixed size and
 * compare rectangles or centre coordinates worked out by hand from that size. Match mode and the
 * match record are set on the application before the start, because the start decides which match
 * parts are made. Tests that change something afterwards, such as the splitter's state, call
 * Layout again before they look.
 */
#include "engine/core/InputEvents.h"
#include "engine/core/Rect.h"
#include "engine/objects/Container.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/SplitterBar.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <gtest/gtest.h>

namespace
{

using stage_pictures::Chrome;
using stage_pictures::Package;

class StageLayoutTest : public StageFixture
{
protected:
    // The last option gives the stage its children; with false, as in
    // StageWithoutChildrenLaysOutWhatItHas, there is no main game.
    TestStage& Start(i32 w, i32 h) { return StartStage(w, h, {{Package(Chrome())}, false, true}); }
};

TEST_F(StageLayoutTest, SidePanelAndPlayAreaShareTheScreenAroundTheSplitter)
{
    TestStage& stage = Start(1280, 1000);
    ASSERT_EQ(stage.GetSidePanelWidth(), 282);
    ASSERT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->GetWidth(),
              stage_pictures::SPLITTER_WIDTH);
    // Worked from the right: 1280 less a border of 4 is 1276, less the panel's 282 is 994, less
    // the splitter's 6 is 988. The play area takes what remains, from the left border at 4. Both
    // lie between the title strip at 25 and the bottom border at 996.
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()), (engine::Rect{994, 25, 1276, 996}));
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()), (engine::Rect{4, 25, 988, 996}));
    EXPECT_EQ(GetMainGameRect(), (engine::Rect{4, 25, 988, 996}));
    EXPECT_EQ(GetSubSystemRect(), (engine::Rect{994, 25, 1276, 996}));
    // The splitter stands just right of the play area, as high as it.
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->GetX(), 991);
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->GetHeight(), 971);
}

TEST_F(StageLayoutTest, CollapsedSplitterPutsThePanelPastTheRightEdge)
{
    TestStage& stage = Start(1280, 1000);
    stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR)->SetCollapsed(1);
    // Changing the splitter's state does not replace the layout here: the test runs it before
    // reading the rectangles.
    stage.Layout();
    EXPECT_EQ(LayoutRectOf(stage.GetPanel()).left, 1280);
    // The border and the splitter stay visible without the panel: 1280 - 4 - 6 = 1270.
    EXPECT_EQ(LayoutRectOf(stage.GetPlayArea()).right, 1270);
}

TEST_F(StageLayoutTest, TheAdvertBrowserIsHiddenWhileTheLayoutRuns)
{
    TestStage& stage = StartStage(1000, 700, {{Package(Chrome())}, false, true, MakePlainSidePanel});
    ExpectAdvertBrowserHiddenDuringLayout(stage, *stage.GetPanel());
}

TEST(StageLayout, ZeroScreenSizeMovesNothing)
{
    // Before it is registered the stage has no screen: its layout leaves everything as it is.
    TestStage stage;
    // A value other than zero shows that the layout leaves the space alone instead of recomputing
    // or clearing it.
    stage.SetSidePanelSpace(100);
    stage.Layout();
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TOP_STRIP), nullptr);
    EXPECT_EQ(stage.GetSidePanelSpace(), 100);
}

TEST_F(StageLayoutTest, StageWithoutChildrenLaysOutWhatItHas)
{
    TestStage& stage = StartStage(1000, 700, {{Package(Chrome())}, false, false});
    EXPECT_EQ(stage.GetMainGame(), nullptr);
    // Without a main game the rectangle stays empty instead of holding a play area nobody fills.
    EXPECT_EQ(GetMainGameRect(), engine::Rect{});
    // The chrome still follows a resize.
    ResizeTo(1100, 700);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON)->GetX(), 1100 - 15 - 4);
}

// A derived stage whose frame makes no splitter.
class NoSplitterStage : public TestStage
{
public:
    using TestStage::TestStage;
    // The splitter is made by this step, so an empty override is enough to leave it out; the title
    // strip has a separate maker, CreateTitleBar.
    void CreateFrameButtons() override {}
};

TEST_F(StageLayoutTest, StageWithoutSplitterGivesThePlayAreaTheRoomUpToThePanel)
{
    auto pStage = std::make_unique<NoSplitterStage>(TestStageOptions{{Package(Chrome())}, false, true});
    // The panel's width is given by hand, since this stage is added to an engine that is already
    // running and is not started through the fixture.
    pStage->SetSidePanelSpace(282);
    // The stage is laid out by hand in a plain engine of its own size.
    TestStage& stage = Start(1280, 1000);
    // Ownership moves into the other stage on the next line and leaves pStage empty, so the plain
    // pointer is taken first.
    NoSplitterStage* pRaw = pStage.get();
    ASSERT_NE(stage.AddObject(std::move(pStage)), nullptr);
    pRaw->Layout();
    // The one splitter of the module is the plain engine's stage's: the derived stage made none.
    u32 nSplitters = 0;
    // The search goes through a range of 1000 ids starting at the outer stage's. A splitter made
    // by the derived stage as well would raise the count to 2.
    for (u32 nId = stage.GetId(); nId < stage.GetId() + 1000; ++nId)
        nSplitters += pRaw->FindChild<CSplitterBar>(nId) != nullptr ? 1 : 0;
    EXPECT_EQ(nSplitters, 1u);
    // With no splitter to leave room for, the right edge is the panel's left edge, 1276 - 282 =
    // 994, not 988.
    EXPECT_EQ(LayoutRectOf(pRaw->GetPlayArea()), (engine::Rect{4, 25, 994, 996}));
}

TEST_F(StageLayoutTest, SecondFrameMakerRunMakesNothingTwice)
{
    TestStage& stage = Start(1000, 700);
    engine::TextPrimitive* pTop = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TOP_STRIP);
    engine::Button* pClose = stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON);
    CSplitterBar* pSplitter = stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR);
    engine::TextPrimitive* pTitle = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TITLE_TEXT);
    // The total catches what the pointer checks below cannot: a second object added beside the one
    // that the name lookup still finds.
    const u32 nObjects = GetObjects().GetObjectCount();
    stage.CreateFrameButtons();
    stage.CreateTitleBar();
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TOP_STRIP), pTop);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_CLOSE_BUTTON), pClose);
    EXPECT_EQ(stage.FindChildNamed<CSplitterBar>(FRAME_NAME_SPLITTER_BAR), pSplitter);
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_TITLE_TEXT), pTitle);
    EXPECT_EQ(GetObjects().GetObjectCount(), nObjects);
    // The strip keeps one binding per trigger: a double click switches the size once.
    u32 nIndex = 0;
    // The first call finds a binding and moves nIndex past it, so the second call goes on from
    // there. A null there proves that no second binding for the double click follows.
    ASSERT_NE(pTop->FindNextEventBinding(engine::EV_LBUTTON_DBLCLK, nIndex), nullptr);
    EXPECT_EQ(pTop->FindNextEventBinding(engine::EV_LBUTTON_DBLCLK, nIndex), nullptr);
}

TEST_F(StageLayoutTest, MatchPartsStandAtTheirShareOfThePlayArea)
{
    // Must come before the start, since the match parts are made only in match mode.
    app.bMatchMode = true;
    TestStage& stage = Start(1280, 1000);
    // The animation object does not exist until it is first played, so this comes before the
    // layout and the lookups.
    stage.PlayCenteredAnimation("animation_WaitArrangeTable");
    stage.Layout();
    struct Case
    {
        const char* part;
        engine::EngineNode* pNode;
        double x;
        double y;
    };
    // The play area is 984 by 971 from (4, 25). Its middle is x = 4 + 492 = 496. The heights are a
    // third, a half and two thirds of the way down, with fractions dropped: 25 + 323 = 348, 25 +
    // 485 = 510 and 25 + 647 = 672.
    const Case cases[] = {
        {"centred animation", stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_CENTRED_ANIMATION), 496,
         348},
        {"waiting picture", stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE), 496,
         510},
        {"countdown", stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT), 496, 510},
        {"round", stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_ROUND_TEXT), 496, 510},
        {"sign-up button", stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON), 496, 672},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.pNode, nullptr) << c.part;
        EXPECT_EQ(c.pNode->GetX(), c.x) << c.part;
        EXPECT_EQ(c.pNode->GetY(), c.y) << c.part;
    }
    engine::Button* pGiveUp = stage.FindChildNamed<engine::Button>(FRAME_NAME_GIVE_UP_BUTTON);
    // The button sits in the left-bottom corner of the play area. Half its size is added to the
    // left edge 4 and taken from the bottom edge 996, because positions are centres; the halves
    // are whole numbers.
    EXPECT_EQ(pGiveUp->GetX(), 4 + static_cast<i32>(pGiveUp->GetWidth()) / 2);
    EXPECT_EQ(pGiveUp->GetY(), 996 - static_cast<i32>(pGiveUp->GetHeight()) / 2);
}

TEST_F(StageLayoutTest, MatchAfterTheStartHasNoCountdownNorFee)
{
    app.bMatchMode = true;
    // The state is set before the start as well, because it decides whether the countdown and the
    // fee are made at all, not just whether they are shown.
    app.GetMatchRecord().nState = 500;
    TestStage& stage = Start(1280, 1000);
    EXPECT_NE(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE), nullptr);
    EXPECT_NE(stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON), nullptr);
    EXPECT_NE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_ROUND_TEXT), nullptr);
    EXPECT_EQ(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT), nullptr);
    EXPECT_EQ(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_FEE_TEXT), nullptr);
}

TEST_F(StageLayoutTest, OutsideMatchModeNoMatchPartIsMade)
{
    TestStage& stage = Start(1280, 1000);
    EXPECT_EQ(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE), nullptr);
    EXPECT_EQ(stage.GetEventSequencer(), nullptr);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON), nullptr);
    // Every operation on a match part does nothing without one.
    stage.ShowWaitAnimation(1, 0);
    stage.HideWaitAnimation();
}

TEST_F(StageLayoutTest, CentredAnimationIsOneObjectShownAgainAtFullAlpha)
{
    TestStage& stage = Start(1280, 1000);
    stage.PlayCenteredAnimation("animation_WaitArrangeTable");
    engine::ImagePrimitive* pFirst =
        stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_CENTRED_ANIMATION);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetZ(), CGameFrameView::CENTRED_ANIMATION_Z);
    // A faded picture stands for an animation left half transparent. Playing again must bring the
    // alpha back to 1 on the same object, or the new animation would appear dim.
    pFirst->SetAlpha(0.3);
    stage.PlayCenteredAnimation("animation_WaitCaclRank");
    EXPECT_EQ(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_CENTRED_ANIMATION), pFirst);
    EXPECT_EQ(pFirst->GetAlpha(), 1.0);
    EXPECT_TRUE(pFirst->IsShown());
    EXPECT_EQ(pFirst->GetX(), 496);
    stage.StopCenteredAnimation();
    EXPECT_FALSE(pFirst->IsShown());
}

TEST_F(StageLayoutTest, WaitAnimationKindsAndHiding)
{
    app.bMatchMode = true;
    // The game's own waiting animations.
    TestStage& stage = StartStage(1280, 1000, {{}, true, true});
    engine::ImagePrimitive& picture =
        *stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE);
    EXPECT_FALSE(picture.IsShown()) << "made, not shown";
    stage.ShowWaitAnimation(1, 0);
    EXPECT_TRUE(picture.IsShown());
    Pass();
    // The count is taken after a pass, once the frame loop is running, so that it can serve as the
    // baseline for the loop's end below.
    const u32 nActions = GetObjects().GetActionCount();
    ASSERT_GT(nActions, 0u) << "the endless frame loop";
    // Kind 2 names no picture: the loop stops and nothing new is shown.
    stage.ShowWaitAnimation(2, 0);
    Pass();
    // One action fewer means that the old loop is gone and that no other has taken its place.
    EXPECT_EQ(GetObjects().GetActionCount(), nActions - 1);
    // The button is shown first, so that finding it hidden afterwards is the work of
    // HideWaitAnimation.
    stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON)->Show();
    stage.HideWaitAnimation();
    EXPECT_FALSE(picture.IsShown());
    EXPECT_FALSE(stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON)->IsShown());
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_TABLES_TEXT)->IsShown());
}

TEST_F(StageLayoutTest, FrameMetricsAreTheSidePanelsTableSizes)
{
    std::vector<stage_pictures::Picture> pictures = Chrome();
    // Width and height differ, so the last check can tell which of the two becomes the scroll
    // bar's thickness: 17, not 16.
    pictures.push_back({"ScrollBar_HorzBack", 17, 16, {0x808080}});
    TestStage& stage = StartStage(1000, 700, {{Package(pictures)}, false, true});
    const struct
    {
        int nKey;
        int nValue;
    } cases[] = {{50007, 28}, {50008, 22}, {50009, 26}, {50010, 70}, {50012, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(stage.GetIntProperty(c.nKey), c.nValue) << c.nKey;
    // The scroll bar's thickness is the width of the back picture string property 27 names.
    EXPECT_EQ(stage.GetIntProperty(50011), 17);
}

} // namespace
