#include "engine/objects/widgets/EventSequencer.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace engine
{

EventSequencer::~EventSequencer()
{
    ObjectModule* pModule = GetObjectModule();
    for (const EngineEvent& event : m_queue)
    {
        if (pModule != nullptr && event.p2 != 0)
        {
            pModule->FreeEventBlock(event.p1);
        }
    }
}

u32 EventSequencer::Enqueue(u32 nTarget, u32 nCode, const void* pData, std::size_t nLength)
{
    ObjectModule* pModule = GetObjectModule();
    if (pModule == nullptr)
    {
        return m_bBusy ? 1 : 0;
    }
    if (pData == nullptr)
    {
        nLength = 0;
    }
    uintptr_t pCopy = 0;
    if (nLength != 0)
    {
        u8* pBlock = pModule->NewEventBlock(nLength);
        std::memcpy(pBlock, pData, nLength);
        pCopy = reinterpret_cast<uintptr_t>(pBlock);
    }
    const EngineEvent event = MakeEngineEvent(nTarget, nCode, pCopy, nLength);
    if (m_bBusy)
    {
        m_queue.push_back(event);
        return 1;
    }
    m_bBusy = true;
    if (!Dispatch(event))
    {
        m_bBusy = DispatchNext();
    }
    return m_bBusy ? 1 : 0;
}

u32 EventSequencer::OnDone()
{
    m_bBusy = DispatchNext();
    return m_bBusy ? 1 : 0;
}

void EventSequencer::SetBusy()
{
    m_bBusy = true;
}

bool EventSequencer::DispatchNext()
{
    while (!m_queue.empty())
    {
        const EngineEvent event = m_queue.front();
        m_queue.pop_front();
        if (Dispatch(event))
        {
            return true;
        }
    }
    return false;
}

bool EventSequencer::Dispatch(const EngineEvent& event)
{
    ObjectModule* pModule = GetObjectModule();
    if (pModule == nullptr)
    {
        return false;
    }
    if (event.nTarget == 0 || event.nCode == 0)
    {
        pModule->FreeEventBlock(event.p1);
        return false;
    }
    // Delivered at the object module's next pass, as a posted event is; the release callback
    // tells whether anyone took it.
    static_assert(std::is_standard_layout_v<SequencedEvent>);
    auto pPost = std::make_unique<SequencedEvent>(SequencedEvent{event, GetId()});
    GetCore()->PostEvent(MODULE_ID_OBJECT, MC_SEND_EVENT_RELEASE, reinterpret_cast<uintptr_t>(&pPost->event),
                         reinterpret_cast<uintptr_t>(&EventSequencer::OnDelivered),
                         &EventSequencer::OnPostDropped);
    pPost.release();
    return true;
}

void EventSequencer::OnDelivered(ObjectModule& module, EngineEvent* pEvent, ObjectModule::Delivery delivery)
{
    // The event is the first member of its record.
    const std::unique_ptr<SequencedEvent> pPost(reinterpret_cast<SequencedEvent*>(pEvent));
    if (delivery == ObjectModule::Delivery::Delivered)
    {
        return;
    }
    // Nobody will report this event done; the module has freed its copy already.
    if (auto* pSequencer = module.FindChild<EventSequencer>(pPost->nSequencerId))
    {
        pSequencer->OnDone();
    }
}

void EventSequencer::OnPostDropped(const ModuleEvent& event)
{
    // The command itself was lost (overflowing queue, module gone): only the record is freed
    // here, the copy stays with the object module's blocks.
    delete reinterpret_cast<SequencedEvent*>(event.p1);
}

} // namespace engine
