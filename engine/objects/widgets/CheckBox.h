#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

namespace engine
{

// A two-frame picture that flips between unchecked (frame 0) and checked (frame 1) on every
// left press and posts the checked or unchecked event on each change: the owner learns of it
// after the handler has returned.
class CheckBox : public Control
{
public:
    using EngineNode::Create;

    [[nodiscard]] u32 GetType() const override { return NODE_TYPE_CHECKBOX; }
    int OnEvent(const EngineEvent& event) override;

    // Makes the body from the record and shows the initial state (any non-zero state is
    // checked); nothing is posted. Answers the state.
    virtual u32 Create(const ResourceRecord* pRecord, u32 nInitialState);
    [[nodiscard]] virtual bool IsChecked() const;
    // Any non-zero state checks the box. The matching event is posted even when the state
    // stays as it was.
    virtual void SetChecked(u32 nState);
    virtual void SetCheckedEvent(const EngineEvent* pEvent);
    virtual void SetUncheckedEvent(const EngineEvent* pEvent);
    // What a press does: the box changes to the other state.
    virtual void Toggle();

    [[nodiscard]] u32 GetState() const { return m_nState; }

protected:
    // Shows and keeps the state and posts its event.
    void ApplyState(u32 nState);

private:
    u32 m_nState = 0;
    EngineEvent m_checkedEvent;
    EngineEvent m_uncheckedEvent;
};

} // namespace engine
