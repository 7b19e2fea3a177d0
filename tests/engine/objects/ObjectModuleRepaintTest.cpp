/*
 * Checks how ObjectModule gathers dirty rectangles and hands them, with the pictures to draw, to
 * the paint module. The usual path is that MakeNode places a node by its centre, Settle paints and
 * throws away what the setup dirtied, and then one change is made. After that a test reads
 * GetDirtyRects directly, or calls RunFrame and looks at the frame FakePaintModule kept. Without
 * Settle the setup's own dirt would mix into the expected rectangles, which are compared exactly
 * and in list order.
 */
#include "engine/objects/ObjectModule.h"
#include "tests/engine/objects/ObjectTestFixture.h"

#include <gtest/gtest.h>

namespace engine::test
{
namespace
{

using ObjectModuleRepaintTest = ObjectModuleFixture;

TEST_F(ObjectModuleRepaintTest, ScreenRectIsCentredOnTheView)
{
    EXPECT_EQ(pModule->GetScreenRect(), (Rect{0, 0, 200, 100}));
    pModule->SetScreenSize(101, 51);
    // Half of 101 is 50.5, so the left edge is 100 - 50.5 = 49.5, taken down to 49, and the right
    // edge is 49 + 101 = 150.
    EXPECT_EQ(pModule->GetScreenRect(), (Rect{49, 24, 150, 75}));
    pModule->SetViewCentre(0, 0);
    // Rounding goes down, not towards zero: -50.5 becomes -51 and -25.5 becomes -26. Cutting off
    // the fraction would shift the rect by a pixel once the view crosses the origin.
    EXPECT_EQ(pModule->GetScreenRect(), (Rect{-51, -26, 50, 25}));
}

TEST_F(ObjectModuleRepaintTest, FrameDrawsOnlyObjectsMeetingTheDirtyRectsBackToFront)
{
    RecordingNode* pLeft = MakeNode(20, 20, 10, 10);   // (15, 15, 25, 25)
    RecordingNode* pRight = MakeNode(150, 50, 10, 10); // (145, 45, 155, 55)
    RecordingNode* pOver = MakeNode(22, 22, 10, 10);   // in front of pLeft
    // Meets the dirty rect, but its GetPicture returns null, so it must add no item to the frame.
    RecordingNode* pBlank = MakeNode(20, 20, 10, 10);
    pBlank->bHasPicture = false;
    Settle();

    pModule->AddDirtyRect({10, 10, 30, 30});
    RunFrame();
    ASSERT_EQ(pPaint->frames.size(), 1u);
    const PaintedFrame& frame = pPaint->frames[0];
    EXPECT_EQ(frame.viewCentre, (Point{100, 50}));
    EXPECT_EQ(frame.rects, (std::vector<Rect>{{10, 10, 30, 30}}));
    // pLeft has the lower depth and comes first, so pOver is painted on top of it. pRight starts
    // at x = 145, well outside the dirty rect.
    EXPECT_EQ(frame.pictures, (std::vector<Picture*>{&pLeft->picture, &pOver->picture}));
    (void)pRight;

    RunFrame(); // nothing dirty: no frame
    EXPECT_EQ(pPaint->frames.size(), 1u);
}

TEST_F(ObjectModuleRepaintTest, DrawItemsAreInSurfaceCoordinates)
{
    // Puts world (1000, 1000) at the surface's top left corner, so a node centred on (1020, 1030)
    // is drawn at (20, 30).
    pModule->SetViewCentre(1100, 1050);
    RecordingNode* pNode = MakeNode(1020, 1030, 10, 10);
    Settle();
    pNode->SetAlpha(0.5);
    pNode->Invalidate();
    RunFrame();
    ASSERT_EQ(pPaint->frames.size(), 1u);
    ASSERT_EQ(pPaint->frames[0].states.size(), 1u);
    EXPECT_EQ(pPaint->frames[0].states[0].x, 20.0);
    EXPECT_EQ(pPaint->frames[0].states[0].y, 30.0);
    EXPECT_EQ(pPaint->frames[0].states[0].alpha, 0.5);
    // The dirty rect is shifted like the items: world (1015, 1025, 1025, 1035) less the corner
    // (1000, 1000).
    EXPECT_EQ(pPaint->frames[0].rects, (std::vector<Rect>{{15, 25, 25, 35}}));
}

TEST_F(ObjectModuleRepaintTest, MoveDirtiesOldAndNewAreasAlphaOnlyTheCurrentOne)
{
    RecordingNode* pNode = MakeNode(20, 20, 10, 10);
    Settle();
    pNode->SetAlpha(0.5);
    pNode->Invalidate();
    EXPECT_EQ(pModule->GetDirtyRects(), (std::vector<Rect>{{15, 15, 25, 25}}));
    Settle();

    pNode->MoveBy(0, 30); // same columns: old and new merge
    pNode->Invalidate();
    // The merged rect also takes in the gap between the old area (rows 15 to 25) and the new one
    // (rows 45 to 55).
    EXPECT_EQ(pModule->GetDirtyRects(), (std::vector<Rect>{{15, 15, 25, 55}}));
    Settle();

    pNode->MoveBy(40, 20);
    pNode->Invalidate();
    // The node went from (20, 50) to (60, 70). The two areas share neither columns nor rows, so
    // they stay separate, old one first.
    EXPECT_EQ(pModule->GetDirtyRects(), (std::vector<Rect>{{15, 45, 25, 55}, {55, 65, 65, 75}}));
}

TEST_F(ObjectModuleRepaintTest, ChangingOnlyTheClipRectRepaintsTheOldArea)
{
    RecordingNode* pNode = MakeNode(50, 50, 40, 40); // (30, 30, 70, 70)
    pNode->SetRect({30, 30, 70, 70});
    pNode->Invalidate();
    Settle();
    pNode->SetRect({30, 30, 40, 40});
    pNode->Invalidate();
    // The node itself did not move, yet the part cut off by the smaller clip must be cleared, so
    // the whole old area is dirty and not just (30, 30, 40, 40).
    EXPECT_EQ(pModule->GetDirtyRects(), (std::vector<Rect>{{30, 30, 70, 70}}));
}

TEST_F(ObjectModuleRepaintTest, HiddenObjectLeavesTheDisplayListAndIsRepaintedAway)
{
    RecordingNode* pNode = MakeNode(20, 20, 10, 10);
    RecordingNode* pOther = MakeNode(100, 50, 10, 10);
    Settle();
    EXPECT_EQ(pModule->GetDisplayListIds(), (std::vector<u32>{pNode->GetId(), pOther->GetId()}));
    pNode->Hide();
    pNode->Invalidate();
    EXPECT_EQ(pModule->GetDisplayListIds(), (std::vector<u32>{pOther->GetId()}));
    RunFrame();
    ASSERT_EQ(pPaint->frames.size(), 1u);
    EXPECT_EQ(pPaint->frames[0].rects, (std::vector<Rect>{{15, 15, 25, 25}}));
    EXPECT_TRUE(pPaint->frames[0].pictures.empty());

    pNode->Show();
    pNode->SetVisible(Toggle::Off); // invalidates by itself
    EXPECT_EQ(pModule->GetDisplayListIds(), (std::vector<u32>{pOther->GetId()}));
}

TEST_F(ObjectModuleRepaintTest, DisplayListIsSortedByLayerDepthAndId)
{
    RecordingNode* pA = MakeNode(20, 20, 10, 10);
    RecordingNode* pB = MakeNode(20, 20, 10, 10);
    RecordingNode* pC = MakeNode(20, 20, 10, 10);
    pA->SetLayer(2);
    pA->Invalidate();
    // Gives pC the same depth as pA (-9999). pA still sorts last because layer 2 is compared
    // before depth.
    pC->SetZ(pB->GetZ() - 1.0);
    pC->Invalidate();
    EXPECT_EQ(pModule->GetDisplayListIds(), (std::vector<u32>{pC->GetId(), pB->GetId(), pA->GetId()}));
    EXPECT_TRUE(pModule->IsDisplayListSorted());
    // The result is one less than the place in the list: pC at place 0 gives -1 and pA at place 2
    // gives 1. Here -1 does not mean that the object is absent.
    EXPECT_EQ(pModule->IndexOfObject(pC->GetId()), -1);
    EXPECT_EQ(pModule->IndexOfObject(pA->GetId()), 1);
}

TEST_F(ObjectModuleRepaintTest, MinimisedWindowDefersPaintingUntilRestored)
{
    RecordingNode* pNode = MakeNode(20, 20, 10, 10);
    Settle();
    pModule->SetMinimized(Toggle::On);
    for (int i = 0; i < 600; ++i)
    {
        // Keeps the centre within x 20 to 169 and y 20 to 79, so the node stays on the surface
        // while it dirties a new place each time. The list must merge rather than grow by up to
        // two rects a pass.
        pNode->MoveTo(20 + (i * 7) % 150, 20 + (i * 13) % 60);
        pNode->Invalidate();
        RunFrame();
    }
    EXPECT_TRUE(pPaint->frames.empty());
    EXPECT_LE(pModule->GetDirtyRects().size(), DirtyRectList::MAX_RECTS);
    pModule->SetMinimized(Toggle::Off);
    RunFrame();
    ASSERT_EQ(pPaint->frames.size(), 1u);
    EXPECT_EQ(pPaint->frames[0].pictures.size(), 1u);
    EXPECT_TRUE(pModule->GetDirtyRects().empty());
}

TEST_F(ObjectModuleRepaintTest, RedrawAllPaintsTheWholeSurfaceWithEveryObject)
{
    MakeNode(20, 20, 10, 10);
    MakeNode(150, 80, 10, 10);
    Settle();
    pModule->SetRedrawAll(Toggle::On);
    // One pixel that meets neither node, so both pictures and the full rect can only come from the
    // redraw-all setting.
    pModule->AddDirtyRect({0, 0, 1, 1});
    RunFrame();
    ASSERT_EQ(pPaint->frames.size(), 1u);
    EXPECT_EQ(pPaint->frames[0].rects, (std::vector<Rect>{{0, 0, 200, 100}}));
    EXPECT_EQ(pPaint->frames[0].pictures.size(), 2u);
}

TEST_F(ObjectModuleRepaintTest, InvalidateScreenPaintsAtOnce)
{
    MakeNode(20, 20, 10, 10);
    Settle();
    pModule->InvalidateScreen();
    // No RunFrame comes before this: the frame has already reached the paint module when
    // InvalidateScreen returns.
    ASSERT_EQ(pPaint->frames.size(), 1u);
    EXPECT_EQ(pPaint->frames[0].rects, (std::vector<Rect>{{0, 0, 200, 100}}));
}

TEST_F(ObjectModuleRepaintTest, RemovedObjectsAreRepaintedAway)
{
    RecordingNode* pOwner = MakeNode(20, 20, 10, 10);
    RecordingNode* pChild = MakeNode(100, 20, 10, 10);
    pOwner->AttachChild(pChild, 0x1);
    Settle();
    pModule->RemoveObject(pOwner->GetId());
    // Owner (15, 15, 25, 25) and child (95, 15, 105, 25) share the same rows, so their areas merge
    // into one rect, gap included.
    EXPECT_EQ(pModule->GetDirtyRects(), (std::vector<Rect>{{15, 15, 105, 25}}));
    EXPECT_TRUE(pModule->GetDisplayListIds().empty());
}

} // namespace
} // namespace engine::test
