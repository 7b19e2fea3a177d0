#pragma once

#include "engine/objects/EngineObject.h"
#include "host/Types.h"

#include <ostream>
#include <vector>

namespace engine::test
{

// An event's code and the engine time it arrived at.
struct Arrival
{
    u32 time = 0;
    u32 code = 0;

    friend bool operator==(const Arrival&, const Arrival&) = default;
};

inline void PrintTo(const Arrival& arrival, std::ostream* pOut)
{
    *pOut << "{" << arrival.time << " ms, " << arrival.code << "}";
}

// Notes every event it receives, with the engine time, in a log the test keeps (so that the log
// outlives the object).
class EventRecorder : public EngineObject
{
public:
    explicit EventRecorder(std::vector<Arrival>& log) : m_log(log) {}
    int OnEvent(const EngineEvent& event) override
    {
        m_log.push_back({GetTime(), event.nCode});
        return EngineObject::OnEvent(event);
    }

private:
    std::vector<Arrival>& m_log;
};

} // namespace engine::test
