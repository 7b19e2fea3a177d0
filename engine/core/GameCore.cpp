/*
 * Runs the loaded modules frame by frame and carries events between them. SendEvent calls a module
 * at once, while PostEvent puts the event in one shared list, from which each module collects its
 * own just before its tick. RunFrame ticks the modules, then handles the posted system events,
 * then frees the events whose target is not loaded. Unloaded modules move to m_retired, and
 * BusyScope destroys them when the outermost call into module code ends, so pointers to them stay
 * valid until then.
 */
#include "engine/core/GameCore.h"

#include "engine/core/EngineLog.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"
#include "host/FaultGuard.h"
#include "host/MessageBox.h"

#include <algorithm>
#include <cstdio>

namespace engine
{

namespace
{

struct IntDefault
{
    int nKey;
    int nValue;
};

constexpr IntDefault INT_DEFAULTS[] = {
    {3, 22},       {4, 16}, {5, 14},        {6, 12}, {7, 40},        {8, 0xFFFFFF},
    {9, 0x008000}, {10, 0}, {11, 0xFF0080}, {16, 0}, {17, 19840388},
};

constexpr const char* STRING_DEFAULTS[] = {
    "ScrollBar_VertBack",    "ScrollBar_VertBtn",      "ScrollBar_VertPattern", "ScrollBar_VertUpBtn",
    "ScrollBar_VertDownBtn", "ScrollBar_HorzBack",     "ScrollBar_HorzBtn",     "ScrollBar_HorzPattern",
    "ScrollBar_HorzLeftBtn", "ScrollBar_HorzRightBtn",
};
// The names take consecutive keys in array order, here 22 to 31; one inserted in the middle would
// move the keys of those after it.
constexpr int FIRST_STRING_KEY = 22;

// Frees a module whose load command was dropped before LoadModule could take it over.
void DeleteModuleP1(const ModuleEvent& event)
{
    delete reinterpret_cast<EngineModule*>(event.p1);
}

u32 ReadModuleId(std::uintptr_t p1)
{
    return *reinterpret_cast<const u32*>(p1);
}

// Marks the core as busy inside a module's code: a module unloaded meanwhile is destroyed only
// once the outermost call has returned, never under its own feet.
class BusyScope
{
public:
    BusyScope(u32& nDepth, std::vector<std::unique_ptr<EngineModule>>& retired)
        : m_nDepth(nDepth), m_retired(retired)
    {
        ++m_nDepth;
    }
    ~BusyScope()
    {
        // Inner scopes only count: when a frame at depth 1 sends an event at depth 2, the retired
        // modules go as the frame's own scope ends.
        if (--m_nDepth == 0)
            m_retired.clear();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    u32& m_nDepth;
    std::vector<std::unique_ptr<EngineModule>>& m_retired;
};

} // namespace

GameCore::GameCore() : GameCore(std::make_unique<EngineTimer>()) {}

GameCore::GameCore(std::unique_ptr<EngineTimer> pTimer) : m_pTimer(std::move(pTimer)) {}

GameCore::~GameCore()
{
    // The modules go first, while the core's members still exist for their Unload to use; events
    // they post on the way out are then dropped with the rest.
    UnloadAllModules();
    m_retired.clear();
    for (const PendingEvent& pending : m_posted)
        pending.Drop();
    m_posted.clear();
}

void GameCore::Init(void* hWindow)
{
    // Called from here and not from the constructor, where a virtual call would not reach a
    // derived class's version.
    LoadDefaultProperties();
    m_hWindow = hWindow;
    StartRunLog();
    WriteRunLog("QuarvelVesion:%f", ENGINE_VERSION);
    WriteRunLog("QuarvelLastBulid:<%s>,<%s>", __DATE__, __TIME__);
}

void GameCore::LoadDefaultProperties()
{
    for (const IntDefault& entry : INT_DEFAULTS)
        SetIntProperty(entry.nKey, entry.nValue);
    int nKey = FIRST_STRING_KEY;
    for (const char* pText : STRING_DEFAULTS)
        SetStringProperty(nKey++, pText);
}

i32 GameCore::LoadModule(std::unique_ptr<EngineModule> pModule, ModuleStart start, ModuleGuard guard)
{
    if (!pModule)
        return QUARVEL_RETURN_MODULE_INITIAL_FAILD;
    // A copy, because the error events below carry its address. They are sent, not posted, so the
    // local outlives their handling.
    u32 nId = pModule->GetModuleID();
    if (FindModule(nId) != nullptr)
    {
        if (!SendEvent(MODULE_ID_ERROR, MC_ERR_DUPLICATE_MODULE, reinterpret_cast<std::uintptr_t>(&nId), 0))
            EngineLog("GameCore::LoadModule---->QUARVEL_RETURN_MODULE_CRASH");
        return QUARVEL_RETURN_MODULE_CRASH;
    }
    // Attached before Load, so that the module can already reach the core there. A refused module
    // is destroyed with pModule on return.
    pModule->Attach(*this);
    if ((pModule->GetFlags() & EngineModule::MODULE_FLAG_LOADED) == 0 && pModule->Load() == 0)
    {
        if (!SendEvent(MODULE_ID_ERROR, MC_ERR_MODULE_LOAD_FAILED, reinterpret_cast<std::uintptr_t>(&nId), 0))
        {
            EngineLog("GameCore::LoadModule---->QUARVEL_RETURN_MODULE_INITIAL_FAILD");
            EngineLog("ErrorModule%s", pModule->GetModuleName());
        }
        return QUARVEL_RETURN_MODULE_INITIAL_FAILD;
    }
    // The module is not in m_modules yet, so during its own Load and Activate neither FindModule
    // nor SendEvent reaches it.
    if (start == ModuleStart::Active)
        pModule->Activate();
    pModule->SetGuarded(guard);
    m_modules.push_back(std::move(pModule));
    return QUARVEL_RETURN_OK;
}

i32 GameCore::UnloadModule(u32 nId)
{
    const auto it = std::find_if(m_modules.begin(), m_modules.end(),
                                 [nId](const auto& pModule) { return pModule->GetModuleID() == nId; });
    if (it == m_modules.end())
        return QUARVEL_RETURN_MODULE_NOT_FOUND;
    EngineModule* pTarget = it->get();
    // A module already inside its Unload is on its way out; it is not torn down twice.
    if (std::find(m_unloading.begin(), m_unloading.end(), pTarget) != m_unloading.end())
        return QUARVEL_RETURN_OK;
    {
        // The module stays loaded while it tears down, so that what it frees can still reach it
        // and the other modules through the core.
        const BusyScope busy(m_nBusyDepth, m_retired);
        m_unloading.push_back(pTarget);
        pTarget->Unload();
        std::erase(m_unloading, pTarget);
        // Searched for again, because Unload may have loaded or unloaded other modules and so made
        // the first iterator invalid.
        const auto at = std::find_if(m_modules.begin(), m_modules.end(),
                                     [pTarget](const auto& pModule) { return pModule.get() == pTarget; });
        if (at != m_modules.end())
        {
            // Moved to m_retired before its emptied slot is erased, so the module itself lives on
            // until the busy depth is back at zero.
            m_retired.push_back(std::move(*at));
            m_modules.erase(at);
        }
    }
    return QUARVEL_RETURN_OK;
}

void GameCore::UnloadAllModules()
{
    for (;;)
    {
        // The search starts over after each module, since an Unload can change the list. Modules
        // already inside their Unload are passed over; otherwise UnloadModule would return at once
        // for them and the loop would not end.
        const auto it = std::find_if(m_modules.begin(), m_modules.end(),
                                     [this](const auto& pModule) {
                                         return std::find(m_unloading.begin(), m_unloading.end(),
                                                          pModule.get()) == m_unloading.end();
                                     });
        if (it == m_modules.end())
            return;
        static_cast<void>(UnloadModule((*it)->GetModuleID()));
    }
}

EngineModule* GameCore::FindModule(u32 nId) const
{
    for (const auto& pModule : m_modules)
    {
        if (pModule->GetModuleID() == nId)
            return pModule.get();
    }
    return nullptr;
}

bool GameCore::IsLoaded(const EngineModule* pModule) const
{
    return std::any_of(m_modules.begin(), m_modules.end(),
                       [pModule](const auto& pLoaded) { return pLoaded.get() == pModule; });
}

bool GameCore::SendEvent(u32 nTarget, u32 nCode, std::uintptr_t p1, std::uintptr_t p2)
{
    if (nTarget == MODULE_ID_SYSTEM)
    {
        // System events count as answered even when the code is unknown or the module named is not
        // loaded.
        HandleSystemEvent(nCode, p1, p2);
        return true;
    }
    EngineModule* pModule = FindModule(nTarget);
    if (pModule == nullptr || pModule->IsFaulted())
        return false;
    const BusyScope busy(m_nBusyDepth, m_retired);
    return pModule->OnEvent(nCode, p1, p2) == QUARVEL_RETURN_OK;
}

int GameCore::PostEvent(u32 nTarget, u32 nCode, std::uintptr_t p1, std::uintptr_t p2, EventRelease release)
{
    // A module handed over for loading belongs to the core from here on, even if the core
    // goes before the command is handled.
    if (nTarget == MODULE_ID_SYSTEM && nCode == MC_SYS_LOAD_MODULE && release == nullptr)
        release = DeleteModuleP1;
    m_posted.push_back({{nTarget, nCode, p1, p2}, release});
    return static_cast<int>(m_posted.size());
}

void GameCore::RunFrame()
{
    // Held through a fault that the frame does not catch, too.
    const FrameLockGuard lock(this);
    // Declared after the lock and so ended before it: modules retired in the frame are destroyed
    // while the lock is still held.
    const BusyScope busy(m_nBusyDepth, m_retired);
    const u32 nNow = GetTime();
    // A copy of the list, as a tick may load or unload modules. One loaded during the ticks gets
    // its first tick in the next frame.
    std::vector<EngineModule*> order;
    order.reserve(m_modules.size());
    for (const auto& pModule : m_modules)
        order.push_back(pModule.get());
    for (EngineModule* pModule : order)
    {
        // Comparing addresses is enough: a module unloaded in this frame still occupies its memory
        // in m_retired, so no new module can have the same address.
        if (IsLoaded(pModule))
            TickModule(*pModule, nNow);
    }
    // In this order, events for a module loaded just now are kept for its first tick, and those
    // for a module unloaded just now are freed.
    HandlePostedSystemEvents();
    DropUndeliverableEvents();
}

void GameCore::TickModule(EngineModule& module, u32 nNow)
{
    const auto tick = [&]
    {
        // Collected right before the tick, so an event posted by an earlier module in the order
        // arrives in the same frame, and one posted to an earlier module arrives in the next.
        module.CollectEvents(m_posted);
        module.Tick(nNow);
    };
    if (!module.IsGuarded())
    {
        tick();
        return;
    }
    if (!host::RunGuarded(tick))
        ReportFault(module);
}

void GameCore::ReportFault(EngineModule& module)
{
    // Marked before the report, so that a fault in the module answering MODULE_ID_ERROR is not
    // sent to that module itself but ends in the message box.
    module.MarkFaulted();
    u32 nId = module.GetModuleID();
    if (SendEvent(MODULE_ID_ERROR, MC_ERR_MODULE_CRASH, reinterpret_cast<std::uintptr_t>(&nId), 0))
        return;
    char text[512] = {};
    std::snprintf(text, sizeof text, "模块:<%s>因故障关闭!", module.GetModuleName());
    host::ShowMessageBox(text, "", host::MessageBoxIcon::None);
    EngineLog("%s", text);
}

void GameCore::HandlePostedSystemEvents()
{
    for (auto it = m_posted.begin(); it != m_posted.end();)
    {
        if (it->event.nTarget != MODULE_ID_SYSTEM)
        {
            ++it;
            continue;
        }
        // Copied and erased before handling, since the handler may itself post events. The list
        // keeps the iterator valid, and events added behind it are met in this same pass. If the
        // handled event was the last, they wait for the next frame.
        const ModuleEvent event = it->event;
        it = m_posted.erase(it);
        HandleSystemEvent(event.nCode, event.p1, event.p2);
    }
}

void GameCore::DropUndeliverableEvents()
{
    for (auto it = m_posted.begin(); it != m_posted.end();)
    {
        // System events are kept, because handling the last one may have posted more.
        if (it->event.nTarget == MODULE_ID_SYSTEM || FindModule(it->event.nTarget) != nullptr)
        {
            ++it;
            continue;
        }
        it->Drop();
        it = m_posted.erase(it);
    }
}

void GameCore::HandleSystemEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t)
{
    switch (nCode)
    {
    case MC_SYS_ACTIVATE_MODULE:
    case MC_SYS_DEACTIVATE_MODULE:
        // Here p1 is the address of a module id, not the id itself; zero is ignored.
        if (EngineModule* pModule = p1 != 0 ? FindModule(ReadModuleId(p1)) : nullptr)
        {
            if (nCode == MC_SYS_ACTIVATE_MODULE)
                pModule->Activate();
            else
                pModule->Deactivate();
        }
        break;
    case MC_SYS_LOAD_MODULE:
        // Here p1 is the module itself, and the core owns it from this line on, whether or not it
        // loads. It starts inactive and with its ticks guarded.
        static_cast<void>(LoadModule(std::unique_ptr<EngineModule>(reinterpret_cast<EngineModule*>(p1)),
                                     ModuleStart::Inactive, ModuleGuard::Guarded));
        break;
    case MC_SYS_UNLOAD_MODULE:
        if (p1 != 0)
            static_cast<void>(UnloadModule(ReadModuleId(p1)));
        break;
    default:
        break;
    }
}

u32 GameCore::GetTime() const
{
    return m_pTimer ? static_cast<u32>(m_pTimer->GetTime()) : 0;
}

void GameCore::Lock()
{
    m_frameLock.lock();
    // Counted after the mutex is taken and, in Unlock, before it is released, so the depth changes
    // only under the lock.
    ++m_nLockDepth;
}

void GameCore::Unlock()
{
    if (m_nLockDepth.load() == 0)
        return;
    --m_nLockDepth;
    m_frameLock.unlock();
}

int GameCore::GetIntProperty(int nKey) const
{
    const auto it = m_intProperties.find(nKey);
    return it != m_intProperties.end() ? it->second : -1;
}

const char* GameCore::GetStringProperty(int nKey) const
{
    const auto it = m_stringProperties.find(nKey);
    return it != m_stringProperties.end() ? it->second.c_str() : nullptr;
}

} // namespace engine
