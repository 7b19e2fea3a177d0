/*
 * Measures elapsed milliseconds from the counter value taken at construction, and uses the tick
 * count for a call whose result would fall below the last one.
 */
#include "engine/core/EngineTimer.h"

#include "host/Clock.h"

namespace engine
{

EngineTimer::EngineTimer()
    : m_nFrequency(host::GetPerformanceFrequency()), m_nBaseCounter(host::GetPerformanceCounter()),
      m_nLastCounter(m_nBaseCounter), m_nStartTick(host::GetTickCount32()), m_nLastTick(m_nStartTick)
{
    // GetTime divides by the frequency, so it must not be 0.
    if (m_nFrequency <= 0)
        m_nFrequency = 1;
}

i64 EngineTimer::GetTime()
{
    m_nLastCounter = host::GetPerformanceCounter();
    // At 10 counts a second, 25 counts give 2 * 1000 + 5 * 1000 / 10 = 2500.
    const i64 nCounts = m_nLastCounter - m_nBaseCounter;
    // Whole seconds first, so that the product cannot overflow however long the process runs.
    const i64 nElapsed = nCounts / m_nFrequency * 1000 + nCounts % m_nFrequency * 1000 / m_nFrequency;
    if (nElapsed >= m_nLastResult)
    {
        m_nLastResult = nElapsed;
        return nElapsed;
    }
    m_nLastTick = host::GetTickCount32();
    m_nLastResult = static_cast<u32>(m_nLastTick - m_nStartTick);
    return m_nLastResult;
}

} // namespace engine
