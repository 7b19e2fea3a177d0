/*
 * Carries changes through a tree of scene nodes. A change to a node is applied to its own state
 * and handed to the children whose link holds the matching flag, and they do the same for theirs.
 * A node's owner pointer and its entry in the owner's link list belong together, so attaching,
 * detaching and destroying have to keep both in step. Events, repainting and registration go
 * through the object module that Init looks up; before that, these calls do nothing or answer 0 or
 * null.
 */
#include "engine/objects/EngineNode.h"

#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/Picture.h"
#include "engine/core/TransformGeometry.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/ObjectModule.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Rounds to the nearest integer, halves away from zero.
double RoundHalfAway(double v)
{
    // 2.5 gives 3 and -2.5 gives -3; floor(v + 0.5) alone would turn -2.5 into -2.
    return v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
}

} // namespace

EngineNode::~EngineNode()
{
    m_bindings.clear();
    m_name.clear();
    // Takes this node's link out of its owner's list, which would otherwise keep a pointer to a
    // destroyed node.
    SetOwner(nullptr);
    // Owned children leave the object module with their owner; the others are only let go.
    // Each link leaves the list before its child is touched, so a child that another child's
    // removal deletes takes its own link out with it and is never reached here.
    while (!m_links.empty())
    {
        // Copied, because the erase moves the next link into this slot.
        const ChildLink link = m_links.front();
        m_links.erase(m_links.begin());
        // With no owner set, the child's destructor does not come back to search this list.
        link.child->ClearOwner();
        if ((link.flags & LINK_OWNED) != 0 && IsRegistered())
        {
            m_pObjectModule->RemoveObject(link.child->GetId());
        }
    }
}

u32 EngineNode::Init(GameCore* pCore, u32 nId)
{
    m_pCore = pCore;
    // The module pointer stays null when there is no core, no such module or one of another type.
    // IsRegistered is then false even if the id is not 0.
    m_pObjectModule =
        pCore != nullptr ? dynamic_cast<ObjectModule*>(pCore->FindModule(MODULE_ID_OBJECT)) : nullptr;
    m_nId = nId;
    return nId;
}

EngineNode* EngineNode::AddObject(std::unique_ptr<EngineNode> pObject)
{
    if (m_pObjectModule == nullptr || !pObject)
    {
        return nullptr;
    }
    return m_pObjectModule->AddObject(std::move(pObject), this);
}

template <class Op>
void EngineNode::ForEachLinked(u32 nFlag, Op op)
{
    // By index: a child's handler may change this list.
    for (std::size_t i = 0; i < m_links.size(); ++i)
    {
        // The size and the link are read again on each pass, so an index past the end of a list
        // that has shrunk is not used, and children appended by a handler are visited too.
        if ((m_links[i].flags & nFlag) != 0)
        {
            op(*m_links[i].child);
        }
    }
}

void EngineNode::MoveTo(double x, double y)
{
    // Expressed as a shift so that linked children keep their distance: moving from x 10 to 25
    // adds 15 to each of them instead of placing them all at 25.
    MoveBy(x - m_state.x, y - m_state.y);
}

void EngineNode::MoveBy(double dx, double dy)
{
    m_state.x += dx;
    m_state.y += dy;
    // The clip rectangle travels only when one has been set and it is meant to follow; with either
    // flag missing it stays where it is.
    constexpr u32 RECT_MOVES = NODE_FLAG_RECT_FOLLOWS | NODE_FLAG_HAS_RECT;
    if ((m_state.flags & RECT_MOVES) == RECT_MOVES)
    {
        m_state.rect.left = static_cast<i32>(m_state.rect.left + dx);
        m_state.rect.right = static_cast<i32>(m_state.rect.right + dx);
        m_state.rect.top = static_cast<i32>(m_state.rect.top + dy);
        m_state.rect.bottom = static_cast<i32>(m_state.rect.bottom + dy);
    }
    ForEachLinked(LINK_MOVE, [&](EngineNode& child) { child.MoveBy(dx, dy); });
}

void EngineNode::SetSize(double w, double h)
{
    m_state.width = w;
    m_state.height = h;
    // Children take the same absolute size, whatever theirs was; Scale and Resize are the calls
    // that keep proportions.
    ForEachLinked(LINK_SIZE, [&](EngineNode& child) { child.SetSize(w, h); });
}

void EngineNode::SetZ(double z)
{
    AddZ(z - m_state.z);
}

void EngineNode::AddZ(double dz)
{
    // Only the upper end is limited. Children receive the full dz, not the part that fitted under
    // the limit, and apply the limit themselves.
    m_state.z = std::min(m_state.z + dz, NODE_Z_MAX);
    ForEachLinked(LINK_Z, [&](EngineNode& child) { child.AddZ(dz); });
}

void EngineNode::BringToFront()
{
    if (IsRegistered())
    {
        // SetZ passes on the difference, so children linked for z rise by the same amount: going
        // from 5 to 12 lifts them by 7.
        SetZ(m_pObjectModule->GetTopZ(GetLayer()) + 1.0);
    }
}

void EngineNode::Show()
{
    m_state.shown = 1;
    for (std::size_t i = 0; i < m_links.size(); ++i)
    {
        ChildLink& link = m_links[i];
        if ((link.flags & LINK_SHOW) != 0)
        {
            link.child->Show();
        }
        else if ((link.flags & (LINK_HIDE_RESTORE | LINK_HIDDEN_BY_OWNER)) ==
                 (LINK_HIDE_RESTORE | LINK_HIDDEN_BY_OWNER))
        {
            // Only a child that Hide marked comes back, so one that was already hidden on its own
            // stays hidden. The mark is used up here and has to be set again by the next Hide.
            link.flags &= ~LINK_HIDDEN_BY_OWNER;
            link.child->Show();
        }
    }
}

void EngineNode::Hide()
{
    m_state.shown = 0;
    for (std::size_t i = 0; i < m_links.size(); ++i)
    {
        ChildLink& link = m_links[i];
        // LINK_HIDE wins when both flags are set: the child is hidden without a mark.
        if ((link.flags & LINK_HIDE) != 0)
        {
            link.child->Hide();
        }
        else if ((link.flags & LINK_HIDE_RESTORE) != 0 && link.child->IsShown())
        {
            // The mark is set only for a child that was showing. A second Hide finds it hidden
            // already and leaves the earlier mark in place, so one Show is enough to restore it.
            link.flags |= LINK_HIDDEN_BY_OWNER;
            link.child->Hide();
        }
    }
}

void EngineNode::SetAlpha(double a)
{
    m_state.alpha = a;
    ForEachLinked(LINK_ALPHA, [&](EngineNode& child) { child.SetAlpha(a); });
}

void EngineNode::SetAngle(double a)
{
    // Turned into a difference so that children turn along by the same amount and keep their own
    // angle relative to this node.
    Rotate(a - m_state.angle);
}

void EngineNode::Rotate(double da)
{
    m_state.angle += da;
    const double cx = m_state.x;
    const double cy = m_state.y;
    // A linked child both circles this node's position and turns itself by da.
    ForEachLinked(LINK_ROTATE, [&](EngineNode& child) { child.RotateAround(cx, cy, da); });
}

void EngineNode::RotateAround(double cx, double cy, double da)
{
    if (da != 0.0)
    {
        const double r = da * NODE_DEGREES_TO_RADIANS;
        const double dx = m_state.x - cx;
        const double dy = m_state.y - cy;
        // With y growing downward, a positive angle turns counter-clockwise: a point 10 to the
        // right of the centre, turned by 90 degrees, ends up 10 above it.
        MoveTo(cx + dx * std::cos(r) + dy * std::sin(r), cy + dy * std::cos(r) - dx * std::sin(r));
    }
    // Comes after the move because Rotate takes the position just set as the centre for this
    // node's own children.
    Rotate(da);
}

void EngineNode::Scale(double sx, double sy)
{
    m_state.width *= sx;
    m_state.height *= sy;
    ForEachLinked(LINK_SCALE, [&](EngineNode& child) { child.Scale(sx, sy); });
}

void EngineNode::Resize(double w, double h)
{
    w = std::max(w, 0.0);
    h = std::max(h, 0.0);
    if (m_state.width != 0.0 && m_state.height != 0.0)
    {
        // The ratios need the old size, so the new one is stored only at the end. Going from 100 x
        // 50 to 200 x 50 scales children by 2 and 1.
        const double sx = w / m_state.width;
        const double sy = h / m_state.height;
        ForEachLinked(LINK_SCALE, [&](EngineNode& child) { child.Scale(sx, sy); });
    }
    else
    {
        // A width or height of 0 gives no ratio to divide by, so children get the new size itself.
        ForEachLinked(LINK_SCALE, [&](EngineNode& child) { child.Resize(w, h); });
    }
    m_state.width = w;
    m_state.height = h;
}

void EngineNode::SetRect(const Rect& rect)
{
    m_state.rect = rect;
    // From now on HitTest turns down points outside the rectangle.
    m_state.flags |= NODE_FLAG_HAS_RECT;
    ForEachLinked(LINK_RECT, [&](EngineNode& child) { child.SetRect(rect); });
}

// Changes a flag of this node alone, apart from the shown state that Show and Hide pass down;
// IsShown does not look at it.
void EngineNode::SetVisible(Toggle on)
{
    if (on == Toggle::On)
    {
        m_state.flags &= ~NODE_FLAG_HIDDEN;
    }
    else
    {
        m_state.flags |= NODE_FLAG_HIDDEN;
    }
    Invalidate();
}

// The parent is kept apart from the owner: this stores it and notifies it, but makes no link
// itself.
void EngineNode::SetParent(EngineNode* pParent)
{
    m_pParent = pParent;
    if (pParent != nullptr && pParent != this)
    {
        pParent->OnChildAdded(this);
    }
}

bool EngineNode::IsOwnedBy(const EngineNode* pNode) const
{
    for (const EngineNode* pOwner = m_pOwner; pOwner != nullptr; pOwner = pOwner->m_pOwner)
    {
        if (pOwner == pNode)
        {
            return true;
        }
    }
    return false;
}

u32 EngineNode::AttachChild(EngineNode* pChild, u32 nLinkFlags)
{
    // A child that is one of this node's owners would make the tree a cycle.
    if (pChild == nullptr || pChild == this || IsOwnedBy(pChild))
    {
        return 0;
    }
    for (ChildLink& link : m_links)
    {
        // Ids count only when the child has one; otherwise all unregistered nodes, which share id
        // 0, would pass for the same child.
        if (link.child == pChild || (pChild->GetId() != 0 && link.child->GetId() == pChild->GetId()))
        {
            link.flags = nLinkFlags;
            return 0;
        }
    }
    // Also removes the child from a previous owner's list, so it is not linked in two places.
    pChild->SetOwner(this);
    // Both are checked because SetLayer changes the layer without clearing the flag.
    if ((m_state.flags & NODE_FLAG_TOP_LAYER) != 0 && m_state.layer == NODE_LAYER_TOP)
    {
        pChild->SetTopLayer();
    }
    m_links.push_back({pChild, nLinkFlags});
    return static_cast<u32>(m_links.size());
}

EngineNode::ChildLink* EngineNode::FindLink(u32 nId)
{
    auto it = std::find_if(m_links.begin(), m_links.end(),
                           [&](const ChildLink& l) { return l.child->GetId() == nId; });
    return it != m_links.end() ? &*it : nullptr;
}

const EngineNode::ChildLink* EngineNode::FindLink(u32 nId) const
{
    auto it = std::find_if(m_links.begin(), m_links.end(),
                           [&](const ChildLink& l) { return l.child->GetId() == nId; });
    return it != m_links.end() ? &*it : nullptr;
}

// 0 means either no such link or a link without flags; HasChild tells the two apart.
u32 EngineNode::GetLinkFlags(u32 nId) const
{
    const ChildLink* pLink = FindLink(nId);
    return pLink != nullptr ? pLink->flags : 0;
}

void EngineNode::SetLinkFlags(u32 nId, u32 nFlags)
{
    if (ChildLink* pLink = FindLink(nId))
    {
        pLink->flags = nFlags;
    }
}

// Only lets the child go: the object stays in the module even when its link holds LINK_OWNED.
void EngineNode::DetachChild(u32 nId)
{
    auto it = std::find_if(m_links.begin(), m_links.end(),
                           [&](const ChildLink& l) { return l.child->GetId() == nId; });
    if (it != m_links.end())
    {
        it->child->ClearOwner();
        m_links.erase(it);
    }
}

// Compares addresses, so it also finds a child without an id, and it is not virtual, so a class
// that overrides GetLinkFlags can still ask about its own link.
bool EngineNode::FindOwnLink(const EngineNode* pChild, u32& nFlags) const
{
    nFlags = 0;
    for (const ChildLink& link : m_links)
    {
        if (link.child == pChild)
        {
            nFlags = link.flags;
            return true;
        }
    }
    return false;
}

bool EngineNode::HasChild(u32 nId) const
{
    return FindLink(nId) != nullptr;
}

bool EngineNode::Contains(u32 nId) const
{
    if (m_nId == nId)
    {
        return true;
    }
    return std::any_of(m_links.begin(), m_links.end(),
                       [&](const ChildLink& l) { return l.child->Contains(nId); });
}

void EngineNode::DetachAllChildren()
{
    for (const ChildLink& link : m_links)
    {
        // SetOwner(nullptr) would erase from the list being walked here, so only the pointer is
        // cleared.
        link.child->ClearOwner();
    }
    m_links.clear();
}

// Undoes the old link but does not add a new one; AttachChild calls this first and then appends
// the link itself.
void EngineNode::SetOwner(EngineNode* pOwner)
{
    if (m_pOwner != nullptr)
    {
        EngineNode* pOld = m_pOwner;
        auto it = std::find_if(pOld->m_links.begin(), pOld->m_links.end(),
                               [&](const ChildLink& l) { return l.child == this; });
        if (it != pOld->m_links.end())
        {
            pOld->m_links.erase(it);
        }
    }
    m_pOwner = pOwner;
}

void EngineNode::ForwardEvent(const EngineEvent& event)
{
    ForEachLinked(LINK_EVENTS, [&](EngineNode& child) { child.OnEvent(event); });
}

void EngineNode::SetName(std::string_view name)
{
    if (!name.empty())
    {
        m_name = name;
    }
}

void EngineNode::SetInteractive(Toggle on)
{
    if (on == Toggle::On)
    {
        m_state.flags |= NODE_FLAG_INTERACTIVE;
    }
    else
    {
        m_state.flags &= ~NODE_FLAG_INTERACTIVE;
    }
    ForEachLinked(LINK_INTERACTIVE, [&](EngineNode& child) { child.SetInteractive(on); });
}

void EngineNode::SetDraggable(Toggle on)
{
    if (on == Toggle::On)
    {
        BindEvent(EV_LBUTTON_DOWN, m_nId, EV_LBUTTON_DOWN, 0, 0);
        BindEvent(EV_LBUTTON_UP, m_nId, EV_LBUTTON_UP, 0, 0);
        // A drag comes back to this node as EV_DRAG_MOVE, which OnEvent turns into a move. The
        // target is the node's own id, so it must have been registered before.
        BindEvent(EV_LBUTTON_DRAG, m_nId, EV_DRAG_MOVE, 0, 0);
    }
    else
    {
        RemoveEventBindings(EV_LBUTTON_DRAG);
    }
}

void EngineNode::SetFocusable(Toggle on)
{
    if (on == Toggle::On)
    {
        m_state.flags |= NODE_FLAG_FOCUSABLE;
    }
    else
    {
        m_state.flags &= ~NODE_FLAG_FOCUSABLE;
    }
}

void EngineNode::SetLayer(u32 nLayer)
{
    m_state.layer = std::min(nLayer, NODE_LAYER_MAX);
}

void EngineNode::SetTopLayer()
{
    m_state.flags |= NODE_FLAG_TOP_LAYER;
    // Written directly, without the limit that SetLayer applies, and then passed to every child
    // whatever its link flags are.
    m_state.layer = NODE_LAYER_TOP;
    for (std::size_t i = 0; i < m_links.size(); ++i)
    {
        m_links[i].child->SetTopLayer();
    }
}

void EngineNode::Invalidate()
{
    if (IsRegistered())
    {
        m_pObjectModule->InvalidateObject(this);
    }
    // Runs for an unregistered node too, since its children may be registered.
    ForEachLinked(LINK_INVALIDATE, [](EngineNode& child) { child.Invalidate(); });
}

void EngineNode::MoveByInputDelta(const EngineEvent& event)
{
    if (event.p2 == 0)
    {
        return;
    }
    // For drag events p2 holds the address of the input state, whose dx and dy are the distance to
    // move.
    const auto* pInput = reinterpret_cast<const InputState*>(event.p2);
    MoveBy(pInput->dx, pInput->dy);
    Invalidate();
}

int EngineNode::OnEvent(const EngineEvent& event)
{
    switch (event.nCode)
    {
    case EV_LBUTTON_DRAG:
    case EV_DRAG_MOVE:
        MoveByInputDelta(event);
        break;
    case EV_SHOW:
        Show();
        Invalidate();
        break;
    case EV_HIDE:
        Hide();
        Invalidate();
        break;
    case EV_FREE_PARAM:
    case EV_FREE_PARAM_2:
        if (m_pObjectModule != nullptr)
        {
            m_pObjectModule->FreeEventBlock(event.p1);
        }
        break;
    default:
        // Cursor confinement on a left press is not available on this platform.
        break;
    }
    return 1;
}

int EngineNode::SendEvent(const EngineEvent& event)
{
    if (!IsRegistered() || event.nTarget == 0 || event.nCode == 0)
    {
        return 0;
    }
    return m_pObjectModule->DeliverEvent(event);
}

int EngineNode::PostEvent(const EngineEvent& event)
{
    if (!IsRegistered())
    {
        return 0;
    }
    if (event.nTarget == 0 || event.nCode == 0)
    {
        // A dropped event still frees the block it carries.
        m_pObjectModule->FreeEventBlock(event.p1);
        return 0;
    }
    return m_pObjectModule->QueueEvent(event);
}

void EngineNode::AddEventBinding(u32 nTrigger, const EngineEvent& event)
{
    // The parameters are not compared: binding the same trigger, target and code again with
    // another p1 or p2 keeps the first binding and its values.
    const bool bKnown = std::any_of(m_bindings.begin(), m_bindings.end(),
                                    [&](const EventBinding& b) {
                                        return b.trigger == nTrigger && b.event.nTarget == event.nTarget &&
                                               b.event.nCode == event.nCode;
                                    });
    if (bKnown)
    {
        return;
    }
    m_bindings.push_back({nTrigger, event});
    // An input trigger is of use only if the node takes input, so it is made interactive here.
    // Children linked at this moment with LINK_BINDINGS get a copy; those linked later do not get
    // it from here.
    if (nTrigger >= EV_INPUT_FIRST && nTrigger <= EV_INPUT_LAST)
    {
        SetInteractive(Toggle::On);
        Invalidate();
        ForEachLinked(LINK_BINDINGS, [&](EngineNode& child) { child.AddEventBinding(nTrigger, event); });
    }
}

void EngineNode::BindEventToSelf(u32 nTrigger)
{
    // Needs the id from Init: before that the target would be 0, which SendEvent and PostEvent
    // refuse.
    AddEventBinding(nTrigger, MakeEngineEvent(m_nId, nTrigger, 0, 0));
}

void EngineNode::BindEvent(u32 nTrigger, u32 nTarget, u32 nCode, uintptr_t p1, uintptr_t p2)
{
    AddEventBinding(nTrigger, MakeEngineEvent(nTarget, nCode, p1, p2));
}

void EngineNode::RemoveEventBindings(u32 nTrigger)
{
    // Works on this node's list only; copies handed to children stay with them.
    std::erase_if(m_bindings, [&](const EventBinding& b) { return b.trigger == nTrigger; });
}

const EngineEvent* EngineNode::FindEventBinding(u32 nTrigger) const
{
    u32 nIndex = 0;
    return FindNextEventBinding(nTrigger, nIndex);
}

const EngineEvent* EngineNode::FindNextEventBinding(u32 nTrigger, u32& nIndex) const
{
    for (u32 i = nIndex; i < m_bindings.size(); ++i)
    {
        if (m_bindings[i].trigger == nTrigger)
        {
            // Lets a caller start at 0 and call again until null to visit each binding of the
            // trigger. Without a match the index is left as it was. The returned pointer goes into
            // the list, so it must not be kept across a change of the bindings.
            nIndex = i + 1;
            return &m_bindings[i].event;
        }
    }
    return nullptr;
}

bool EngineNode::ContainsFocus() const
{
    if ((m_state.flags & NODE_FLAG_FOCUSED) != 0)
    {
        return true;
    }
    return std::any_of(m_links.begin(), m_links.end(),
                       [](const ChildLink& l) { return l.child->ContainsFocus(); });
}

int EngineNode::HitTest(i32 x, i32 y)
{
    if ((m_state.flags & NODE_FLAG_HAS_RECT) != 0 && !PtInRect(m_state.rect, x, y))
    {
        return 0;
    }
    double px = x;
    double py = y;
    if (m_state.angle != 0.0)
    {
        const double ix = std::trunc(m_state.x);
        const double iy = std::trunc(m_state.y);
        const double r = m_state.angle * NODE_DEGREES_TO_RADIANS;
        const double dx = x - ix;
        const double dy = y - iy;
        // Turns the point back by the node's angle, the reverse of RotateAround, so it can be
        // compared with the unturned node. At 90 degrees, a point 10 above the centre becomes one
        // 10 to the right.
        px = ix + RoundHalfAway(dx * std::cos(r) - dy * std::sin(r));
        py = iy + RoundHalfAway(dx * std::sin(r) + dy * std::cos(r));
    }
    // Position counted from the left and top edges. With width 10 and centre 20, px 15 gives 0.5
    // and px 24 gives 9.5, which the pixel test cuts to columns 0 and 9.
    const double u = (px - m_state.x) + (m_state.width + 1.0) * 0.5;
    const double v = (py - m_state.y) + (m_state.height + 1.0) * 0.5;
    Rect bounds;
    GetTransformBounds(bounds, GetTransform(m_state));
    if ((m_state.flags & NODE_FLAG_PIXEL_HIT) != 0)
    {
        const Picture* pPicture = GetPicture();
        // Without a picture there are no pixels to hit. The bounds are compared with the original
        // point, so they are used only when the node is not turned.
        if (pPicture == nullptr || (m_state.angle == 0.0 && !PtInRect(bounds, x, y)))
        {
            return 0;
        }
        return pPicture->HitTestPixel(static_cast<i32>(u), static_cast<i32>(v));
    }
    if (m_state.angle == 0.0)
    {
        return PtInRect(bounds, x, y) ? 1 : 0;
    }
    return (u >= 0.0 && u < m_state.width && v >= 0.0 && v <= m_state.height) ? 1 : 0;
}

// Without a core both this and UnlockCore do nothing, so a pair stays balanced as long as Init
// does not run between the two.
void EngineNode::LockCore()
{
    if (m_pCore != nullptr)
    {
        m_pCore->Lock();
    }
}

void EngineNode::UnlockCore()
{
    if (m_pCore != nullptr)
    {
        m_pCore->Unlock();
    }
}

} // namespace engine
