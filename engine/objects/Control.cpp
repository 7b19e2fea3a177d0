/*
 * Lets a control present another node, its body, as itself. Each forwarding method asks BodyWith
 * for the body and falls back to the control's own EngineNode part when there is none. Children,
 * flags, layer and interaction go to any body that is still linked, while geometry, alpha and
 * visibility are read from it only when the link carries the matching flags. SetBody is the one
 * place that changes the body, and it relies on the body field being empty while it works on the
 * control's own node.
 */
#include "engine/objects/Control.h"

#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"

namespace engine
{

// Checks the body again on each call, since it may have been detached or removed without the
// control being told. The link is looked up before GetId is called on the pointer, and the id
// tells the body from a newer object at the same address. A mask of 0 accepts any linked body;
// otherwise all the mask's bits must be set in the link.
EngineNode* Control::BodyWith(u32 nMask) const
{
    u32 nFlags = 0;
    if (m_pBody == nullptr || !FindOwnLink(m_pBody, nFlags) || m_pBody->GetId() != m_nBodyId)
    {
        return nullptr;
    }
    return (nFlags & nMask) == nMask ? m_pBody : nullptr;
}

void Control::SetBody(EngineNode* pBody, u32 nLinkFlags)
{
    // A control that was its own body would forward every call to itself without end.
    if (pBody == this)
    {
        return;
    }
    EngineNode* pOld = BodyWith(0);
    // Cleared before the calls below, which would otherwise be forwarded to the old body.
    m_pBody = nullptr;
    m_nBodyId = 0;
    // Setting the same body again skips the detach and only attaches it anew with the given flags.
    if (pOld != nullptr && pOld != pBody)
    {
        u32 nOldLink = 0;
        // Read before the detach, which ends the link that holds the flags.
        static_cast<void>(FindOwnLink(pOld, nOldLink));
        EngineNode::DetachChild(pOld->GetId());
        // A body the control owned would otherwise stay registered, shown and hit.
        if ((nOldLink & LINK_OWNED) != 0)
        {
            RemoveObject(pOld, Removal::Deferred);
        }
    }
    // With the body field empty these act on the control's own node.
    AttachChild(pBody, nLinkFlags | LINK_BINDINGS);
    AddFlags(NODE_FLAG_INPUT_TRANSPARENT);
    // Set only after the attach and the flag change; otherwise both would go to the new body,
    // which would then be attached to itself.
    m_pBody = pBody;
    m_nBodyId = pBody != nullptr ? pBody->GetId() : 0;
    Invalidate();
}

// Interaction is switched on the body if there is one, but the event carries the control's own id
// and goes straight to its OnEvent, so it is handled before Enable returns.
void Control::Enable(Toggle on)
{
    SetInteractive(on);
    Invalidate();
    OnEvent(MakeEngineEvent(GetId(), on == Toggle::On ? EV_ENABLED : EV_DISABLED, 0, 0));
}

// Never null: without a body the control stands for itself.
EngineNode* Control::GetBody()
{
    EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody : this;
}

// With a body the child becomes the body's child, not the control's. Children attached before
// SetBody stay on the control's own node, as SetBody does not move them.
u32 Control::AttachChild(EngineNode* pChild, u32 nLinkFlags)
{
    EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody->AttachChild(pChild, nLinkFlags)
                            : EngineNode::AttachChild(pChild, nLinkFlags);
}

void Control::SetLinkFlags(u32 nId, u32 nFlags)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetLinkFlags(nId, nFlags);
        return;
    }
    EngineNode::SetLinkFlags(nId, nFlags);
}

// Only the body's children are looked at when there is a body, so the body itself cannot be
// detached by its id here; SetBody does that.
void Control::DetachChild(u32 nId)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->DetachChild(nId);
        return;
    }
    EngineNode::DetachChild(nId);
}

void Control::DetachAllChildren()
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->DetachAllChildren();
        return;
    }
    EngineNode::DetachAllChildren();
}

void Control::SetInteractive(Toggle on)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetInteractive(on);
        return;
    }
    EngineNode::SetInteractive(on);
}

void Control::SetDraggable(Toggle on)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetDraggable(on);
        return;
    }
    EngineNode::SetDraggable(on);
}

// Replaces the body's flags only. The input-transparent flag that SetBody put on the control's own
// node is out of reach while the body is linked, and GetFlags does not show it either.
void Control::SetFlags(u32 nFlags)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetFlags(nFlags);
        return;
    }
    EngineNode::SetFlags(nFlags);
}

void Control::AddFlags(u32 nMask)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->AddFlags(nMask);
        return;
    }
    EngineNode::AddFlags(nMask);
}

void Control::RemoveFlags(u32 nMask)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->RemoveFlags(nMask);
        return;
    }
    EngineNode::RemoveFlags(nMask);
}

void Control::SetLayer(u32 nLayer)
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetLayer(nLayer);
        return;
    }
    EngineNode::SetLayer(nLayer);
}

void Control::SetTopLayer()
{
    if (EngineNode* pBody = BodyWith(0))
    {
        pBody->SetTopLayer();
        return;
    }
    EngineNode::SetTopLayer();
}

bool Control::IsInteractive() const
{
    const EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody->IsInteractive() : EngineNode::IsInteractive();
}

bool Control::ContainsFocus() const
{
    const EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody->ContainsFocus() : EngineNode::ContainsFocus();
}

u32 Control::GetFlags() const
{
    const EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody->GetFlags() : EngineNode::GetFlags();
}

u32 Control::GetLayer() const
{
    const EngineNode* pBody = BodyWith(0);
    return pBody != nullptr ? pBody->GetLayer() : EngineNode::GetLayer();
}

// Asks the body only about children it has. Other ids, the body's own among them, are looked up in
// the control's own links.
u32 Control::GetLinkFlags(u32 nId) const
{
    const EngineNode* pBody = BodyWith(0);
    return pBody != nullptr && pBody->HasChild(nId) ? pBody->GetLinkFlags(nId)
                                                    : EngineNode::GetLinkFlags(nId);
}

// A body linked without LINK_MOVE keeps its own position, so the control then answers with the one
// stored in its own node. The getters below follow the same rule with their own flags.
double Control::GetX() const
{
    const EngineNode* pBody = BodyWith(LINK_MOVE);
    return pBody != nullptr ? pBody->GetX() : EngineNode::GetX();
}

double Control::GetY() const
{
    const EngineNode* pBody = BodyWith(LINK_MOVE);
    return pBody != nullptr ? pBody->GetY() : EngineNode::GetY();
}

double Control::GetZ() const
{
    const EngineNode* pBody = BodyWith(LINK_Z);
    return pBody != nullptr ? pBody->GetZ() : EngineNode::GetZ();
}

double Control::GetZAbove() const
{
    const EngineNode* pBody = BodyWith(LINK_Z);
    return pBody != nullptr ? pBody->GetZAbove() : EngineNode::GetZAbove();
}

double Control::GetWidth() const
{
    const EngineNode* pBody = BodyWith(LINK_SIZE);
    return pBody != nullptr ? pBody->GetWidth() : EngineNode::GetWidth();
}

double Control::GetHeight() const
{
    const EngineNode* pBody = BodyWith(LINK_SIZE);
    return pBody != nullptr ? pBody->GetHeight() : EngineNode::GetHeight();
}

double Control::GetAlpha() const
{
    const EngineNode* pBody = BodyWith(LINK_ALPHA);
    return pBody != nullptr ? pBody->GetAlpha() : EngineNode::GetAlpha();
}

double Control::GetAngle() const
{
    const EngineNode* pBody = BodyWith(LINK_ROTATE);
    return pBody != nullptr ? pBody->GetAngle() : EngineNode::GetAngle();
}

// The reference may point into the body, so it should not be kept across a SetBody.
const Rect& Control::GetRect() const
{
    const EngineNode* pBody = BodyWith(LINK_RECT);
    return pBody != nullptr ? pBody->GetRect() : EngineNode::GetRect();
}

double Control::GetLeft() const
{
    const EngineNode* pBody = BodyWith(LINK_SCALE | LINK_MOVE);
    return pBody != nullptr ? pBody->GetLeft() : EngineNode::GetLeft();
}

double Control::GetTop() const
{
    const EngineNode* pBody = BodyWith(LINK_SCALE | LINK_MOVE);
    return pBody != nullptr ? pBody->GetTop() : EngineNode::GetTop();
}

// An edge depends on position and size, so both flags are required: with a link that lacks
// LINK_SIZE, GetX may still come from the body while this comes from the control's own node.
double Control::GetRight() const
{
    const EngineNode* pBody = BodyWith(LINK_SIZE | LINK_MOVE);
    return pBody != nullptr ? pBody->GetRight() : EngineNode::GetRight();
}

double Control::GetBottom() const
{
    const EngineNode* pBody = BodyWith(LINK_SIZE | LINK_MOVE);
    return pBody != nullptr ? pBody->GetBottom() : EngineNode::GetBottom();
}

// The body is tested only if it shares both position and size with the control; otherwise the
// control's own area counts.
int Control::HitTest(i32 x, i32 y)
{
    EngineNode* pBody = BodyWith(LINK_SIZE | LINK_MOVE);
    return pBody != nullptr ? pBody->HitTest(x, y) : EngineNode::HitTest(x, y);
}

// The body answers only when the link carries both showing and hiding. With just one of them the
// two nodes' states could differ, so the control's own is used.
bool Control::IsShown() const
{
    const EngineNode* pBody = BodyWith(LINK_SHOW | LINK_HIDE);
    return pBody != nullptr ? pBody->IsShown() : EngineNode::IsShown();
}

} // namespace engine
