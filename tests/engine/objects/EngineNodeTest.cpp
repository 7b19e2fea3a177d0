/*
 * Exercises scene nodes that belong to no module: starting state, limits, the tree of owners and
 * children, event bindings and hit tests. An owner keeps link flags for each child, and an
 * operation on the owner passes down a link when the matching flag is set, so many tests vary the
 * flags and look at what the child did. The nodes live on the stack and are attached by plain
 * pointer, so attaching does not take ownership. A position is the centre of a node, which the
 * rotation and hit test numbers rely on.
 */
#include "engine/objects/EngineNode.h"

#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "tests/engine/objects/ObjectTestFixture.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace engine::test
{
namespace
{

TEST(EngineNodeTest, NewNodeIsOffScreenEmptyAndUnregistered)
{
    EngineNode node;
    EXPECT_EQ(node.GetX(), -100000.0);
    EXPECT_EQ(node.GetY(), -100000.0);
    EXPECT_EQ(node.GetWidth(), 0.0);
    EXPECT_EQ(node.GetAlpha(), 1.0);
    EXPECT_FALSE(node.IsShown());
    EXPECT_FALSE(node.IsRegistered());
    EXPECT_EQ(node.GetType(), NODE_TYPE_NODE);
    // Without a module there is nowhere to deliver an event or keep an object, so sending and
    // posting answer 0 and AddObject gives back null.
    EXPECT_EQ(node.SendEvent(MakeEngineEvent(1, 2, 0, 0)), 0);
    EXPECT_EQ(node.PostEvent(MakeEngineEvent(1, 2, 0, 0)), 0);
    EXPECT_EQ(node.AddObject(std::make_unique<EngineNode>()), nullptr);
}

TEST(EngineNodeTest, DepthAndLayerLimits)
{
    EngineNode node;
    // Depth starts at 0 and is cut to NODE_Z_MAX when it grows past it, while the large negative
    // depth below is kept as given.
    node.AddZ(999990.0);
    EXPECT_EQ(node.GetZ(), NODE_Z_MAX);
    node.SetZ(-5000000.0);
    EXPECT_EQ(node.GetZ(), -5000000.0);
    node.SetLayer(2000000);
    EXPECT_EQ(node.GetLayer(), NODE_LAYER_MAX);
    EXPECT_DOUBLE_EQ(node.GetZAbove(), -5000000.0 + 0.0000001);
}

TEST(EngineNodeTest, TopLayerReachesChildrenAttachedBeforeAndAfter)
{
    EngineNode owner;
    EngineNode before;
    EngineNode after;
    owner.AttachChild(&before, 0);
    // Both links carry flags of 0, so the top layer passes down without needing a link flag. It
    // has to reach a child linked earlier and also be taken over by one linked later.
    owner.SetTopLayer();
    owner.AttachChild(&after, 0);
    for (const EngineNode* pNode : {&owner, &before, &after})
    {
        EXPECT_EQ(pNode->GetLayer(), NODE_LAYER_TOP);
        EXPECT_NE(pNode->GetFlags() & NODE_FLAG_TOP_LAYER, 0u);
    }
}

TEST(EngineNodeTest, AttachCountsLinksAndReplacesFlagsOfKnownChild)
{
    EngineNode owner;
    EngineNode a;
    EngineNode b;
    EXPECT_EQ(owner.AttachChild(&a, LINK_MOVE), 1u);
    EXPECT_EQ(owner.AttachChild(&b, LINK_MOVE), 2u);
    // A known child answers 0 instead of a new count, yet its flags are replaced: a now follows
    // size only, so the move below leaves it in place while b goes from -100000 to -99999.
    EXPECT_EQ(owner.AttachChild(&a, LINK_SIZE), 0u);
    EXPECT_EQ(owner.GetChildCount(), 2u);
    EXPECT_EQ(a.GetOwner(), &owner);
    owner.MoveBy(1.0, 0.0);
    EXPECT_EQ(a.GetX(), -100000.0);
    EXPECT_EQ(b.GetX(), -99999.0);
}

TEST(EngineNodeTest, AttachRefusesNullSelfAndAncestors)
{
    EngineNode root;
    EngineNode middle;
    EngineNode leaf;
    root.AttachChild(&middle, LINK_MOVE);
    middle.AttachChild(&leaf, LINK_MOVE);
    EXPECT_EQ(leaf.AttachChild(nullptr, LINK_MOVE), 0u);
    EXPECT_EQ(leaf.AttachChild(&leaf, LINK_MOVE), 0u);
    // root is two levels up, so the refusal has to walk the whole chain of owners and not just
    // look at the direct one. A loop would make an operation passed down the links run without
    // end.
    EXPECT_EQ(leaf.AttachChild(&root, LINK_MOVE), 0u);
    EXPECT_EQ(leaf.AttachChild(&middle, LINK_MOVE), 0u);
    EXPECT_EQ(root.GetOwner(), nullptr);
    // Propagation still ends: the tree has no cycle.
    root.MoveBy(1.0, 1.0);
    EXPECT_EQ(leaf.GetX(), -99999.0);
}

TEST(EngineNodeTest, AttachToNewOwnerLeavesTheOldOne)
{
    EngineNode first;
    EngineNode second;
    EngineNode child;
    first.AttachChild(&child, LINK_MOVE);
    // A node has one owner at a time, so the second attach also has to take the child out of the
    // first owner's list.
    second.AttachChild(&child, LINK_MOVE);
    EXPECT_EQ(first.GetChildCount(), 0u);
    EXPECT_EQ(child.GetOwner(), &second);
    second.DetachAllChildren();
    EXPECT_EQ(child.GetOwner(), nullptr);
}

// Each operation of the owner reaches a child exactly when its link holds the flag.
struct PropagationCase
{
    const char* pName;
    u32 nFlag;
    std::function<void(EngineNode&)> apply;
    // Asked of the owner too, so it must turn true for a node that received the operation and stay
    // false for one that did not.
    std::function<bool(const EngineNode&)> followed;
};

TEST(EngineNodeTest, EachLinkFlagPropagatesItsOperationOnly)
{
    const Rect rect{1, 2, 3, 4};
    const std::vector<PropagationCase> cases = {
        {"move", LINK_MOVE, [](EngineNode& n) { n.MoveTo(5.0, 6.0); },
         [](const EngineNode& n) { return n.GetX() != -100000.0; }},
        {"size", LINK_SIZE, [](EngineNode& n) { n.SetSize(7.0, 8.0); },
         [](const EngineNode& n) { return n.GetWidth() == 7.0; }},
        {"z", LINK_Z, [](EngineNode& n) { n.AddZ(3.0); },
         [](const EngineNode& n) { return n.GetZ() == 3.0; }},
        {"alpha", LINK_ALPHA, [](EngineNode& n) { n.SetAlpha(0.5); },
         [](const EngineNode& n) { return n.GetAlpha() == 0.5; }},
        {"rotate", LINK_ROTATE, [](EngineNode& n) { n.Rotate(10.0); },
         [](const EngineNode& n) { return n.GetAngle() == 10.0; }},
        {"scale", LINK_SCALE, [](EngineNode& n) { n.Scale(2.0, 2.0); },
         [](const EngineNode& n) { return n.GetWidth() == 8.0; }},
        {"rect", LINK_RECT, [&](EngineNode& n) { n.SetRect(rect); },
         [&](const EngineNode& n) { return n.GetRect() == rect; }},
        {"interactive", LINK_INTERACTIVE, [](EngineNode& n) { n.SetInteractive(Toggle::On); },
         [](const EngineNode& n) { return n.IsInteractive(); }},
        {"show", LINK_SHOW, [](EngineNode& n) { n.Show(); }, [](const EngineNode& n) { return n.IsShown(); }},
        {"bindings", LINK_BINDINGS, [](EngineNode& n) { n.BindEvent(EV_LBUTTON_CLICK, 9, 80000001, 0, 0); },
         [](const EngineNode& n) { return n.FindEventBinding(EV_LBUTTON_CLICK) != nullptr; }},
    };
    for (const PropagationCase& c : cases)
    {
        // Each case runs twice: with its flag alone, where the child must follow, and with the
        // standard flags minus that one, where it must not. The second run catches an operation
        // that travels on a wrong flag.
        for (const u32 nFlags : {c.nFlag, LINK_STANDARD & ~c.nFlag})
        {
            SCOPED_TRACE(testing::Message() << c.pName << " flags 0x" << std::hex << nFlags);
            EngineNode owner;
            EngineNode child;
            // Sizes are set before attaching so that they do not pass down the link. Starting from
            // 4, scaling by 2 gives the 8 the scale case looks for, which differs from the 7 of
            // the size case.
            child.SetSize(4.0, 4.0);
            owner.SetSize(4.0, 4.0);
            owner.AttachChild(&child, nFlags);
            c.apply(owner);
            EXPECT_TRUE(c.followed(owner));
            EXPECT_EQ(c.followed(child), (nFlags & c.nFlag) != 0);
        }
    }
}

TEST(EngineNodeTest, HideRemembersWhichChildrenItHid)
{
    EngineNode owner;
    EngineNode shownChild;
    EngineNode hiddenChild;
    EngineNode always;
    owner.AttachChild(&shownChild, LINK_HIDE_RESTORE);
    owner.AttachChild(&hiddenChild, LINK_HIDE_RESTORE);
    owner.AttachChild(&always, LINK_SHOW | LINK_HIDE);
    // A link with LINK_HIDE_RESTORE does not show its child on a plain Show of the owner; it only
    // brings back a child that the owner itself hid. That is why shownChild is shown by hand.
    owner.Show();
    shownChild.Show();
    EXPECT_FALSE(hiddenChild.IsShown());
    EXPECT_TRUE(always.IsShown());

    owner.Hide();
    EXPECT_FALSE(shownChild.IsShown());
    EXPECT_FALSE(always.IsShown());
    // The memory sits in the link and not in the child: the flag marks that the child was visible
    // when the owner hid it, and the next Show of the owner goes by it.
    EXPECT_NE(owner.GetLinkFlags(shownChild.GetId()) & LINK_HIDDEN_BY_OWNER, 0u);

    owner.Show();
    EXPECT_TRUE(shownChild.IsShown());
    EXPECT_FALSE(hiddenChild.IsShown());
    EXPECT_TRUE(always.IsShown());
}

TEST(EngineNodeTest, ResizeScalesChildrenOrSizesThemWhenOwnerWasEmpty)
{
    EngineNode owner;
    EngineNode child;
    owner.AttachChild(&child, LINK_SCALE);
    child.SetSize(10.0, 4.0);
    // An owner of size 0 gives no ratio to scale by, so the child takes the new size directly and
    // its 10 by 4 is lost.
    owner.Resize(20.0, 30.0); // owner had no size yet
    EXPECT_EQ(child.GetWidth(), 20.0);
    EXPECT_EQ(child.GetHeight(), 30.0);
    // The ratios are 40 / 20 = 2 and 15 / 30 = 0.5, which turn the child's 20 by 30 into 40 by 15.
    owner.Resize(40.0, 15.0); // twice as wide, half as high
    EXPECT_EQ(child.GetWidth(), 40.0);
    EXPECT_EQ(child.GetHeight(), 15.0);
    // A negative width is stored as 0.
    owner.Resize(-1.0, 15.0);
    EXPECT_EQ(owner.GetWidth(), 0.0);
}

TEST(EngineNodeTest, RotationTurnsLinkedChildrenAboutTheOwnerCentre)
{
    EngineNode owner;
    EngineNode child;
    EngineNode grandChild;
    owner.MoveTo(0.0, 0.0);
    child.MoveTo(10.0, 0.0);
    grandChild.MoveTo(10.0, 0.0);
    owner.AttachChild(&child, LINK_ROTATE);
    // The grandchild is linked for moves only, so it takes the child's shift of (-10, -10) and
    // ends at (0, -10), but keeps its own angle of 0.
    child.AttachChild(&grandChild, LINK_MOVE);
    owner.SetAngle(90.0);
    // A positive angle turns counter-clockwise on the screen: (10, 0) goes to (0, -10).
    EXPECT_NEAR(child.GetX(), 0.0, 1e-4);
    EXPECT_NEAR(child.GetY(), -10.0, 1e-4);
    EXPECT_EQ(child.GetAngle(), 90.0);
    EXPECT_NEAR(grandChild.GetY(), -10.0, 1e-4);
    EXPECT_EQ(grandChild.GetAngle(), 0.0);
}

TEST(EngineNodeTest, RectFollowsMovesOnlyWhenAsked)
{
    EngineNode node;
    node.MoveTo(0.0, 0.0);
    node.SetRect({0, 0, 10, 10});
    node.MoveBy(2.7, -1.5);
    EXPECT_EQ(node.GetRect(), (Rect{0, 0, 10, 10}));
    node.AddFlags(NODE_FLAG_RECT_FOLLOWS);
    // Each edge is moved and then cut toward zero: 0 - 1.5 gives -1 and 10 - 1.5 = 8.5 gives 8, so
    // the height shrinks from 10 to 9. The first move left no trace, as the flag was not set yet.
    node.MoveBy(2.7, -1.5);
    EXPECT_EQ(node.GetRect(), (Rect{2, -1, 12, 8}));
}

TEST(EngineNodeTest, BindingsAreUniquePerTriggerTargetAndCode)
{
    EngineNode node;
    node.BindEvent(EV_LBUTTON_CLICK, 5, 80000001, 1, 0);
    node.BindEvent(EV_LBUTTON_CLICK, 6, 80000001, 0, 0);
    // The repeated binding is not added and does not update the first, whose p1 of 1 is still
    // found below.
    node.BindEvent(EV_LBUTTON_CLICK, 5, 80000001, 2, 0); // same trigger, target and code
    node.BindEvent(EV_LBUTTON_CLICK, 5, 80000002, 0, 0);
    std::vector<EngineEvent> fired;
    u32 nIndex = 0;
    // The search moves nIndex past each match, which is what ends the loop; start from 0 to get
    // the bindings in the order they were made.
    while (const EngineEvent* pEvent = node.FindNextEventBinding(EV_LBUTTON_CLICK, nIndex))
    {
        fired.push_back(*pEvent);
    }
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[0].p1, 1u);
    EXPECT_EQ(fired[1].nTarget, 6u);
    EXPECT_EQ(fired[2].nCode, 80000002u);
    EXPECT_TRUE(node.IsInteractive());
    node.RemoveEventBindings(EV_LBUTTON_CLICK);
    EXPECT_EQ(node.FindEventBinding(EV_LBUTTON_CLICK), nullptr);
}

TEST(EngineNodeTest, NonInputBindingLeavesNodeInactive)
{
    EngineNode node;
    // Binding a mouse trigger makes a node interactive, as the test above shows, but a trigger
    // that is no input must not make it catch the mouse.
    node.BindEvent(EV_SHOW, 5, EV_SHOW, 0, 0);
    EXPECT_FALSE(node.IsInteractive());
    EXPECT_NE(node.FindEventBinding(EV_SHOW), nullptr);
}

TEST(EngineNodeTest, DraggableOffKeepsPressAndRelease)
{
    EngineNode node;
    node.SetDraggable(Toggle::On);
    // Turning dragging off takes away the drag binding alone, so a caller must not expect the node
    // to be as it was before.
    node.SetDraggable(Toggle::Off);
    EXPECT_NE(node.FindEventBinding(EV_LBUTTON_DOWN), nullptr);
    EXPECT_NE(node.FindEventBinding(EV_LBUTTON_UP), nullptr);
    EXPECT_EQ(node.FindEventBinding(EV_LBUTTON_DRAG), nullptr);
}

TEST(EngineNodeTest, BaseHandlerAnswersOneAndMovesOnDrag)
{
    EngineNode node;
    node.MoveTo(10.0, 10.0);
    InputState input;
    input.dx = 3;
    input.dy = -2;
    // p2 carries the address of the input state, whose dx and dy are added to the position: 10 + 3
    // and 10 - 2. The state has to stay alive during the call.
    EXPECT_EQ(node.OnEvent(MakeEngineEvent(0, EV_DRAG_MOVE, 0, reinterpret_cast<uintptr_t>(&input))), 1);
    EXPECT_EQ(node.GetX(), 13.0);
    EXPECT_EQ(node.GetY(), 8.0);
    EXPECT_EQ(node.OnEvent(MakeEngineEvent(0, EV_LBUTTON_DRAG, 0, 0)), 1);
    // A code the handler does not know is answered with 1 as well, so the result does not tell
    // whether anything was done.
    EXPECT_EQ(node.OnEvent(MakeEngineEvent(0, 80000099, 0, 0)), 1);
    EXPECT_EQ(node.OnEvent(MakeEngineEvent(0, EV_SHOW, 0, 0)), 1);
    EXPECT_TRUE(node.IsShown());
    EXPECT_EQ(node.OnEvent(MakeEngineEvent(0, EV_HIDE, 0, 0)), 1);
    EXPECT_FALSE(node.IsShown());
}

TEST(EngineNodeTest, ContainsAndFocusSearchTheSubtree)
{
    EngineNode root;
    EngineNode child;
    EngineNode grandChild;
    root.AttachChild(&child, 0);
    child.AttachChild(&grandChild, 0);
    EXPECT_FALSE(root.ContainsFocus());
    // The flag is set two levels down, so looking at direct children alone would miss it.
    grandChild.AddFlags(NODE_FLAG_FOCUSED);
    EXPECT_TRUE(root.ContainsFocus());
}

TEST(EngineNodeTest, HitTestUnrotatedUsesBoundsAndRect)
{
    EngineNode node;
    node.MoveTo(10.0, 10.0);
    // The left and top edges belong to the box and the right and bottom ones do not, so x = 11
    // hits and x = 12 misses.
    node.SetSize(5.0, 4.0); // bounds (7, 8, 12, 12)
    EXPECT_EQ(node.HitTest(7, 8), 1);
    EXPECT_EQ(node.HitTest(11, 11), 1);
    EXPECT_EQ(node.HitTest(12, 10), 0);
    EXPECT_EQ(node.HitTest(10, 12), 0);
    // Once a rectangle is set, a point must lie in it and in the bounds: x = 8 is within the
    // bounds but left of the rectangle.
    node.SetRect({9, 0, 100, 100});
    EXPECT_EQ(node.HitTest(8, 10), 0);
    EXPECT_EQ(node.HitTest(9, 10), 1);
}

TEST(EngineNodeTest, HitTestRotatedIncludesBottomButNotRightEdge)
{
    EngineNode node;
    node.MoveTo(0.0, 0.0);
    node.SetSize(9.0, 9.0);
    // The rotated path treats its edges differently from the unrotated one: u must be below the
    // width, while v may equal the height. Sharing one test between both paths would change these
    // results.
    node.SetAngle(180.0);
    // Turned back by 180 degrees (x, y) becomes (-x, -y), so u = -x + 5 and v = -y + 5.
    EXPECT_EQ(node.HitTest(0, -4), 1); // v = 9 = height
    EXPECT_EQ(node.HitTest(0, -5), 0); // v = 10
    EXPECT_EQ(node.HitTest(-4, 0), 0); // u = 9 = width
    EXPECT_EQ(node.HitTest(-3, 0), 1); // u = 8
    EXPECT_EQ(node.HitTest(5, 5), 1);  // u = v = 0
    EXPECT_EQ(node.HitTest(6, 0), 0);  // u = -1
}

} // namespace
} // namespace engine::test
