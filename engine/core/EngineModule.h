#pragma once

#include "engine/core/EventQueue.h"
#include "host/Types.h"

#include <cstdint>
#include <list>

namespace engine
{

class GameCore;

enum class ModuleStart
{
    Inactive,
    Active,
};

enum class ModuleGuard
{
    Unguarded,
    Guarded,
};

// The base of every engine module. Modules reach one another only through their GameCore:
// sent events call the target at once, posted events reach it at its next tick.
class EngineModule
{
public:
    static constexpr u32 MODULE_FLAG_ACTIVE = 1;
    static constexpr u32 MODULE_FLAG_LOADED = 2; // set up already: LoadModule does not call Load
    static constexpr u32 MODULE_FLAG_GUARDED = 64;
    static constexpr u32 MODULE_FLAG_FAULTED = 128; // switched off by the fault guard
    static constexpr u32 DEFAULT_TICK_INTERVAL = 10;
    static constexpr u32 DEFAULT_EVENT_QUEUE_LIMIT = 8192;

    virtual ~EngineModule() = default;
    EngineModule(const EngineModule&) = delete;
    EngineModule& operator=(const EngineModule&) = delete;

    // 0 = the module could not be set up.
    [[nodiscard]] virtual int Load() { return 1; }
    virtual int Unload() { return 1; }
    // The periodic work; a module that takes events calls DispatchEvents first.
    virtual int Update() { return 1; }
    [[nodiscard]] virtual u32 GetModuleID() const = 0;
    [[nodiscard]] virtual const char* GetModuleName() const = 0;
    // One module command; QUARVEL_RETURN_OK = handled.
    virtual int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2);
    // The most events the queue may gather between two ticks.
    [[nodiscard]] virtual u32 GetEventQueueLimit() const { return DEFAULT_EVENT_QUEUE_LIMIT; }
    // Runs Update when the module is active and more than its interval has passed.
    virtual int Tick(u32 nNow);

    void SetTickInterval(u32 nMilliseconds) { m_nTickInterval = nMilliseconds; }
    [[nodiscard]] u32 GetTickInterval() const { return m_nTickInterval; }
    [[nodiscard]] u32 GetFlags() const { return m_nFlags; }
    [[nodiscard]] u32 GetLastTickTime() const { return m_nLastTickTime; }
    void Activate() { m_nFlags = (m_nFlags | MODULE_FLAG_ACTIVE) & ~MODULE_FLAG_FAULTED; }
    void Deactivate() { m_nFlags &= ~MODULE_FLAG_ACTIVE; }
    [[nodiscard]] bool IsActive() const { return (m_nFlags & MODULE_FLAG_ACTIVE) != 0; }
    void SetGuarded(ModuleGuard guard);
    [[nodiscard]] bool IsGuarded() const { return (m_nFlags & MODULE_FLAG_GUARDED) != 0; }
    void MarkLoaded() { m_nFlags |= MODULE_FLAG_LOADED; }
    void MarkFaulted() { m_nFlags = (m_nFlags | MODULE_FLAG_FAULTED) & ~MODULE_FLAG_ACTIVE; }
    [[nodiscard]] bool IsFaulted() const { return (m_nFlags & MODULE_FLAG_FAULTED) != 0; }

    void Attach(GameCore& core) { m_pCore = &core; }
    [[nodiscard]] GameCore* GetCore() const { return m_pCore; }

    // Empties an overflowing queue (reporting it), then moves this module's posted events, in
    // posting order, from the core's list into the queue.
    void CollectEvents(std::list<PendingEvent>& posted);
    // Hands every queued event to OnEvent in order, then empties the queue.
    void DispatchEvents();
    [[nodiscard]] const EventQueue& GetEventQueue() const { return m_queue; }

    [[nodiscard]] EngineModule* FindModule(u32 nId) const;
    bool SendEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0) const;
    int PostEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0,
                  EventRelease release = nullptr) const;

protected:
    EngineModule() = default;

private:
    u32 m_nTickInterval = DEFAULT_TICK_INTERVAL;
    u32 m_nLastTickTime = 0;
    u32 m_nFlags = 0;
    EventQueue m_queue;
    GameCore* m_pCore = nullptr;
};

} // namespace engine
