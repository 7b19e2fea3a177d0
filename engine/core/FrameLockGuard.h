#pragma once

namespace engine
{

class GameCore;

// Holds a core's frame lock (GameCore::Lock) from its construction to its end, so that code
// that returns early or throws cannot leave the lock held. A null core locks nothing.
class FrameLockGuard
{
public:
    explicit FrameLockGuard(GameCore* pCore);
    ~FrameLockGuard();
    FrameLockGuard(const FrameLockGuard&) = delete;
    FrameLockGuard& operator=(const FrameLockGuard&) = delete;

private:
    GameCore* m_pCore = nullptr;
};

} // namespace engine
