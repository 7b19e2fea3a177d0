/*
 * Runs a two-state picture control whose state number doubles as the picture's frame number.
 * Create builds the body and routes its left press back to this object, where OnEvent turns it
 * into Toggle. Toggle and SetChecked both end in ApplyState, which stores the state, shows its
 * frame and posts the matching event.
 */
#include "engine/objects/widgets/CheckBox.h"

#include "engine/core/InputEvents.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"

namespace engine
{

namespace
{

// Only 0 and 1 are states; any other value would leave Toggle without a way out.
u32 NormalState(u32 nState)
{
    return nState != 0 ? 1 : 0;
}

} // namespace

u32 CheckBox::Create(const ResourceRecord* pRecord, u32 nInitialState)
{
    m_nState = NormalState(nInitialState);
    // A null record is swapped for an empty one, so there is something to pass by reference.
    ImagePrimitive* pBody = CreateImage(pRecord != nullptr ? *pRecord : ResourceRecord{});
    if (pBody == nullptr)
    {
        // Without a body the state is still kept, and later changes still post their events.
        return m_nState;
    }
    pBody->SetTopLayer();
    pBody->SetInteractive(::engine::Toggle::On);
    pBody->Invalidate();
    SetBody(pBody, LINK_ALL);
    pBody->BindEvent(EV_LBUTTON_DOWN, GetId(), EV_LBUTTON_DOWN, 0, 0);
    pBody->SetFrame(m_nState);
    return m_nState;
}

int CheckBox::OnEvent(const EngineEvent& event)
{
    if (event.nCode == EV_LBUTTON_DOWN)
    {
        Toggle();
        return 1;
    }
    return Control::OnEvent(event);
}

bool CheckBox::IsChecked() const
{
    return m_nState != 0;
}

void CheckBox::ApplyState(u32 nState)
{
    m_nState = nState;
    if (auto* pBody = dynamic_cast<ImagePrimitive*>(GetBody()))
    {
        pBody->SetFrame(nState);
        pBody->Invalidate();
    }
    PostEvent(nState != 0 ? m_checkedEvent : m_uncheckedEvent);
}

void CheckBox::SetChecked(u32 nState)
{
    ApplyState(NormalState(nState));
}

void CheckBox::SetCheckedEvent(const EngineEvent* pEvent)
{
    if (pEvent != nullptr)
    {
        m_checkedEvent = *pEvent;
    }
}

void CheckBox::SetUncheckedEvent(const EngineEvent* pEvent)
{
    if (pEvent != nullptr)
    {
        m_uncheckedEvent = *pEvent;
    }
}

void CheckBox::Toggle()
{
    ApplyState(m_nState != 0 ? 0 : 1);
}

} // namespace engine
