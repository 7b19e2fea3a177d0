#pragma once

#include "engine/core/EngineTimer.h"
#include "host/Types.h"

namespace engine::test
{

// The engine clock under the test's control: it reads the test's variable.
class ManualTimer : public EngineTimer
{
public:
    explicit ManualTimer(i64& nNow) : m_nNow(nNow) {}
    [[nodiscard]] i64 GetTime() override { return m_nNow; }

private:
    i64& m_nNow;
};

} // namespace engine::test
