#pragma once

#include "engine/objects/EngineObject.h"
#include "host/Types.h"

namespace engine
{

// An object whose appearance is one drawable child, its body: the control carries the
// bindings, the state and the handler; the body is what is drawn, hit and measured. The
// control itself is input-transparent once it has a body, so the body is found at a point and
// fires the control's bindings (they are copied onto it). The body is a registered object of
// the object module, not owned here; with LINK_OWNED it goes with the control.
class Control : public EngineObject
{
public:
    [[nodiscard]] u32 GetType() const override { return NODE_TYPE_CONTROL; }

    // Links the body; a body set before is let go (and removed, deferred, when it was linked
    // with LINK_OWNED). Later input bindings of the control reach the body too.
    virtual void SetBody(EngineNode* pBody, u32 nLinkFlags);
    // Interactive or not; the control's own handler then gets EV_ENABLED or EV_DISABLED.
    virtual void Enable(Toggle on);
    // The body, or the control itself when it has none.
    [[nodiscard]] virtual EngineNode* GetBody();
    // Two spare slots after GetBody, kept in their place for the classes built on a control;
    // they do nothing, and no control replaces them.
    virtual void ReservedSlot1(u32 /*nValue*/) {}
    virtual void ReservedSlot2() {}
    // Places the control's parts in its current rectangle; nothing here. An owner that has
    // moved and sized a control calls it, whatever kind of control it is.
    virtual void Layout() {}

    // Always the body's, once there is one.
    u32 AttachChild(EngineNode* pChild, u32 nLinkFlags) override;
    void SetLinkFlags(u32 nId, u32 nFlags) override;
    void DetachChild(u32 nId) override;
    void DetachAllChildren() override;
    void SetInteractive(Toggle on) override;
    void SetDraggable(Toggle on) override;
    void SetFlags(u32 nFlags) override;
    void AddFlags(u32 nMask) override;
    void RemoveFlags(u32 nMask) override;
    void SetLayer(u32 nLayer) override;
    void SetTopLayer() override;
    [[nodiscard]] bool IsInteractive() const override;
    [[nodiscard]] bool ContainsFocus() const override;
    [[nodiscard]] u32 GetFlags() const override;
    [[nodiscard]] u32 GetLayer() const override;

    // The body's where the body links that id, else the control's own.
    [[nodiscard]] u32 GetLinkFlags(u32 nId) const override;

    // The body's when the body's link follows the control in that respect.
    [[nodiscard]] double GetX() const override;
    [[nodiscard]] double GetY() const override;
    [[nodiscard]] double GetZ() const override;
    [[nodiscard]] double GetZAbove() const override;
    [[nodiscard]] double GetWidth() const override;
    [[nodiscard]] double GetHeight() const override;
    [[nodiscard]] double GetAlpha() const override;
    [[nodiscard]] double GetAngle() const override;
    [[nodiscard]] const Rect& GetRect() const override;
    [[nodiscard]] double GetLeft() const override;
    [[nodiscard]] double GetTop() const override;
    [[nodiscard]] double GetRight() const override;
    [[nodiscard]] double GetBottom() const override;
    [[nodiscard]] int HitTest(i32 x, i32 y) override;
    [[nodiscard]] bool IsShown() const override;

private:
    // The body while the control still links it and its link holds every bit of the mask
    // (0: any link); null otherwise, also after the body went away on its own.
    [[nodiscard]] EngineNode* BodyWith(u32 nMask) const;

    EngineNode* m_pBody = nullptr;
    u32 m_nBodyId = 0;
};

} // namespace engine
