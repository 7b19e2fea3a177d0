#pragma once

#include "host/MessageIds.h"
#include "host/Types.h"

#include <cstdint>
#include <functional>

// Messages between windows and threads: each thread that uses them has one queue, which ends
// with the thread; a handle names a window (or any receiver) and belongs to the thread that
// made it, and goes with that thread.
namespace host
{

using MessageHandle = u32; // 0 = none

// Key-state bits of mouse messages (wParam).
constexpr u32 MK_LBUTTON = 0x0001;
constexpr u32 MK_RBUTTON = 0x0002;
constexpr u32 MK_SHIFT = 0x0004;
constexpr u32 MK_CONTROL = 0x0008;
constexpr u32 MK_MBUTTON = 0x0010;

// WM_SIZE kinds.
constexpr u32 SIZE_RESTORED = 0;
constexpr u32 SIZE_MINIMIZED = 1;
constexpr u32 SIZE_MAXIMIZED = 2;

// The wheel step of one notch.
constexpr i32 WHEEL_DELTA = 120;

// A point packed into lParam as two signed 16-bit halves, x low.
[[nodiscard]] constexpr std::intptr_t MakePointParam(i32 x, i32 y)
{
    return static_cast<std::intptr_t>((static_cast<u32>(x) & 0xFFFF) |
                                      ((static_cast<u32>(y) & 0xFFFF) << 16));
}
[[nodiscard]] constexpr i32 PointParamX(std::intptr_t l)
{
    return static_cast<i16>(static_cast<u32>(l) & 0xFFFF);
}
[[nodiscard]] constexpr i32 PointParamY(std::intptr_t l)
{
    return static_cast<i16>((static_cast<u32>(l) >> 16) & 0xFFFF);
}

// What WM_COPYDATA carries in lParam (wParam is the sender's handle): a kind and a block of
// bytes that lives only while the message is handled.
struct CopyDataRecord
{
    u32 kind = 0;
    u32 size = 0;
    const u8* data = nullptr;
};

struct Message
{
    MessageHandle target = 0;
    u32 message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

// Frees what a posted message's parameters point at when the message is dropped before a
// receiver took it (its receiver was destroyed or its thread ended). A message that a receiver
// handles, or that a thread takes with GetThreadMessage, is the receiver's to free.
using MessageRelease = void (*)(const Message& message);

// A receiver's procedure: the answer of a sent message.
using MessageHandler = std::function<std::intptr_t(u32 message, std::uintptr_t wParam, std::intptr_t lParam)>;
// A timer's own procedure, called instead of posting WM_TIMER: (handle, timer id).
using TimerProc = void (*)(MessageHandle, u32);

// A new receiver on the calling thread's queue.
[[nodiscard]] MessageHandle CreateMessageHandle(MessageHandler handler);
// Forgets the receiver and its timers; its queued messages are dropped and released.
void DestroyMessageHandle(MessageHandle handle);
[[nodiscard]] bool IsMessageHandle(MessageHandle handle);
// True when the handle belongs to the calling thread.
[[nodiscard]] bool IsOwnHandle(MessageHandle handle);

// The handle of the calling thread's own queue, for thread messages (no receiver procedure):
// a thread reads them with GetThreadMessage.
[[nodiscard]] MessageHandle GetCurrentThreadHandle();
// Takes the next message of the calling thread's own queue, waiting up to nWaitMs.
[[nodiscard]] bool GetThreadMessage(Message& out, u32 nWaitMs);

// Queues the message on the handle's thread, with the release of its blocks; false when the
// handle is unknown or its thread has ended, and the blocks then stay the caller's.
bool PostMessage(MessageHandle handle, u32 message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0,
                 MessageRelease release = nullptr);
// Calls the receiver at once on its own thread and answers its result (0 for unknown
// handles); from another thread the caller waits until the owner has handled it.
std::intptr_t SendMessage(MessageHandle handle, u32 message, std::uintptr_t wParam = 0,
                          std::intptr_t lParam = 0);
// As SendMessage, but gives up after nTimeoutMs; false on time-out or an unknown handle. A
// sender waiting for another thread does its blocked-wait work meanwhile.
[[nodiscard]] bool SendMessageTimeout(MessageHandle handle, u32 message, std::uintptr_t wParam,
                                      std::intptr_t lParam, u32 nTimeoutMs, std::intptr_t* pResult);

// Starts or restarts the timer id of the handle: every nElapseMs the owner's loop posts
// WM_TIMER (wParam = id) or, with a procedure, calls it. Answers the id (0 on failure).
u32 SetTimer(MessageHandle handle, u32 nId, u32 nElapseMs, TimerProc proc = nullptr);
bool KillTimer(MessageHandle handle, u32 nId);

// The UI thread's source of window-system events: PumpMessages calls it each round on the
// thread that set it, and only there.
using EventSource = std::function<void()>;
EventSource SetEventSource(EventSource source);
// Other work of the UI loop (a toolkit's own event loop), called each round after the events on
// the thread that set it; answers the work it replaces.
EventSource SetLoopWork(EventSource work);

// One round of the calling thread's loop: window-system events, due timers, every queued
// message. Answers false once WM_QUIT was posted to the thread.
bool PumpMessages();
// Pumps until WM_QUIT, sleeping at most nIdleMs between rounds; answers the quit code.
int RunMessageLoop(u32 nIdleMs = 1);
void PostQuitMessage(int nCode);

} // namespace host
