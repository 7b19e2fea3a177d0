#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "engine/objects/ObjectModule.h"
#include "host/Types.h"

#include <cstddef>
#include <deque>

namespace engine
{

// Delivers events that must not overlap one at a time: one is posted, every further one waits
// in order until the receiver reports the one before done. Each event may carry a copy of a
// data block (an event block of the object module), the sequencer's while the event waits and
// the receiver's once it is posted: the receiver frees it with FreeEventBlock when p2 (its
// length) is not 0. An event that reaches no one (no target, or a target gone before the
// delivery) has its copy freed and counts as done, so the next one goes out.
class EventSequencer : public Control
{
public:
    EventSequencer() = default;
    ~EventSequencer() override;
    EventSequencer(const EventSequencer&) = delete;
    EventSequencer& operator=(const EventSequencer&) = delete;

    // Posts {target, code, copy of the data, length} at once when idle, else queues it; the
    // caller may change or free the data at once. Length 0 sends p1 = p2 = 0. Answers whether
    // an event is out.
    virtual u32 Enqueue(u32 nTarget, u32 nCode, const void* pData, std::size_t nLength);
    // The delivered event is done: posts the next one (answers 1) or becomes idle (answers 0).
    virtual u32 OnDone();
    // Holds every following event until the next OnDone.
    virtual void SetBusy();

    [[nodiscard]] bool IsBusy() const { return m_bBusy; }
    [[nodiscard]] std::size_t GetQueuedCount() const { return m_queue.size(); }

private:
    // An event on its way, with the sequencer that hears of a drop.
    struct SequencedEvent
    {
        EngineEvent event;
        u32 nSequencerId = 0;
    };

    // Sends the event on its way; false when it can reach no one (its copy is freed then).
    bool Dispatch(const EngineEvent& event);
    // Posts events from the front of the queue until one is out; false when none is.
    bool DispatchNext();
    static void OnDelivered(ObjectModule& module, EngineEvent* pEvent, ObjectModule::Delivery delivery);
    static void OnPostDropped(const ModuleEvent& event);

    std::deque<EngineEvent> m_queue;
    bool m_bBusy = false;
};

} // namespace engine
