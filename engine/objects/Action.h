#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Forward.h"
#include "host/Types.h"

#include <cstddef>
#include <type_traits>

namespace engine
{

// One step of an action: (object, parameter block, core, ms since the first step). A non-zero
// answer means the action has finished.
using ActionStep = i32 (*)(EngineNode* pObject, void* pParams, GameCore* pCore, u32 nElapsed);

// The bytes an action kind keeps its state in; every kind's parameters must fit.
constexpr std::size_t ACTION_PARAMS_SIZE = 96;

// One running tween action, a block of the object module's action pool. The runner owns the
// record from the moment its MC_ADD_ACTION arrives.
struct Action
{
    u64 key = 0;
    ActionGroup* group = nullptr; // the group current when the action was added
    EngineNode* object = nullptr; // null for the kinds without an object
    u32 objectId = 0;             // the object's id when the maker ran, so a gone one is known
    u32 held = 0;                 // 1 while an enclosing group waits for its predecessor
    u32 cancelled = 0;
    u32 startTime = 0; // 0 = not stepped yet
    u32 lastStepTime = 0;
    u32 interval = 0;
    alignas(8) std::byte params[ACTION_PARAMS_SIZE] = {};
    ActionStep step = nullptr;
    EngineEvent completion; // delivered when the step finishes, if its code is not 0
    Action* next = nullptr;
};
static_assert(std::is_trivially_destructible_v<Action> && alignof(Action) <= 8,
              "actions live in pool blocks that are freed without a destructor");

// A set of actions that run side by side; a group chained with NextGroup starts only when the
// one before it has finished completely.
struct ActionGroup
{
    u64 key = 0;
    ActionGroup* parent = nullptr;
    ActionGroup* previous = nullptr; // must finish before this one may start
    ActionGroup* next = nullptr;     // starts when this one finishes
    ActionGroup* firstChild = nullptr;
    ActionGroup* nextSibling = nullptr;
    u32 pending = 0; // members (actions and child groups) that have not finished
    u32 aliased = 0; // 1 when a NextGroup key that replaced nothing names it too
};
static_assert(std::is_trivially_destructible_v<ActionGroup> && alignof(ActionGroup) <= 8);

template <class P>
constexpr bool FITS_ACTION_PARAMS = sizeof(P) <= ACTION_PARAMS_SIZE &&
                                    alignof(P) <= 8 && std::is_trivially_copyable_v<P>;

// The parameter block of an action as the kind P that its maker stored there.
template <class P>
[[nodiscard]] P& ActionParams(void* pParams)
{
    static_assert(FITS_ACTION_PARAMS<P>, "an action kind's parameters must fit the record's block");
    return *static_cast<P*>(pParams);
}

} // namespace engine
