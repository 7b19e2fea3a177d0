/*
 * Fills a slot array from the front and reads it back in order; Clear drops just the entries not
 * yet popped, so a popped one is the caller's.
 */
#include "engine/core/EventQueue.h"

namespace engine
{

EventQueue::~EventQueue()
{
    Clear();
}

void EventQueue::Push(const PendingEvent& pending)
{
    // Of 16 slots the last stays unused: the 16th push finds m_nWrite at 15 and doubles them
    // first.
    if (m_nWrite >= m_nCapacity - 1)
    {
        m_nCapacity *= 2;
        m_slots.resize(m_nCapacity);
    }
    m_slots[m_nWrite++] = pending;
}

bool EventQueue::Pop(PendingEvent& out)
{
    if (m_nRead >= m_nWrite)
        return false;
    out = m_slots[m_nRead++];
    return true;
}

void EventQueue::Clear()
{
    for (u32 i = m_nRead; i < m_nWrite; ++i)
        m_slots[i].Drop();
    m_nRead = 0;
    m_nWrite = 0;
}

} // namespace engine
