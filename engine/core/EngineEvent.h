#pragma once

#include "engine/core/EventBlocks.h"
#include "host/Types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine
{

struct InputState;

// An event for an engine object. p1 and p2 are wide enough to carry a pointer whole. What a
// pointer in them gives the receiver is said by the accessor it is read with: a Borrow is lent
// for the delivery (the sender keeps it and it may die right after, so the receiver copies what
// it keeps); a Take hands it over (the receiver owns it from then on and nobody else frees it).
struct EngineEvent
{
    u32 nTarget = 0; // object id
    u32 nCode = 0;
    std::uintptr_t p1 = 0;
    std::uintptr_t p2 = 0;

    // Null when the event carries nothing there.
    template <class T>
    [[nodiscard]] const T* BorrowP1() const
    {
        return reinterpret_cast<const T*>(p1);
    }
    template <class T>
    [[nodiscard]] const T* BorrowP2() const
    {
        return reinterpret_cast<const T*>(p2);
    }
    // p1 lent for the receiver to change in place: the sender reads it back after the call.
    template <class T>
    [[nodiscard]] T* BorrowWritableP1() const
    {
        return reinterpret_cast<T*>(p1);
    }
    // p1 as a NUL-terminated text.
    [[nodiscard]] const char* BorrowText() const { return BorrowP1<char>(); }
    // p1 as a record of p2 bytes; empty without p1.
    [[nodiscard]] std::span<const u8> BorrowRecord() const;
    // p2 as the input state the input module attaches to a bound event.
    [[nodiscard]] const InputState* BorrowInput() const { return BorrowP2<InputState>(); }

    // p1 as a text made by MakeHeapText (or another new char[]).
    [[nodiscard]] std::unique_ptr<char[]> TakeHeapTextP1() const;
    // p1 as one of the blocks (ObjectModule::NewEventBlock); null where it is none of them
    // (absent, taken already, a pointer lent instead) or there are no blocks, and then nothing
    // is freed.
    [[nodiscard]] std::unique_ptr<u8[]> TakeBlockP1(EventBlocks* pBlocks) const;
};

// The text a taken block holds (NUL-terminated by its sender), or null.
[[nodiscard]] const char* BlockText(const std::unique_ptr<u8[]>& pBlock);

// An event for a module (target 0 is the core itself).
struct ModuleEvent
{
    u32 nTarget = 0; // module id
    u32 nCode = 0;
    std::uintptr_t p1 = 0;
    std::uintptr_t p2 = 0;
};

// A pointer as an event's p1 or p2; the accessor the receiver reads it with says who owns it.
[[nodiscard]] inline std::uintptr_t PayloadOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

[[nodiscard]] constexpr EngineEvent MakeEngineEvent(u32 nTarget, u32 nCode, std::uintptr_t p1 = 0,
                                                    std::uintptr_t p2 = 0)
{
    return {nTarget, nCode, p1, p2};
}

// A posted event's heap block belongs to its receiver; when the event is dropped instead
// (no receiver, queue overflow, module or core gone) this frees the block.
using EventRelease = void (*)(const ModuleEvent& event);

// A text on the heap for an event's p1, owned by whoever receives the event: taken with
// EngineEvent::TakeHeapTextP1 or freed with FreeHeapText. ReleaseHeapTextP1 is the matching
// EventRelease.
[[nodiscard]] std::uintptr_t MakeHeapText(std::string_view text);
void FreeHeapText(std::uintptr_t pText);
void ReleaseHeapTextP1(const ModuleEvent& event);

} // namespace engine
