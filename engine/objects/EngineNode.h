#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/FrameLockGuard.h"
#include "engine/core/NodeState.h"
#include "engine/objects/Forward.h"
#include "engine/objects/NodeFlags.h"
#include "host/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// The base of every scene object: a transform, flags, a layer, an optional clip rectangle,
// links to children that follow it and bindings that turn input triggers into events.
// A node only changes its own fields; the screen follows when it is invalidated.
class EngineNode
{
public:
    EngineNode() = default;
    virtual ~EngineNode();
    EngineNode(const EngineNode&) = delete;
    EngineNode& operator=(const EngineNode&) = delete;

    // Called by the object module on registration; answers the id.
    u32 Init(GameCore* pCore, u32 nId);
    // Registers a new object with this node as its creator. Answers the object, or null
    // (and the object is gone) when this node is not registered.
    EngineNode* AddObject(std::unique_ptr<EngineNode> pObject);
    template <class T>
    T* AddObject(std::unique_ptr<T> pObject)
    {
        T* pRaw = pObject.get();
        return AddObject(std::unique_ptr<EngineNode>(std::move(pObject))) != nullptr ? pRaw : nullptr;
    }
    // Runs once the object has its id and parent.
    virtual void Create() {}
    [[nodiscard]] virtual u32 GetType() const { return NODE_TYPE_NODE; }

    virtual void MoveTo(double x, double y);
    virtual void MoveBy(double dx, double dy);
    virtual void SetSize(double w, double h);
    virtual void SetZ(double z);
    virtual void AddZ(double dz);
    virtual void BringToFront();
    virtual void Show();
    virtual void Hide();
    virtual void SetAlpha(double a);
    virtual void SetAngle(double a);
    virtual void Rotate(double da);
    virtual void RotateAround(double cx, double cy, double da);
    virtual void Scale(double sx, double sy);
    virtual void Resize(double w, double h);
    // The node's own clip rectangle (a container has a layout rectangle of the same name).
    void SetRect(const Rect& rect);
    virtual void SetVisible(Toggle on);
    void SetState(const NodeState& state) { m_state = state; }
    void SetParent(EngineNode* pParent);

    // Links a child; answers the new number of links, or 0 when the child is refused
    // (null, this node, one of its owners) or was linked already (its flags are replaced).
    virtual u32 AttachChild(EngineNode* pChild, u32 nLinkFlags);
    [[nodiscard]] virtual u32 GetLinkFlags(u32 nId) const;
    virtual void SetLinkFlags(u32 nId, u32 nFlags);
    virtual void DetachChild(u32 nId);
    [[nodiscard]] bool HasChild(u32 nId) const;
    [[nodiscard]] bool Contains(u32 nId) const;
    virtual void DetachAllChildren();
    void ClearOwner() { m_pOwner = nullptr; }
    void SetOwner(EngineNode* pOwner);
    void ForwardEvent(const EngineEvent& event);
    [[nodiscard]] u32 GetChildCount() const { return static_cast<u32>(m_links.size()); }

    // An empty name changes nothing; ClearName takes the name away.
    void SetName(std::string_view name);
    void ClearName() { m_name.clear(); }
    [[nodiscard]] const char* GetName() const { return m_name.empty() ? nullptr : m_name.c_str(); }
    virtual void SetInteractive(Toggle on);
    virtual void SetDraggable(Toggle on);
    void SetFocusable(Toggle on);
    virtual void SetFlags(u32 nFlags) { m_state.flags = nFlags; }
    virtual void AddFlags(u32 nMask) { m_state.flags |= nMask; }
    virtual void RemoveFlags(u32 nMask) { m_state.flags &= ~nMask; }
    virtual void SetLayer(u32 nLayer);
    virtual void SetTopLayer();
    virtual void Invalidate();

    // Answers 1 when handled; the base handles its few codes and answers 1 for every event.
    virtual int OnEvent(const EngineEvent& event);
    int SendEvent(const EngineEvent& event);
    int PostEvent(const EngineEvent& event);

    void AddEventBinding(u32 nTrigger, const EngineEvent& event);
    void BindEventToSelf(u32 nTrigger);
    void BindEvent(u32 nTrigger, u32 nTarget, u32 nCode, uintptr_t p1, uintptr_t p2);
    void RemoveEventBindings(u32 nTrigger);
    [[nodiscard]] const EngineEvent* FindEventBinding(u32 nTrigger) const;
    // The next binding of the trigger at a position >= index; index moves past it.
    [[nodiscard]] const EngineEvent* FindNextEventBinding(u32 nTrigger, u32& nIndex) const;

    [[nodiscard]] EngineNode* GetParent() const { return m_pParent; }
    [[nodiscard]] const NodeState& GetState() const { return m_state; }
    [[nodiscard]] u32 GetId() const { return m_nId; }
    [[nodiscard]] EngineNode* GetOwner() const { return m_pOwner; }
    [[nodiscard]] GameCore* GetCore() const { return m_pCore; }
    [[nodiscard]] bool IsRegistered() const { return m_pObjectModule != nullptr && m_nId != 0; }

    [[nodiscard]] virtual int HitTest(i32 x, i32 y);
    [[nodiscard]] virtual bool IsShown() const { return m_state.shown != 0; }
    [[nodiscard]] bool IsVisible() const { return (m_state.flags & NODE_FLAG_HIDDEN) == 0; }
    [[nodiscard]] virtual bool IsInteractive() const { return (m_state.flags & NODE_FLAG_INTERACTIVE) != 0; }
    [[nodiscard]] bool IsInputTransparent() const
    {
        return (m_state.flags & NODE_FLAG_INPUT_TRANSPARENT) != 0;
    }
    [[nodiscard]] bool IsFocusable() const { return (m_state.flags & NODE_FLAG_FOCUSABLE) != 0; }
    [[nodiscard]] virtual bool ContainsFocus() const;

    // Geometry as the node answers it (a control may answer with its body's).
    [[nodiscard]] virtual double GetX() const { return m_state.x; }
    [[nodiscard]] virtual double GetY() const { return m_state.y; }
    [[nodiscard]] virtual double GetZ() const { return m_state.z; }
    [[nodiscard]] virtual double GetZAbove() const { return m_state.z + NODE_Z_EPSILON; }
    [[nodiscard]] virtual double GetWidth() const { return m_state.width; }
    [[nodiscard]] virtual double GetHeight() const { return m_state.height; }
    [[nodiscard]] virtual double GetAlpha() const { return m_state.alpha; }
    [[nodiscard]] virtual double GetAngle() const { return m_state.angle; }
    [[nodiscard]] virtual const Rect& GetRect() const { return m_state.rect; }
    [[nodiscard]] virtual u32 GetFlags() const { return m_state.flags; }
    [[nodiscard]] virtual u32 GetLayer() const { return m_state.layer; }
    [[nodiscard]] virtual double GetLeft() const { return m_state.x - m_state.width * 0.5; }
    [[nodiscard]] virtual double GetRight() const { return m_state.x + m_state.width * 0.5; }
    [[nodiscard]] virtual double GetTop() const { return m_state.y - m_state.height * 0.5; }
    [[nodiscard]] virtual double GetBottom() const { return m_state.y + m_state.height * 0.5; }

    // The picture to draw; a node without one is never drawn.
    [[nodiscard]] virtual Picture* GetPicture() { return nullptr; }
    virtual void OnChildAdded(EngineNode* /*pChild*/) {}

    // Enter and leave the engine's frame lock, for code that changes objects outside a frame.
    // LockCoreScoped holds it until the guard goes, however the code leaves its scope.
    void LockCore();
    void UnlockCore();
    [[nodiscard]] FrameLockGuard LockCoreScoped() { return FrameLockGuard(m_pCore); }

protected:
    [[nodiscard]] ObjectModule* GetNodeObjectModule() const { return m_pObjectModule; }
    // The node's own size, without passing it on to linked children.
    void SetOwnSize(double w, double h)
    {
        m_state.width = w;
        m_state.height = h;
    }
    // The flags of this node's own link to the child (matched by address); false when none.
    [[nodiscard]] bool FindOwnLink(const EngineNode* pChild, u32& nFlags) const;

private:
    struct ChildLink
    {
        EngineNode* child = nullptr;
        u32 flags = 0;
    };
    struct EventBinding
    {
        u32 trigger = 0;
        EngineEvent event;
    };

    // Calls op on every child whose link holds the flag, in link order.
    template <class Op>
    void ForEachLinked(u32 nFlag, Op op);
    ChildLink* FindLink(u32 nId);
    [[nodiscard]] const ChildLink* FindLink(u32 nId) const;
    [[nodiscard]] bool IsOwnedBy(const EngineNode* pNode) const;
    void MoveByInputDelta(const EngineEvent& event);

    GameCore* m_pCore = nullptr;
    ObjectModule* m_pObjectModule = nullptr;
    NodeState m_state;
    u32 m_nId = 0;
    EngineNode* m_pOwner = nullptr;
    EngineNode* m_pParent = nullptr;
    std::vector<ChildLink> m_links;
    std::vector<EventBinding> m_bindings;
    std::string m_name;
};

} // namespace engine
