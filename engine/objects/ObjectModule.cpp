/*
 * Owns the objects of the scene in a registry keyed by id, delivers events to them and decides
 * what has to be repainted. Each Update dispatches events, runs the actions and then repaints, so
 * changes made in the first two steps reach the same frame. A change of an object marks its old
 * and new areas dirty and keeps the display list sorted from back to front; Repaint turns the
 * dirty areas and the objects meeting them into a frame for the paint module. The display list
 * holds raw pointers into the registry, so an entry must leave the list before it is destroyed.
 * m_displayLock guards the list and the dirty areas and is taken again by nested calls, so it has
 * to be a recursive lock.
 */
#include "engine/objects/ObjectModule.h"

#include "engine/core/GameCore.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PaintFrame.h"
#include "engine/core/TextRenderer.h"
#include "engine/core/TransformGeometry.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/TextPrimitive.h"

#include <algorithm>
#include <new>

namespace engine
{

namespace
{

constexpr const char* OBJECT_MODULE_NAME = "ObjectModule";
// The depth of object n on registration: later objects lie in front of earlier ones.
constexpr double REGISTRATION_Z_BASE = 10000.0;
// What the first element of layer 0 is compared with in the sortedness check.
constexpr double SORTED_Z_FLOOR = -9999999.0;

// Release function handed to PostEvent with a queued copy. It must match the plain new in
// QueueEvent.
void ReleaseQueuedCopy(const ModuleEvent& event)
{
    delete reinterpret_cast<EngineEvent*>(event.p1);
}

// Two separate conditions must hold: the shown count or switch is not zero and the hidden flag is
// clear. Either one alone keeps the object off the display list.
bool IsDrawable(const NodeState& state)
{
    return state.shown != 0 && (state.flags & NODE_FLAG_HIDDEN) == 0;
}

// The clip rectangles are compared even when neither state uses one. A difference there costs no
// more than an extra dirty area in InvalidateObject.
bool IsSamePlace(const NodeState& a, const NodeState& b)
{
    // A change of the clip rectangle moves the drawn area as much as a move does.
    const bool bSameClip =
        (a.flags & NODE_FLAG_HAS_RECT) == (b.flags & NODE_FLAG_HAS_RECT) && a.rect == b.rect;
    return IsSameTransform(GetTransform(a), GetTransform(b)) != 0 && bSameClip;
}

} // namespace

ObjectModule::ObjectModule() : m_pTextRenderer(std::make_unique<TextRenderer>())
{
    m_pTextRenderer->Create();
}

ObjectModule::~ObjectModule()
{
    // Objects still registered go the way Unload sends them, while this module is whole.
    if (!m_registry.empty())
    {
        ObjectModule::Unload();
    }
    // Comes after the objects are gone, because each text object made by CreateText was given a
    // pointer to this renderer.
    m_pTextRenderer->Destroy();
}

int ObjectModule::Load()
{
    m_pItemPool = std::make_unique<MemoryPool>(sizeof(DrawItem), POOL_CHUNK_BLOCKS);
    m_actions.Open();
    return 1;
}

int ObjectModule::Unload()
{
    m_actions.Close();
    // No destructor may cascade into an entry that is being removed. A control would hand the
    // call to its body, so the node's own links are cut.
    for (auto& [nId, pEntry] : m_registry)
    {
        pEntry->object->EngineNode::DetachAllChildren();
    }
    while (!m_registry.empty())
    {
        // Looks up the first entry afresh on each turn instead of iterating, since destroying one
        // object may remove others and invalidate an iterator.
        RemoveObject(m_registry.begin()->first);
    }
    m_eventBlocks = EventBlocks();
    m_missingResources.clear();
    // With the pool gone, Repaint returns early, so nothing is drawn until Load creates a new one.
    m_pItemPool.reset();
    return 1;
}

int ObjectModule::Update()
{
    DispatchEvents();
    RunActions();
    Repaint();
    return 1;
}

u32 ObjectModule::GetModuleID() const
{
    return MODULE_ID_OBJECT;
}

const char* ObjectModule::GetModuleName() const
{
    return OBJECT_MODULE_NAME;
}

int ObjectModule::OnEvent(u32 nCode, uintptr_t p1, uintptr_t p2)
{
    switch (nCode)
    {
    case MC_REMOVE_OBJECT:
    {
        // The object may be gone already (removed twice, or with its owner); p2, when given, is
        // the id it had, so that another object made at the same address is left alone.
        const u32 nId = FindIdOf(reinterpret_cast<const EngineNode*>(p1));
        // Example: object 5 was removed and object 7 now lives at the same address. FindIdOf gives
        // 7, p2 is 5, and nothing is removed. With p2 equal to 0, whatever object is at the
        // address goes.
        if (p2 == 0 || p2 == nId)
        {
            RemoveObject(nId);
        }
        return 0;
    }
    case MC_DELIVER_QUEUED_EVENT:
        DeliverQueuedEvent(reinterpret_cast<EngineEvent*>(p1));
        return 1;
    case MC_SEND_EVENT:
        return p1 != 0 ? DeliverEvent(*reinterpret_cast<const EngineEvent*>(p1)) : 0;
    case MC_POST_EVENT:
        return p1 != 0 ? QueueEvent(*reinterpret_cast<const EngineEvent*>(p1)) : 1;
    case MC_SEND_EVENT_RELEASE:
        SendEventAndRelease(reinterpret_cast<EngineEvent*>(p1), p2);
        return 0;
    case MC_SEND_EVENT_TO_INPUT:
        if (p1 != 0)
        {
            DeliverEvent(*reinterpret_cast<const EngineEvent*>(p1));
            // The record is handed back to the input module by a posted command instead of being
            // deleted here, so it must stay valid until that command is handled.
            PostEvent(MODULE_ID_INPUT, MC_INPUT_FREE_RECORD, p1, 0);
        }
        return 0;
    case MC_INVALIDATE_OBJECT:
        // The pointer is looked up by address and never dereferenced first. A stale one yields id
        // 0, then a null object, which InvalidateObject ignores.
        InvalidateObject(FindObjectById(FindIdOf(reinterpret_cast<const EngineNode*>(p1))));
        return 0;
    case MC_ADD_ACTION:
        m_actions.AddAction(reinterpret_cast<Action*>(p1));
        return 0;
    case MC_BEGIN_GROUP:
        m_actions.BeginGroup(reinterpret_cast<ActionGroup*>(p1));
        return 0;
    case MC_NEXT_GROUP:
        m_actions.NextGroup(reinterpret_cast<ActionGroup*>(p1));
        return 0;
    case MC_END_GROUP:
        m_actions.EndGroup();
        return 0;
    case MC_CANCEL_ACTION:
        m_actions.CancelActionByKey(p1);
        return 0;
    case MC_CANCEL_GROUP:
        m_actions.CancelGroupTree(p1);
        return 0;
    case MC_CANCEL_OBJECT_ACTIONS:
        m_actions.CancelObjectActions(static_cast<u32>(p1));
        return 0;
    case MC_INVALIDATE_SCREEN:
        InvalidateScreen();
        return 0;
    default:
        return 0;
    }
}

// Takes ownership, gives the object the next id and registers it before calling its Create, so
// that Create can already find the object through this module. Returns a pointer that stays owned
// by the registry, or null for a null input.
EngineNode* ObjectModule::AddObject(std::unique_ptr<EngineNode> pObject, EngineNode* pCreator)
{
    if (!pObject)
    {
        return nullptr;
    }
    EngineNode* pNode = pObject.get();
    auto pEntry = std::make_unique<RegistryEntry>();
    ++m_nLastId;
    pNode->Init(GetCore(), m_nLastId);
    // Ids grow by one, so the first object gets depth 1 - 10000 = -9999 and the second -9998, in
    // front of it.
    pNode->SetZ(static_cast<double>(m_nLastId) - REGISTRATION_Z_BASE);
    // Snapshot of the state as last accounted for on screen. InvalidateObject compares against it
    // to find the area an object has left.
    pEntry->state = pNode->GetState();
    pEntry->object = std::move(pObject);
    RegistryEntry* pRaw = pEntry.get();
    m_registry.emplace(m_nLastId, std::move(pEntry));
    if (IsOnScreen(pRaw->state))
    {
        std::lock_guard lock(m_displayLock);
        AddDirtyRect(StateBounds(pRaw->state));
        InsertIntoDisplayList(pRaw);
    }
    // The new object joins the creator's parent and so becomes its sibling, not its child. Without
    // a creator or a parent it keeps the parent it was built with.
    if (pCreator != nullptr && pCreator->GetParent() != nullptr)
    {
        pNode->SetParent(pCreator->GetParent());
    }
    pNode->Create();
    return pNode;
}

EngineNode* ObjectModule::CreateNode(EngineNode* pCreator)
{
    return AddObject(std::make_unique<EngineNode>(), pCreator);
}

ImagePrimitive* ObjectModule::CreateImage(const ResourceRecord* pRecord, EngineNode* pCreator)
{
    auto pImage = std::make_unique<ImagePrimitive>();
    // The picture is set before registration, so the state snapshot and the first dirty area
    // already include it. A null record leaves an image without a picture.
    if (pRecord != nullptr)
    {
        pImage->SetPicture(*pRecord, ImagePrimitive::SizeMode::FromRecord);
    }
    ImagePrimitive* pRaw = pImage.get();
    AddObject(std::move(pImage), pCreator);
    return pRaw;
}

TextPrimitive* ObjectModule::CreateText(i32 nWidth, i32 nHeight, u32 nBackColor, EngineNode* pCreator)
{
    auto pText = std::make_unique<TextPrimitive>();
    pText->Init(nWidth, nHeight, nBackColor, m_pTextRenderer.get());
    TextPrimitive* pRaw = pText.get();
    AddObject(std::move(pText), pCreator);
    return pRaw;
}

// Removes the object in an order that keeps nested calls valid: its actions are cancelled, the
// entry leaves the registry, then the display list, and only then is the object destroyed. An
// unknown id does no more than cancel actions.
void ObjectModule::RemoveObject(u32 nId)
{
    // No step may touch the object once it is gone.
    m_actions.CancelObjectActions(nId);
    auto it = m_registry.find(nId);
    if (it == m_registry.end())
    {
        return;
    }
    // The entry is moved out and erased first, so calls made from the destructor no longer find
    // this id and cannot remove it twice.
    std::unique_ptr<RegistryEntry> pEntry = std::move(it->second);
    m_registry.erase(it);
    {
        std::lock_guard lock(m_displayLock);
        const NodeState& state = pEntry->object->GetState();
        if (IsDrawable(state))
        {
            AddDirtyRect(StateBounds(state));
        }
        RemoveFromDisplayList(pEntry.get());
    }
    // The destructor may remove owned children through this module in turn.
    pEntry->object.reset();
}

ObjectModule::RegistryEntry* ObjectModule::FindEntry(u32 nId) const
{
    auto it = m_registry.find(nId);
    return it != m_registry.end() ? it->second.get() : nullptr;
}

EngineNode* ObjectModule::FindObjectById(u32 nId) const
{
    RegistryEntry* pEntry = FindEntry(nId);
    return pEntry != nullptr ? pEntry->object.get() : nullptr;
}

// Returns the first match in registry order, so duplicate names hide one another. Objects without
// a name are skipped, as comparing with a null string would be undefined.
EngineNode* ObjectModule::FindObjectByName(std::string_view name) const
{
    for (const auto& [nId, pEntry] : m_registry)
    {
        const char* pName = pEntry->object->GetName();
        if (pName != nullptr && name == pName)
        {
            return pEntry->object.get();
        }
    }
    return nullptr;
}

// Starts at the object itself and climbs through its owners until one accepts focus. Returns 0
// when none does or the id is unknown.
u32 ObjectModule::FindFocusable(u32 nId) const
{
    for (const EngineNode* pNode = FindObjectById(nId); pNode != nullptr; pNode = pNode->GetOwner())
    {
        if (pNode->IsFocusable())
        {
            return pNode->GetId();
        }
    }
    return 0;
}

// Walks the whole registry comparing addresses only, which makes it usable with a pointer whose
// object may be gone. The cost grows with the number of objects.
u32 ObjectModule::FindIdOf(const EngineNode* pObject) const
{
    if (pObject == nullptr)
    {
        return 0;
    }
    for (const auto& [nId, pEntry] : m_registry)
    {
        if (pEntry->object.get() == pObject)
        {
            return nId;
        }
    }
    return 0;
}

double ObjectModule::GetTopZ(u32 nLayer) const
{
    // The search starts at 0, so a layer that is empty or holds only negative depths, as freshly
    // registered objects have at first, answers 0.
    double fTop = 0.0;
    for (const auto& [nId, pEntry] : m_registry)
    {
        if (pEntry->object->GetLayer() == nLayer)
        {
            fTop = std::max(fTop, pEntry->object->GetZ());
        }
    }
    return fTop;
}

EngineNode* ObjectModule::ObjectAtPoint(i32 x, i32 y)
{
    std::lock_guard lock(m_displayLock);
    // Input arrives relative to the view's corner while objects live in scene coordinates. With a
    // screen rectangle starting at -400, x = 10 is tested at -390.
    const i32 px = x + m_screenRect.left;
    const i32 py = y + m_screenRect.top;
    EngineNode* pBest = nullptr;
    u32 nBestLayer = 0;
    // The depth floor only holds back objects in layer 0. One in a higher layer wins by its layer,
    // whatever its depth.
    double fBestZ = m_fInputZFloor;
    for (RegistryEntry* pEntry : m_displayList)
    {
        EngineNode* pNode = pEntry->object.get();
        if (!pNode->IsInteractive() || pNode->IsInputTransparent() || pNode->HitTest(px, py) == 0)
        {
            continue;
        }
        const u32 nLayer = pNode->GetLayer();
        if (nLayer > nBestLayer || (nLayer == nBestLayer && pNode->GetZ() > fBestZ))
        {
            pBest = pNode;
            nBestLayer = nLayer;
            fBestZ = pNode->GetZ();
        }
    }
    return pBest;
}

// Calls the target at once and returns its answer. A missing target also gives 0, so callers that
// must tell the two apart use DeliverOrDrop.
int ObjectModule::DeliverEvent(const EngineEvent& event)
{
    EngineNode* pTarget = FindObjectById(event.nTarget);
    return pTarget != nullptr ? pTarget->OnEvent(event) : 0;
}

int ObjectModule::QueueEvent(const EngineEvent& event)
{
    // The copy lives on the heap, not in a pool of this module: should the core drop the
    // command (queue overflow, module gone) its release must still be able to free it.
    auto* pCopy = new EngineEvent(event);
    PostEvent(MODULE_ID_OBJECT, MC_DELIVER_QUEUED_EVENT, reinterpret_cast<uintptr_t>(pCopy), 0,
              &ReleaseQueuedCopy);
    return 1;
}

void ObjectModule::DeliverQueuedEvent(EngineEvent* pCopy)
{
    if (pCopy == nullptr)
    {
        return;
    }
    // Frees the copy on every way out, including when the handler throws. The target sees it by
    // reference and must not keep its address.
    const std::unique_ptr<EngineEvent> pOwned(pCopy);
    DeliverOrDrop(*pCopy);
}

ObjectModule::Delivery ObjectModule::DeliverOrDrop(const EngineEvent& event)
{
    if (FindObjectById(event.nTarget) != nullptr)
    {
        DeliverEvent(event);
        return Delivery::Delivered;
    }
    // Nobody will take the block the event carries.
    FreeEventBlock(event.p1);
    return Delivery::TargetGone;
}

// Delivers at once, then settles who frees the event: without a callback it is deleted here and so
// must come from new; with one, the callback receives it together with the outcome and this
// function does not touch it again.
void ObjectModule::SendEventAndRelease(EngineEvent* pEvent, uintptr_t pCallback)
{
    if (pEvent == nullptr)
    {
        return;
    }
    const Delivery delivery = DeliverOrDrop(*pEvent);
    if (pCallback == 0)
    {
        delete pEvent;
        return;
    }
    reinterpret_cast<ReleaseCallback>(pCallback)(*this, pEvent, delivery);
}

void ObjectModule::SetScreenSize(i32 nWidth, i32 nHeight)
{
    // Rounding up puts the odd pixel on the left and top. Width 801 spans from centre - 401 to
    // centre + 400, width 800 from -400 to +400, so the exact size is kept.
    m_screenRect.left = m_viewCentre.x - (nWidth + 1) / 2;
    m_screenRect.right = m_screenRect.left + nWidth;
    m_screenRect.top = m_viewCentre.y - (nHeight + 1) / 2;
    m_screenRect.bottom = m_screenRect.top + nHeight;
    RebuildDisplayList();
}

void ObjectModule::SetViewCentre(i32 x, i32 y)
{
    const i32 dx = x - m_viewCentre.x;
    const i32 dy = y - m_viewCentre.y;
    m_viewCentre = {x, y};
    // Both edges move by the same step, so the view keeps the size SetScreenSize gave it.
    m_screenRect = {m_screenRect.left + dx, m_screenRect.top + dy, m_screenRect.right + dx,
                    m_screenRect.bottom + dy};
    RebuildDisplayList();
}

// Repaints immediately instead of waiting for the next Update.
void ObjectModule::InvalidateScreen()
{
    AddDirtyRect(m_screenRect);
    Repaint();
}

// The upright box around the transformed object, cut to its own clip rectangle if it has one. When
// the two do not overlap the result is an empty rectangle.
Rect ObjectModule::StateBounds(const NodeState& state)
{
    Rect bounds;
    GetTransformBounds(bounds, GetTransform(state));
    if ((state.flags & NODE_FLAG_HAS_RECT) != 0)
    {
        Rect clipped;
        return IntersectRect(clipped, bounds, state.rect) ? clipped : Rect{};
    }
    return bounds;
}

bool ObjectModule::IsOnScreen(const NodeState& state) const
{
    Rect clipped;
    return IsDrawable(state) && IntersectRect(clipped, StateBounds(state), m_screenRect);
}

void ObjectModule::AddDirtyRect(const Rect& rect)
{
    // Locks for itself although several callers already hold the lock, so it can also be called on
    // its own.
    std::lock_guard lock(m_displayLock);
    m_dirty.Add(rect, m_screenRect);
}

// Must be called after a change of an object's state: it marks the areas to repaint, refreshes the
// snapshot and moves the entry in the display list if needed. Objects that are not registered here
// are ignored.
void ObjectModule::InvalidateObject(EngineNode* pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    RegistryEntry* pEntry = FindEntry(pObject->GetId());
    if (pEntry == nullptr || pEntry->object.get() != pObject)
    {
        return;
    }
    std::lock_guard lock(m_displayLock);
    const NodeState& state = pObject->GetState();
    if (!IsSamePlace(state, pEntry->state))
    {
        // The place the object left has to be repainted too, or its old picture would remain
        // there.
        AddDirtyRect(StateBounds(pEntry->state));
    }
    AddDirtyRect(StateBounds(state));
    pEntry->state = state;
    // An object that was hidden or moved off screen fails this test and is taken out of the list
    // below. One that appears is inserted.
    const bool bOnScreen = IsOnScreen(state);
    // Taking an entry out and in again puts it back where it was while its layer and depth
    // are the ones it was sorted by; a fade or a move need not pay a walk of the list.
    if (bOnScreen && pEntry->inDisplayList && pObject->GetLayer() == pEntry->sortedLayer &&
        pObject->GetZ() == pEntry->sortedZ)
    {
        return;
    }
    if (pEntry->inDisplayList)
    {
        RemoveFromDisplayList(pEntry);
    }
    if (bOnScreen)
    {
        InsertIntoDisplayList(pEntry);
    }
}

// Keeps the list ordered by layer, then depth, then id, by inserting before the first entry that
// sorts later. If objects 2 and 5 lie at the same layer and depth, object 3 goes between them. The
// entry must not be in the list already.
void ObjectModule::InsertIntoDisplayList(RegistryEntry* pEntry)
{
    pEntry->inDisplayList = true;
    const EngineNode& node = *pEntry->object;
    const u32 nLayer = node.GetLayer();
    const double z = node.GetZ();
    const u32 nId = node.GetId();
    // The keys used for sorting are kept, so that InvalidateObject can tell whether a later change
    // moves the entry.
    pEntry->sortedLayer = nLayer;
    pEntry->sortedZ = z;
    auto it = std::find_if(m_displayList.begin(), m_displayList.end(),
                           [&](const RegistryEntry* e)
                           {
                               const EngineNode& other = *e->object;
                               if (nLayer != other.GetLayer())
                               {
                                   return nLayer < other.GetLayer();
                               }
                               if (z != other.GetZ())
                               {
                                   return z < other.GetZ();
                               }
                               return nId < other.GetId();
                           });
    m_displayList.insert(it, pEntry);
}

void ObjectModule::RemoveFromDisplayList(RegistryEntry* pEntry)
{
    pEntry->inDisplayList = false;
    std::erase(m_displayList, pEntry);
}

// Needed when the screen rectangle changes, since membership depends on it. All snapshots are
// refreshed and objects on screen are inserted and marked dirty.
void ObjectModule::RebuildDisplayList()
{
    std::lock_guard lock(m_displayLock);
    for (RegistryEntry* pEntry : m_displayList)
    {
        // Entries off the new screen are not inserted again, so their mark has to be cleared
        // before the list is emptied.
        pEntry->inDisplayList = false;
    }
    m_displayList.clear();
    for (auto& [nId, pEntry] : m_registry)
    {
        pEntry->state = pEntry->object->GetState();
        if (IsOnScreen(pEntry->state))
        {
            InsertIntoDisplayList(pEntry.get());
            AddDirtyRect(StateBounds(pEntry->state));
        }
    }
}

// Copies the state into a pool block, so the frame does not change when the object does later. The
// copy's position is shifted to be relative to the view's corner. Returns null when the pool gives
// no block, and Repaint then leaves that object out.
DrawItem* ObjectModule::MakeDrawItem(const RegistryEntry& entry, Picture* pPicture) const
{
    void* pBlock = m_pItemPool->Alloc(sizeof(DrawItem));
    if (pBlock == nullptr)
    {
        return nullptr;
    }
    auto* pItem = new (pBlock) DrawItem{entry.object->GetState(), pPicture, nullptr};
    pItem->state.x -= m_screenRect.left;
    pItem->state.y -= m_screenRect.top;
    return pItem;
}

// Builds a frame from the dirty areas and sends it to the paint module. The lock is held while the
// frame is built and released before sending.
void ObjectModule::Repaint()
{
    // Returning here leaves the dirty areas in place, so changes made while minimized or without a
    // paint module are painted later.
    if (m_dirty.IsEmpty() || m_bMinimized || !m_pItemPool || FindModule(MODULE_ID_PAINT) == nullptr)
    {
        return;
    }
    auto pFrame = std::make_unique<FrameRecord>();
    {
        std::lock_guard lock(m_displayLock);
        pFrame->viewCentreX = m_viewCentre.x;
        pFrame->viewCentreY = m_viewCentre.y;
        pFrame->itemPool = m_pItemPool.get();
        const std::vector<Rect>& dirty = m_dirty.GetRects();
        if (m_bRedrawAll)
        {
            pFrame->rects = std::make_unique<Rect[]>(1);
            pFrame->rects[0] = {0, 0, m_screenRect.right - m_screenRect.left,
                                m_screenRect.bottom - m_screenRect.top};
            pFrame->rectCount = 1;
        }
        else
        {
            pFrame->rects = std::make_unique<Rect[]>(dirty.size());
            for (std::size_t i = 0; i < dirty.size(); ++i)
            {
                const Rect& d = dirty[i];
                // Dirty areas are kept in scene coordinates and sent relative to the view: with
                // the screen's left at -400, a left edge of -390 becomes 10.
                pFrame->rects[i] = {d.left - m_screenRect.left, d.top - m_screenRect.top,
                                    d.right - m_screenRect.left, d.bottom - m_screenRect.top};
            }
            pFrame->rectCount = static_cast<u32>(dirty.size());
        }
        DrawItem** ppTail = &pFrame->firstItem;
        for (const RegistryEntry* pEntry : m_displayList)
        {
            Picture* pPicture = pEntry->object->GetPicture();
            // Plain nodes that only group or position others have no picture and add nothing to
            // the frame.
            if (pPicture == nullptr)
            {
                continue;
            }
            const Transform transform = GetTransform(pEntry->object->GetState());
            // Tests the transformed shape against each dirty area. An object meeting several areas
            // is still added once.
            const bool bMeets =
                m_bRedrawAll ||
                std::any_of(dirty.begin(), dirty.end(),
                            [&](const Rect& d) { return TransformIntersectsRect(d, transform) != 0; });
            if (!bMeets)
            {
                continue;
            }
            if (DrawItem* pItem = MakeDrawItem(*pEntry, pPicture))
            {
                *ppTail = pItem;
                // Appending at the tail keeps the display order, so the item furthest back comes
                // first in the frame.
                ppTail = &pItem->next;
            }
        }
        m_dirty.Clear();
    }
    // Ownership passes to the receiver of the command. Nothing here touches the frame after this.
    FrameRecord* pRaw = pFrame.release();
    SendEvent(MODULE_ID_PAINT, MC_PAINT_FRAME, reinterpret_cast<uintptr_t>(pRaw), 0);
}

i32 ObjectModule::IndexOfObject(u32 nId) const
{
    std::lock_guard lock(m_displayLock);
    i32 nIndex = -1;
    for (const RegistryEntry* pEntry : m_displayList)
    {
        if (pEntry->object->GetId() == nId)
        {
            break;
        }
        ++nIndex;
    }
    return nIndex;
}

// Checks layer and depth only; the order of ids between equal depths is not examined. An empty
// list counts as sorted.
bool ObjectModule::IsDisplayListSorted() const
{
    std::lock_guard lock(m_displayLock);
    u32 nLayer = 0;
    double z = SORTED_Z_FLOOR;
    for (const RegistryEntry* pEntry : m_displayList)
    {
        const EngineNode& node = *pEntry->object;
        if (node.GetLayer() < nLayer)
        {
            return false;
        }
        if (node.GetLayer() == nLayer && node.GetZ() < z)
        {
            return false;
        }
        // Depths are compared only within one layer, so the first object of a higher layer may lie
        // at any depth.
        if (node.GetLayer() != nLayer)
        {
            nLayer = node.GetLayer();
        }
        z = node.GetZ();
    }
    return true;
}

// Copies the ids from back to front under the lock, so the caller can walk them without holding
// it.
std::vector<u32> ObjectModule::GetDisplayListIds() const
{
    std::lock_guard lock(m_displayLock);
    std::vector<u32> ids;
    for (const RegistryEntry* pEntry : m_displayList)
    {
        ids.push_back(pEntry->object->GetId());
    }
    return ids;
}

} // namespace engine
