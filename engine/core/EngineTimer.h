#pragma once

#include "host/Types.h"

namespace engine
{

// The engine clock in milliseconds since its creation, from the performance counter; should
// that counter ever run backwards, the tick count takes over.
class EngineTimer
{
public:
    EngineTimer();
    virtual ~EngineTimer() = default;
    EngineTimer(const EngineTimer&) = delete;
    EngineTimer& operator=(const EngineTimer&) = delete;

    [[nodiscard]] virtual i64 GetTime();

private:
    i64 m_nFrequency = 1;
    i64 m_nBaseCounter = 0;
    i64 m_nLastCounter = 0;
    i64 m_nLastResult = 0;
    u32 m_nStartTick = 0;
    u32 m_nLastTick = 0;
};

} // namespace engine
