#pragma once

#include "host/Types.h"

#include <cstdint>
#include <string_view>

namespace engine
{

// An event for an engine object. p1 and p2 are wide enough to carry a pointer whole.
struct EngineEvent
{
    u32 nTarget = 0; // object id
    u32 nCode = 0;
    std::uintptr_t p1 = 0;
    std::uintptr_t p2 = 0;
};

// An event for a module (target 0 is the core itself).
struct ModuleEvent
{
    u32 nTarget = 0; // module id
    u32 nCode = 0;
    std::uintptr_t p1 = 0;
    std::uintptr_t p2 = 0;
};

[[nodiscard]] constexpr EngineEvent MakeEngineEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0,
                                                    std::uintptr_t p2 = 0)
{
    return {nTarget, nCode, p1, p2};
}

// A posted event's heap block belongs to its receiver; when the event is dropped instead
// (no receiver, queue overflow, module or core gone) this frees the block.
using EventRelease = void (*)(const ModuleEvent& event);

// A text on the heap for an event's p1, owned by whoever receives the event; free it with
// FreeHeapText. ReleaseHeapTextP1 is the matching EventRelease.
[[nodiscard]] std::uintptr_t MakeHeapText(std::string_view text);
void FreeHeapText(std::uintptr_t pText);
void ReleaseHeapTextP1(const ModuleEvent& event);

} // namespace engine
