/*
 * Pairs one GameCore::Lock with one Unlock through the pointer kept at construction, which nothing
 * changes in between.
 */
#include "engine/core/FrameLockGuard.h"

#include "engine/core/GameCore.h"

namespace engine
{

FrameLockGuard::FrameLockGuard(GameCore* pCore) : m_pCore(pCore)
{
    if (m_pCore != nullptr)
        m_pCore->Lock();
}

FrameLockGuard::~FrameLockGuard()
{
    if (m_pCore != nullptr)
        m_pCore->Unlock();
}

} // namespace engine
