/*
 * Checks how a control shares its work with a body, a second node that can stand in for it.
 * SetBody links the two with a set of flags, and those flags decide for each property whether the
 * control answers with the body's value or its own. Flags, layer and children go to the body
 * whatever the link says, and event bindings are passed on to it. The remaining tests follow the
 * body's lifetime: replaced, lent, removed by itself or removed together with the control.
 */
#include "engine/objects/Control.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace engine::test
{
namespace
{

// A control that keeps the codes its own handler receives.
class RecordingControl : public Control
{
public:
    // Notes the code first and then hands the event on, so the control behaves as it would without
    // the recording.
    int OnEvent(const EngineEvent& event) override
    {
        codes.push_back(event.nCode);
        return Control::OnEvent(event);
    }

    std::vector<u32> codes;
};

class ControlTest : public EngineWindowFixture
{
protected:
    // The engine has to be running before the tests add controls and create bodies in it.
    void SetUp() override
    {
        EngineWindowFixture::SetUp();
        StartEngine();
    }

    // A control at (10, 20), 30 x 40, and a body elsewhere: (100, 120), 60 x 80, each with
    // alpha, angle, depth and rectangle of its own, so each answer tells whose it is.
    RecordingControl* MakeControl()
    {
        auto* pControl = Add(std::make_unique<RecordingControl>());
        pControl->MoveTo(10, 20);
        pControl->SetSize(30, 40);
        pControl->SetAlpha(0.5);
        pControl->SetAngle(5.0);
        pControl->SetZ(1.0);
        // Qualified, because the node's clip rectangle is meant here and not the rectangle a
        // container lays itself out in.
        pControl->EngineNode::SetRect({0, 0, 50, 50});
        return pControl;
    }

    EngineNode* MakeBody()
    {
        EngineNode* pBody = GetRoot().CreateNode();
        pBody->MoveTo(100, 120);
        pBody->SetSize(60, 80);
        pBody->SetAlpha(0.25);
        pBody->SetZ(2.0);
        pBody->SetRect({90, 100, 200, 200});
        // The control is never shown, the body is. The IsShown case needs this difference, just as
        // the angle case needs the body's angle left alone.
        pBody->Show();
        return pBody;
    }
};

TEST_F(ControlTest, WithoutABodyTheControlAnswersForItself)
{
    RecordingControl* pControl = MakeControl();
    EXPECT_EQ(pControl->GetType(), NODE_TYPE_CONTROL);
    // Without a body GetBody answers the control itself, never null, so callers can use the result
    // directly.
    EXPECT_EQ(pControl->GetBody(), pControl);
    EXPECT_EQ(pControl->GetX(), 10.0);
    EXPECT_EQ(pControl->GetWidth(), 30.0);
    EXPECT_EQ(pControl->HitTest(10, 20), 1);
    pControl->AddFlags(NODE_FLAG_FOCUSABLE);
    EXPECT_TRUE(pControl->IsFocusable());
}

TEST_F(ControlTest, EachGetterAnswersWithTheBodyOnlyWhenItsLinkFollowsTheControl)
{
    struct Case
    {
        const char* name;
        u32 needed; // link bits that make the answer the body's
        std::function<double(EngineNode&)> get;
    };
    // Combined values need more than one bit: GetRight depends on position and width, so it is the
    // body's only when both LINK_SIZE and LINK_MOVE are set. The hit test uses (100, 120), a point
    // that lies on the body but not on the control.
    const Case cases[] = {
        {"GetX", LINK_MOVE, [](EngineNode& n) { return n.GetX(); }},
        {"GetY", LINK_MOVE, [](EngineNode& n) { return n.GetY(); }},
        {"GetZ", LINK_Z, [](EngineNode& n) { return n.GetZ(); }},
        {"GetZAbove", LINK_Z, [](EngineNode& n) { return n.GetZAbove(); }},
        {"GetWidth", LINK_SIZE, [](EngineNode& n) { return n.GetWidth(); }},
        {"GetHeight", LINK_SIZE, [](EngineNode& n) { return n.GetHeight(); }},
        {"GetAlpha", LINK_ALPHA, [](EngineNode& n) { return n.GetAlpha(); }},
        {"GetAngle", LINK_ROTATE, [](EngineNode& n) { return n.GetAngle(); }},
        {"GetRect", LINK_RECT, [](EngineNode& n) { return static_cast<double>(n.GetRect().left); }},
        {"GetLeft", LINK_SCALE | LINK_MOVE, [](EngineNode& n) { return n.GetLeft(); }},
        {"GetTop", LINK_SCALE | LINK_MOVE, [](EngineNode& n) { return n.GetTop(); }},
        {"GetRight", LINK_SIZE | LINK_MOVE, [](EngineNode& n) { return n.GetRight(); }},
        {"GetBottom", LINK_SIZE | LINK_MOVE, [](EngineNode& n) { return n.GetBottom(); }},
        {"HitTest", LINK_SIZE | LINK_MOVE,
         [](EngineNode& n) { return static_cast<double>(n.HitTest(100, 120)); }},
        {"IsShown", LINK_SHOW | LINK_HIDE, [](EngineNode& n) { return n.IsShown() ? 1.0 : 0.0; }},
    };
    for (const Case& c : cases)
    {
        RecordingControl* pControl = MakeControl();
        EngineNode* pBody = MakeBody();
        const double fOwn = c.get(*pControl);
        const double fBody = c.get(*pBody);
        // If both values were equal, the checks below would pass whichever node had answered.
        ASSERT_NE(fOwn, fBody) << c.name;
        // First only the needed bits are set, which shows that they are enough. The loop then sets
        // the standard bits less one needed bit at a time, which shows that each is required.
        pControl->SetBody(pBody, c.needed);
        EXPECT_EQ(c.get(*pControl), fBody) << c.name << " with its bits";
        // Linking the same body again only sets its link's flags.
        for (u32 nBit = 1; nBit != 0; nBit <<= 1)
        {
            if ((c.needed & nBit) != 0)
            {
                pControl->SetBody(pBody, LINK_STANDARD & ~nBit);
                EXPECT_EQ(c.get(*pControl), fOwn) << c.name << " without bit " << std::hex << nBit;
            }
        }
        EXPECT_EQ(GetObjects().FindObjectById(pBody->GetId()), pBody) << "a body linked again is not removed";
    }
}

TEST_F(ControlTest, FlagsLayerAndChildrenAreAlwaysTheBodys)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pBody = MakeBody();
    // Linked with no flags at all, so whatever reaches the body below does so regardless of the
    // link.
    pControl->SetBody(pBody, 0);
    // Asked of the control itself, unlike the other flags: the control lets input through while
    // its body must still be able to receive it.
    EXPECT_TRUE(pControl->IsInputTransparent()) << "the control's own flag";
    EXPECT_EQ(pBody->GetFlags() & NODE_FLAG_INPUT_TRANSPARENT, 0u);

    pControl->SetLayer(7);
    pControl->AddFlags(NODE_FLAG_PIXEL_HIT);
    pControl->SetInteractive(Toggle::On);
    EXPECT_EQ(pBody->GetLayer(), 7u);
    EXPECT_EQ(pControl->GetLayer(), 7u);
    EXPECT_NE(pBody->GetFlags() & NODE_FLAG_PIXEL_HIT, 0u);
    EXPECT_EQ(pControl->GetFlags(), pBody->GetFlags());
    EXPECT_TRUE(pControl->IsInteractive());
    pControl->RemoveFlags(NODE_FLAG_PIXEL_HIT);
    EXPECT_EQ(pBody->GetFlags() & NODE_FLAG_PIXEL_HIT, 0u);

    // A part attached to the control hangs on the body; its link is asked of the body.
    EngineNode* pPart = GetRoot().CreateNode();
    EXPECT_EQ(pControl->AttachChild(pPart, LINK_MOVE), 1u);
    EXPECT_TRUE(pBody->HasChild(pPart->GetId()));
    EXPECT_EQ(pControl->GetLinkFlags(pPart->GetId()), LINK_MOVE);
    pControl->SetLinkFlags(pPart->GetId(), LINK_SIZE);
    EXPECT_EQ(pBody->GetLinkFlags(pPart->GetId()), LINK_SIZE);
    // SetBody was given 0, yet the link holds LINK_BINDINGS: that bit is added in any case, so
    // that events bound on the control get to the body.
    EXPECT_EQ(pControl->GetLinkFlags(pBody->GetId()), LINK_BINDINGS) << "the control's own link to its body";
    pControl->DetachChild(pPart->GetId());
    EXPECT_FALSE(pBody->HasChild(pPart->GetId()));
    EXPECT_EQ(pControl->GetBody(), pBody);
}

TEST_F(ControlTest, BindingsAddedAfterSetBodyReachTheBodyWhichIsHitInstead)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pBody = MakeBody();
    pControl->SetBody(pBody, LINK_STANDARD);
    pControl->BindEventToSelf(EV_LBUTTON_DOWN);
    const EngineEvent* pBound = pBody->FindEventBinding(EV_LBUTTON_DOWN);
    ASSERT_NE(pBound, nullptr);
    // The binding sits on the body but names the control as its target, so a click that hits the
    // body is handled by the control.
    EXPECT_EQ(pBound->nTarget, pControl->GetId());
    pBody->Invalidate();
    EXPECT_EQ(GetObjects().ObjectAtPoint(100, 120), pBody);
}

TEST_F(ControlTest, SecondBodyLetsTheFirstGoAndRemovesItWhenOwned)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pOwned = MakeBody();
    pControl->SetBody(pOwned, LINK_STANDARD);
    pControl->BindEventToSelf(EV_LBUTTON_DOWN);
    pOwned->Invalidate();
    // Saved now, because the pointer must not be used once the body has been removed.
    const u32 nOwnedId = pOwned->GetId();
    ASSERT_EQ(GetObjects().ObjectAtPoint(100, 120), pOwned);

    EngineNode* pLent = MakeBody();
    // Moved away so that it does not cover (100, 120); otherwise the hit test below would find it
    // instead of nothing.
    pLent->MoveTo(250, 50);
    // LINK_STANDARD contains LINK_OWNED. Taking it out makes this body a lent one, which the
    // control may not remove.
    pControl->SetBody(pLent, LINK_STANDARD & ~LINK_OWNED);
    EXPECT_EQ(pControl->GetBody(), pLent);
    EXPECT_FALSE(pOwned->IsShown()) << "hidden at once";
    EXPECT_EQ(GetObjects().ObjectAtPoint(100, 120), nullptr) << "and no longer hit";
    UpdateAt(20);
    UpdateAt(40);
    EXPECT_EQ(GetObjects().FindObjectById(nOwnedId), nullptr) << "removed two updates later";

    // A body linked without LINK_OWNED is only unlinked.
    EngineNode* pThird = MakeBody();
    pControl->SetBody(pThird, LINK_STANDARD);
    UpdateAt(60);
    UpdateAt(80);
    // After as many updates as removed the owned body, the lent one still exists, is still shown
    // and has no owner.
    EXPECT_EQ(GetObjects().FindObjectById(pLent->GetId()), pLent);
    EXPECT_TRUE(pLent->IsShown());
    EXPECT_EQ(pLent->GetOwner(), nullptr);
}

TEST_F(ControlTest, EnableReachesTheBodyAndTheControlsOwnHandlerAtOnce)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pBody = MakeBody();
    pControl->SetBody(pBody, LINK_STANDARD);
    pControl->Enable(Toggle::Off);
    EXPECT_FALSE(pBody->IsInteractive());
    pControl->Enable(Toggle::On);
    EXPECT_TRUE(pBody->IsInteractive());
    // No update runs in between, so both events must have been handled inside the Enable calls, in
    // that order.
    EXPECT_EQ(pControl->codes, (std::vector<u32>{EV_DISABLED, EV_ENABLED}));
}

TEST_F(ControlTest, BodyRemovedOnItsOwnLeavesTheControlAnsweringForItself)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pBody = MakeBody();
    pControl->SetBody(pBody, LINK_STANDARD);
    GetRoot().RemoveObject(pBody, EngineObject::Removal::Now);
    // The control must drop its reference when the body goes; a stale one would be used by the
    // very next getter. Setting the layer afterwards has to land on the control again.
    EXPECT_EQ(pControl->GetBody(), pControl);
    EXPECT_EQ(pControl->GetX(), 10.0);
    pControl->SetLayer(3);
    EXPECT_EQ(pControl->GetLayer(), 3u);
}

TEST_F(ControlTest, RemovingTheControlRemovesAnOwnedBody)
{
    RecordingControl* pControl = MakeControl();
    EngineNode* pBody = MakeBody();
    pControl->SetBody(pBody, LINK_STANDARD);
    const u32 nBodyId = pBody->GetId();
    // Removing the control at once takes the owned body along in the same call, without the two
    // updates that a replaced body gets.
    GetRoot().RemoveObject(pControl, EngineObject::Removal::Now);
    EXPECT_EQ(GetObjects().FindObjectById(nBodyId), nullptr);
}

} // namespace
} // namespace engine::test
