#pragma once

#include "engine/core/Rect.h"
#include "engine/objects/EngineObject.h"

namespace host
{
struct CopyDataRecord;
}

namespace engine
{

// A logical object with a rectangle of the screen to lay out: the base of every view, panel
// and stage. The engine window's root is one; it lays it out after start-up and every resize
// and hands it the copy-data records the window receives.
class Container : public EngineObject
{
public:
    // Places the container's parts inside its rectangle; empty here.
    virtual void Layout() {}
    // What the container does when its screen opens; empty here.
    virtual void Start() {}
    // A WM_COPYDATA record handed on by the engine window; its bytes live during the call.
    virtual void OnCopyData(const host::CopyDataRecord& /*record*/) {}

    // The layout rectangle (not the node's clip rectangle, EngineNode::SetRect): stored, then
    // Layout runs.
    void SetRect(const Rect& rect);
    void GetRect(Rect& out) const { out = m_rect; }
    using EngineNode::GetRect;

private:
    Rect m_rect;
};

} // namespace engine
