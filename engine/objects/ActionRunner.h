#pragma once

#include "engine/objects/Action.h"
#include "engine/objects/Forward.h"
#include "host/Types.h"

#include <memory>
#include <unordered_map>

namespace engine
{

class MemoryPool;

// The object module's running actions and the tree of action groups that orders them in time.
// Records and groups come from two pools that exist between Open and Close; commands that
// arrive without them are ignored. Groups are named by key towards callers, never by pointer,
// so that cancelling a group that has long finished (and whose block serves another group
// now) is harmless.
class ActionRunner
{
public:
    explicit ActionRunner(ObjectModule& module);
    ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    void Open();
    // Drops every action and group without stepping or delivering anything.
    void Close();

    // A zeroed record or group with the next key; null without the pools.
    [[nodiscard]] Action* NewAction();
    [[nodiscard]] ActionGroup* NewGroup();

    void AddAction(Action* pAction);
    void BeginGroup(ActionGroup* pGroup);
    void NextGroup(ActionGroup* pGroup);
    void EndGroup();
    void CancelActionByKey(u64 nKey);
    void CancelGroupTree(u64 nGroupKey);
    void CancelObjectActions(u32 nId);

    // Steps every runnable action that is due at nNow, in the order they were added.
    void RunActions(u32 nNow);
    // Records that are not cancelled.
    [[nodiscard]] u32 GetActionCount() const;

private:
    enum class Completion
    {
        Deliver,
        Drop
    };

    [[nodiscard]] static bool IsRunnable(const ActionGroup* pGroup);
    [[nodiscard]] ActionGroup* FindGroup(u64 nKey) const;
    void ReportNoGroup(const char* pText);
    void Unlink(Action* pPrevious, Action* pAction);
    // Answers false when the module closed the runner meanwhile (a handler unloaded it).
    [[nodiscard]] bool FinishAction(Action* pAction, Completion completion);
    void LeaveGroup(ActionGroup* pGroup);
    void FinishGroup(ActionGroup* pGroup);
    void FreeGroup(ActionGroup* pGroup);
    void CancelGroup(ActionGroup* pGroup);
    void ReleaseHeldActions();
    static void UnlinkChild(ActionGroup* pParent, const ActionGroup* pChild, ActionGroup* pReplacement);

    ObjectModule& m_module;
    std::unique_ptr<MemoryPool> m_pActionPool;
    std::unique_ptr<MemoryPool> m_pGroupPool;
    u64 m_nSequence = 0;
    Action* m_pFirstAction = nullptr;
    Action* m_pLastAction = nullptr;
    ActionGroup* m_pCurrentGroup = nullptr;
    std::unordered_map<u64, ActionGroup*> m_groupsByKey;
    // Set when a group's successor was released during a walk; its actions start afterwards.
    bool m_bReleasePending = false;
    bool m_bWalking = false;
    // Grows with every Close, so a walk notices that its records are gone.
    u32 m_nGeneration = 0;
};

} // namespace engine
