#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineModule.h"
#include "engine/core/EngineTimer.h"
#include "engine/core/FrameLockGuard.h"
#include "engine/core/ResourceLookupObserver.h"
#include "host/Types.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine
{

// The kernel of the engine: the clock, the loaded modules in load order, the posted events,
// the frame lock and the integer and string properties. RunFrame ticks every module once.
class GameCore
{
public:
    static constexpr double ENGINE_VERSION = 1.0;

    GameCore();
    // Runs on the given clock instead of the performance counter.
    explicit GameCore(std::unique_ptr<EngineTimer> pTimer);
    virtual ~GameCore();
    GameCore(const GameCore&) = delete;
    GameCore& operator=(const GameCore&) = delete;

    // Sets the default properties, keeps the window and starts the run log.
    void Init(void* hWindow);
    virtual void LoadDefaultProperties();

    [[nodiscard]] i32 LoadModule(std::unique_ptr<EngineModule> pModule, ModuleStart start, ModuleGuard guard);
    [[nodiscard]] i32 UnloadModule(u32 nId);
    // Unloads in load order.
    void UnloadAllModules();
    [[nodiscard]] EngineModule* FindModule(u32 nId) const;
    [[nodiscard]] u32 GetModuleCount() const { return static_cast<u32>(m_modules.size()); }

    // Calls the target at once; true when it answered QUARVEL_RETURN_OK (always for target 0).
    // A module switched off by a fault is not called.
    bool SendEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0);
    // Queues the event for the target's next tick and returns the number of posted events.
    // release frees the event's heap block should the event be dropped on the way.
    int PostEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0, std::uintptr_t p2 = 0,
                  EventRelease release = nullptr);
    [[nodiscard]] u32 GetPostedCount() const { return static_cast<u32>(m_posted.size()); }

    void RunFrame();
    // One module's share of a frame: its posted events into its queue, then its tick.
    void TickModule(EngineModule& module, u32 nNow);
    void HandleSystemEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2);

    // Engine milliseconds; wraps after 2^32.
    [[nodiscard]] u32 GetTime() const;

    // The frame lock is re-entrant and counts its depth: it is held until the outermost Unlock.
    // Code that holds it for a scope takes a FrameLockGuard rather than pairing the calls.
    void Lock();
    void Unlock();
    [[nodiscard]] bool IsLocked() const { return m_nLockDepth.load() > 0; }

    void SetIntProperty(int nKey, int nValue) { m_intProperties[nKey] = nValue; }
    // -1 when the key is absent.
    [[nodiscard]] int GetIntProperty(int nKey) const;
    void SetStringProperty(int nKey, const char* pText)
    {
        m_stringProperties[nKey] = pText != nullptr ? pText : "";
    }
    // Null when the key is absent.
    [[nodiscard]] const char* GetStringProperty(int nKey) const;

    [[nodiscard]] void* GetWindow() const { return m_hWindow; }

    // Every lookup of a named resource is reported here; null: no one watches.
    void SetResourceLookupObserver(IResourceLookupObserver* pObserver) { m_pLookupObserver = pObserver; }
    void ReportResourceLookup(std::string_view name, const NameKey& key, bool bFound) const
    {
        if (m_pLookupObserver != nullptr)
            m_pLookupObserver->OnResourceLookup(name, key, bFound);
    }

private:
    [[nodiscard]] bool IsLoaded(const EngineModule* pModule) const;
    void ReportFault(EngineModule& module);
    void HandlePostedSystemEvents();
    void DropUndeliverableEvents();

    std::unique_ptr<EngineTimer> m_pTimer;
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    // Modules unloaded while a frame or a sent event runs live until it has finished with them.
    std::vector<std::unique_ptr<EngineModule>> m_retired;
    std::vector<EngineModule*> m_unloading;
    std::list<PendingEvent> m_posted;
    std::recursive_mutex m_frameLock;
    std::atomic<u32> m_nLockDepth = 0;
    u32 m_nBusyDepth = 0;
    std::map<int, int> m_intProperties;
    std::map<int, std::string> m_stringProperties;
    void* m_hWindow = nullptr;
    IResourceLookupObserver* m_pLookupObserver = nullptr;
};

} // namespace engine
