#pragma once

#include "host/Types.h"

#include <type_traits>

namespace engine
{

class MemoryPool;

// The snapshot of mouse and keys that the input module attaches to bound events (p2).
struct InputState
{
    i32 mouseX = 0; // view coordinates
    i32 mouseY = 0;
    i32 dx = 0; // last mouse movement
    i32 dy = 0;
    u32 flags = 0;
    u32 hoverId = 0;
    u32 focusId = 0;
    u32 keyFlags = 0;
    u32 keyDown = 0;
    u32 keyUp = 0;
    u32 repeatCount = 0;
    u8 chars[4] = {};
    MemoryPool* pool = nullptr; // the pool the record came from
};
static_assert(std::is_trivially_copyable_v<InputState>);

} // namespace engine
