/*
 * Steps the object module's timed actions from one linked list and uses groups to hold later
 * stages back until earlier ones are done. A record comes from NewAction or NewGroup and is linked
 * in by AddAction, BeginGroup or NextGroup, under the group open at that moment. Cancelling only
 * marks a record; RunActions later unlinks and frees it and takes it out of its group, which can
 * finish groups up the tree and release a successor. Steps and completion handlers may call back
 * in, even into Close, so the walk compares the generation counter after running them.
 */
#include "engine/objects/ActionRunner.h"

#include "engine/core/EngineEvent.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ObjectModule.h"

#include <new>

namespace engine
{

namespace
{

constexpr const char* NEXT_GROUP_WITHOUT_BEGIN = "can't NextGroup without BeginGroup!";
constexpr const char* END_GROUP_WITHOUT_BEGIN = "can't EndGroup without BeginGroup!";

// Marks a walk of the action list, so that a handler inside it cannot start another one.
class WalkScope
{
public:
    explicit WalkScope(bool& bWalking) : m_bWalking(bWalking) { m_bWalking = true; }
    // Also runs on the early returns that RunActions takes after a Close.
    ~WalkScope() { m_bWalking = false; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    bool& m_bWalking;
};

// A zeroed record of the pool, keyed from the one sequence that actions and groups share.
template <class R>
R* NewKeyed(MemoryPool* pPool, u64& nSequence)
{
    void* pBlock = pPool != nullptr ? pPool->Alloc(sizeof(R)) : nullptr;
    if (pBlock == nullptr)
    {
        return nullptr;
    }
    auto* pRecord = new (pBlock) R{};
    // Incremented before use, so the first key is 1. Close does not reset the sequence, so a key
    // kept from before a Close does not match a record made after it.
    pRecord->key = ++nSequence;
    return pRecord;
}

} // namespace

ActionRunner::ActionRunner(ObjectModule& module) : m_module(module) {}

ActionRunner::~ActionRunner() = default;

void ActionRunner::Open()
{
    m_pActionPool = std::make_unique<MemoryPool>(sizeof(Action), ObjectModule::POOL_CHUNK_BLOCKS);
    m_pGroupPool = std::make_unique<MemoryPool>(sizeof(ActionGroup), ObjectModule::POOL_CHUNK_BLOCKS);
}

// May be called from a step or handler in the middle of a walk. The new generation makes that walk
// return without touching its freed records, and m_bWalking is left to the WalkScope still on the
// stack.
void ActionRunner::Close()
{
    // The completions' event blocks are the module's and go with the rest of them.
    m_pFirstAction = nullptr;
    m_pLastAction = nullptr;
    m_pCurrentGroup = nullptr;
    m_groupsByKey.clear();
    m_bReleasePending = false;
    ++m_nGeneration;
    m_pActionPool.reset();
    m_pGroupPool.reset();
}

Action* ActionRunner::NewAction()
{
    return NewKeyed<Action>(m_pActionPool.get(), m_nSequence);
}

ActionGroup* ActionRunner::NewGroup()
{
    return NewKeyed<ActionGroup>(m_pGroupPool.get(), m_nSequence);
}

// A group waits as long as it or any group around it has an unfinished predecessor, so the whole
// parent chain is checked. An action without a group (null) is always runnable.
bool ActionRunner::IsRunnable(const ActionGroup* pGroup)
{
    for (; pGroup != nullptr; pGroup = pGroup->parent)
    {
        if (pGroup->previous != nullptr)
        {
            return false;
        }
    }
    return true;
}

ActionGroup* ActionRunner::FindGroup(u64 nKey) const
{
    const auto it = m_groupsByKey.find(nKey);
    return it != m_groupsByKey.end() ? it->second : nullptr;
}

void ActionRunner::ReportNoGroup(const char* pText)
{
    m_module.PostEvent(MODULE_ID_ERROR, MC_ERR_MODULE_CRASH, MakeHeapText(pText), 0, ReleaseHeapTextP1);
}

void ActionRunner::AddAction(Action* pAction)
{
    if (pAction == nullptr || !m_pActionPool)
    {
        return;
    }
    // An object removed between the maker and this command never gets a step.
    if (pAction->object != nullptr && m_module.FindObjectById(pAction->objectId) != pAction->object)
    {
        // The record is still queued and counted in its group. The walk then drops it like any
        // other cancelled action, which frees its completion block and keeps the group's count
        // right.
        pAction->cancelled = 1;
    }
    pAction->next = nullptr;
    if (m_pLastAction != nullptr)
    {
        m_pLastAction->next = pAction;
    }
    else
    {
        m_pFirstAction = pAction;
    }
    m_pLastAction = pAction;
    pAction->group = m_pCurrentGroup;
    if (m_pCurrentGroup != nullptr)
    {
        ++m_pCurrentGroup->pending;
        // After BeginGroup, action A, NextGroup and action B, B is held because its group still
        // has A's group as previous. ReleaseHeldActions clears the mark later.
        pAction->held = IsRunnable(m_pCurrentGroup) ? 0 : 1;
    }
}

void ActionRunner::BeginGroup(ActionGroup* pGroup)
{
    if (pGroup == nullptr || !m_pGroupPool)
    {
        return;
    }
    pGroup->previous = nullptr;
    pGroup->pending = 0;
    if (m_pCurrentGroup != nullptr)
    {
        pGroup->parent = m_pCurrentGroup;
        // The parent counts the child group as one member, whatever the child contains.
        ++m_pCurrentGroup->pending;
        ActionGroup** ppTail = &m_pCurrentGroup->firstChild;
        while (*ppTail != nullptr)
        {
            ppTail = &(*ppTail)->nextSibling;
        }
        *ppTail = pGroup;
    }
    m_groupsByKey[pGroup->key] = pGroup;
    m_pCurrentGroup = pGroup;
}

void ActionRunner::NextGroup(ActionGroup* pGroup)
{
    if (pGroup == nullptr || !m_pGroupPool)
    {
        return;
    }
    ActionGroup* pCurrent = m_pCurrentGroup;
    if (pCurrent == nullptr)
    {
        // The group is not yet in the key map or in any chain, so giving back its block is enough.
        m_pGroupPool->Free(pGroup);
        ReportNoGroup(NEXT_GROUP_WITHOUT_BEGIN);
        return;
    }
    // The count is also 0 when every member has already finished, since LeaveGroup does not finish
    // the group that is still open.
    if (pCurrent->pending == 0)
    {
        // An empty stage is not chained: the new stage takes its place, under both keys.
        m_groupsByKey[pGroup->key] = pCurrent;
        pCurrent->aliased = 1;
        m_pGroupPool->Free(pGroup);
        return;
    }
    pCurrent->next = pGroup;
    pGroup->previous = pCurrent;
    // The successor shares the parent but is neither counted there nor put in its child list. The
    // first stage stands for the whole chain until FinishGroup passes the place on.
    pGroup->parent = pCurrent->parent;
    pGroup->pending = 0;
    m_groupsByKey[pGroup->key] = pGroup;
    m_pCurrentGroup = pGroup;
}

void ActionRunner::EndGroup()
{
    ActionGroup* pGroup = m_pCurrentGroup;
    if (pGroup == nullptr)
    {
        ReportNoGroup(END_GROUP_WITHOUT_BEGIN);
        return;
    }
    // From here on LeaveGroup may finish the group, since it is no longer the open one. With
    // members still pending, the last of them does so.
    m_pCurrentGroup = pGroup->parent;
    if (pGroup->pending != 0)
    {
        return;
    }
    if (pGroup->previous != nullptr)
    {
        // An empty last stage is cut off its chain. The parent's count is left alone, because the
        // predecessor still holds the chain's one place in it.
        pGroup->previous->next = nullptr;
    }
    else if (pGroup->parent != nullptr)
    {
        // Lowered directly and not through LeaveGroup: the parent has just become the open group
        // again and may still get members, so it must not finish here even at 0.
        --pGroup->parent->pending;
        UnlinkChild(pGroup->parent, pGroup, nullptr);
    }
    FreeGroup(pGroup);
}

void ActionRunner::CancelActionByKey(u64 nKey)
{
    for (Action* pAction = m_pFirstAction; pAction != nullptr; pAction = pAction->next)
    {
        if (pAction->key == nKey)
        {
            pAction->cancelled = 1;
            return;
        }
    }
}

// Marks without unlinking, so a step may cancel its own object's actions while the walk still
// holds pointers to the records.
void ActionRunner::CancelObjectActions(u32 nId)
{
    for (Action* pAction = m_pFirstAction; pAction != nullptr; pAction = pAction->next)
    {
        if (pAction->cancelled == 0 && pAction->object != nullptr && pAction->objectId == nId)
        {
            pAction->cancelled = 1;
        }
    }
}

void ActionRunner::CancelGroupTree(u64 nGroupKey)
{
    if (ActionGroup* pGroup = FindGroup(nGroupKey))
    {
        CancelGroup(pGroup);
    }
}

// Reaches down to the children and forward to later stages, never back: cancelling the second of
// three stages also cancels the third but leaves the first running. The groups themselves stay
// until their marked actions have been dropped by a walk.
void ActionRunner::CancelGroup(ActionGroup* pGroup)
{
    for (ActionGroup* pChild = pGroup->firstChild; pChild != nullptr; pChild = pChild->nextSibling)
    {
        CancelGroup(pChild);
    }
    if (pGroup->next != nullptr)
    {
        CancelGroup(pGroup->next);
    }
    for (Action* pAction = m_pFirstAction; pAction != nullptr; pAction = pAction->next)
    {
        if (pAction->group == pGroup)
        {
            pAction->cancelled = 1;
        }
    }
}

// Held actions are counted as well, and the whole list is walked on each call.
u32 ActionRunner::GetActionCount() const
{
    u32 nCount = 0;
    for (const Action* pAction = m_pFirstAction; pAction != nullptr; pAction = pAction->next)
    {
        nCount += pAction->cancelled == 0 ? 1 : 0;
    }
    return nCount;
}

void ActionRunner::RunActions(u32 nNow)
{
    if (!m_pActionPool || m_bWalking)
    {
        return;
    }
    const WalkScope walk(m_bWalking);
    const u32 nGeneration = m_nGeneration;
    // Actions added while the walk runs take their first step at the next one.
    const Action* pStop = m_pLastAction;
    Action* pPrevious = nullptr;
    Action* pAction = m_pFirstAction;
    while (pAction != nullptr)
    {
        // Compared now because the record may be freed before the end of this round.
        const bool bLast = pAction == pStop;
        bool bFinished = false;
        Completion completion = Completion::Deliver;
        // Tested before the cancel mark, so a cancelled action that is held stays in the list, and
        // in its group's count, until the predecessor has finished.
        if (pAction->held != 0)
        {
            // Waits for its group's predecessor.
        }
        else if (pAction->cancelled != 0)
        {
            bFinished = true;
            completion = Completion::Drop;
        }
        else if (pAction->startTime == 0 || nNow - pAction->lastStepTime >= pAction->interval)
        {
            if (pAction->startTime == 0)
            {
                pAction->startTime = nNow;
            }
            pAction->lastStepTime = nNow;
            // A record without a step function finishes at its first turn and still delivers its
            // completion.
            const i32 nDone = pAction->step != nullptr
                                  ? pAction->step(pAction->object, pAction->params, m_module.GetCore(),
                                                  nNow - pAction->startTime)
                                  : 1;
            // The step closed the runner, so pAction and the list no longer exist.
            if (nGeneration != m_nGeneration)
            {
                return;
            }
            // A step that removed its own object cancelled itself.
            bFinished = nDone != 0 || pAction->cancelled != 0;
            completion = pAction->cancelled != 0 ? Completion::Drop : Completion::Deliver;
        }
        if (bFinished)
        {
            Unlink(pPrevious, pAction);
            if (!FinishAction(pAction, completion))
            {
                return;
            }
        }
        else
        {
            pPrevious = pAction;
        }
        if (bLast)
        {
            break;
        }
        // Taken from the previous record, because pAction may already be freed. pPrevious itself
        // stays valid: handlers can append or mark records, but only this walk removes them.
        pAction = pPrevious != nullptr ? pPrevious->next : m_pFirstAction;
    }
    // Done after the loop so that no action of a released stage is stepped in this walk; they all
    // become due at the next one.
    if (m_bReleasePending)
    {
        ReleaseHeldActions();
    }
}

void ActionRunner::Unlink(Action* pPrevious, Action* pAction)
{
    if (pPrevious != nullptr)
    {
        pPrevious->next = pAction->next;
    }
    else
    {
        m_pFirstAction = pAction->next;
    }
    // Without this, the next AddAction would append to a freed record.
    if (m_pLastAction == pAction)
    {
        m_pLastAction = pPrevious;
    }
    pAction->next = nullptr;
}

bool ActionRunner::FinishAction(Action* pAction, Completion completion)
{
    // Copied out before the record is freed, since a completion handler may add an action that
    // reuses the block.
    const EngineEvent event = pAction->completion;
    ActionGroup* pGroup = pAction->group;
    m_pActionPool->Free(pAction);
    const u32 nGeneration = m_nGeneration;
    if (completion == Completion::Deliver && event.nCode != 0)
    {
        m_module.DeliverOrDrop(event);
    }
    else
    {
        m_module.FreeEventBlock(event.p1);
    }
    if (nGeneration != m_nGeneration)
    {
        return false;
    }
    // The group is left only after the handler has run. Until then this action keeps the count
    // above 0, so an EndGroup or NextGroup inside the handler cannot free the group pGroup points
    // to.
    if (pGroup != nullptr)
    {
        LeaveGroup(pGroup);
    }
    return true;
}

// Works with FinishGroup up the tree: when the last action of a closed inner group ends, and that
// group was the last member of a closed outer one, both finish in this one call.
void ActionRunner::LeaveGroup(ActionGroup* pGroup)
{
    if (pGroup->pending > 0)
    {
        --pGroup->pending;
    }
    // The group being built finishes only once it is closed, however quick its members are.
    if (pGroup->pending == 0 && pGroup != m_pCurrentGroup)
    {
        FinishGroup(pGroup);
    }
}

void ActionRunner::FinishGroup(ActionGroup* pGroup)
{
    // Both links are read first because FreeGroup returns the block to the pool.
    ActionGroup* pNext = pGroup->next;
    ActionGroup* pParent = pGroup->parent;
    if (pNext != nullptr)
    {
        pNext->previous = nullptr;
        m_bReleasePending = true;
    }
    // The successor takes the finished group's place among its parent's children, so the
    // chain stays counted there once and a cancel of the parent still reaches it.
    if (pParent != nullptr)
    {
        UnlinkChild(pParent, pGroup, pNext);
    }
    FreeGroup(pGroup);
    // Only the last stage of a chain takes the chain's single count off the parent.
    if (pNext == nullptr && pParent != nullptr)
    {
        LeaveGroup(pParent);
    }
}

// Walks the links rather than the groups, so the first child needs no special case. A replacement
// also inherits the child's next sibling, which keeps the other children reachable.
void ActionRunner::UnlinkChild(ActionGroup* pParent, const ActionGroup* pChild, ActionGroup* pReplacement)
{
    for (ActionGroup** ppLink = &pParent->firstChild; *ppLink != nullptr; ppLink = &(*ppLink)->nextSibling)
    {
        if (*ppLink != pChild)
        {
            continue;
        }
        if (pReplacement != nullptr)
        {
            pReplacement->nextSibling = pChild->nextSibling;
            *ppLink = pReplacement;
        }
        else
        {
            *ppLink = pChild->nextSibling;
        }
        return;
    }
}

void ActionRunner::FreeGroup(ActionGroup* pGroup)
{
    if (pGroup->aliased != 0)
    {
        // An aliased group is stored under several keys, and one left behind would point to a
        // freed block. The full scan is needed only here.
        std::erase_if(m_groupsByKey, [pGroup](const auto& entry) { return entry.second == pGroup; });
    }
    else
    {
        m_groupsByKey.erase(pGroup->key);
    }
    m_pGroupPool->Free(pGroup);
}

void ActionRunner::ReleaseHeldActions()
{
    m_bReleasePending = false;
    for (Action* pAction = m_pFirstAction; pAction != nullptr; pAction = pAction->next)
    {
        // Checked again for each action, because a released group may still wait for the
        // predecessor of a group around it.
        if (pAction->held != 0 && IsRunnable(pAction->group))
        {
            pAction->held = 0;
        }
    }
}

} // namespace engine
