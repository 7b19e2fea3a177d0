#pragma once

#include "engine/core/EngineEvent.h"

#include <vector>

namespace engine
{

// A posted module event with what frees its heap block if it is dropped.
struct PendingEvent
{
    ModuleEvent event;
    EventRelease release = nullptr;

    void Drop() const
    {
        if (release != nullptr)
            release(event);
    }
};

// A module's pending events, first in first out. It is filled until drained and then cleared,
// so the write index never wraps behind the read index.
class EventQueue
{
public:
    EventQueue() = default;
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void Push(const PendingEvent& pending);
    // False when nothing is left to read.
    [[nodiscard]] bool Pop(PendingEvent& out);
    [[nodiscard]] u32 GetCount() const { return m_nWrite - m_nRead; }
    [[nodiscard]] u32 GetCapacity() const { return m_nCapacity; }
    // Empties the queue; events still unread are dropped with their blocks.
    void Clear();

private:
    static constexpr u32 INITIAL_CAPACITY = 16;

    std::vector<PendingEvent> m_slots = std::vector<PendingEvent>(INITIAL_CAPACITY);
    u32 m_nRead = 0;
    u32 m_nWrite = 0;
    u32 m_nCapacity = INITIAL_CAPACITY;
};

} // namespace engine
