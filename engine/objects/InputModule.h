/*
 * Declares the module that receives mouse and key input through one virtual handler per message
 * kind and keeps what it learns in a single InputState. It remembers the listener and the modal
 * object by id rather than by pointer, and passes events on through the private send helpers.
 * Timing values are in milliseconds, with constants supplying the starting hover delay and
 * double-click time. Other code reads the results through the const getters near the end of the
 * public part.
 */
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/EngineModule.h"
#include "engine/core/InputState.h"
#include "engine/core/Rect.h"
#include "host/Types.h"
#include "host/media/Cursor.h"

#include <memory>
#include <string_view>

namespace engine
{

class MemoryPool;
class ObjectModule;

// Input-state flag bits.
constexpr u32 INPUT_LBUTTON = 0x10;
// Each flag is a bit of its own, so several can be combined in one word: INPUT_LBUTTON with
// INPUT_KEY_HELD gives 0x100010.
constexpr u32 INPUT_RBUTTON = 0x20;
constexpr u32 INPUT_HOVER_FIRED = 0x10000;
constexpr u32 INPUT_MBUTTON = 0x80000;
constexpr u32 INPUT_KEY_HELD = 0x100000;

// Turns the engine window's mouse and keyboard messages into the events bound on the
// object under the mouse, the focus object and the global listener.
class InputModule : public EngineModule
{
public:
    static constexpr u32 EVENT_QUEUE_LIMIT = 1024;
    static constexpr u32 TICK_INTERVAL_MS = 100;
    static constexpr u32 POOL_CHUNK_BLOCKS = 64;
    static constexpr u32 DEFAULT_HOVER_DELAY_MS = 500;
    static constexpr u32 DOUBLE_CLICK_MS = 500;
    // The object that decides the cursor when it exists; widgets send it their cursor requests.
    static constexpr const char* CURSOR_OBJECT_NAME = "object_cursor";

    InputModule();
    // Defined out of line because MemoryPool is only forward-declared here, and unique_ptr needs
    // the complete type where it deletes its pool.
    ~InputModule() override;

    int Load() override;
    int Unload() override;
    int Update() override;
    [[nodiscard]] u32 GetModuleID() const override;
    [[nodiscard]] const char* GetModuleName() const override { return "InputModule"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2) override;
    [[nodiscard]] u32 GetEventQueueLimit() const override { return EVENT_QUEUE_LIMIT; }

    virtual void OnMouseMove(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnMouseWheel(i32 x, i32 y, i32 nDelta, u32 nKeyFlags);
    virtual void OnLButtonDown(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnLButtonUp(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnLButtonDblClk(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnRButtonDown(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnRButtonUp(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnMButtonDown(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnMButtonUp(i32 x, i32 y, u32 nKeyFlags);
    virtual void OnKeyDown(u32 nKey, u32 nRepeat, u32 nFlags);
    virtual void OnKeyUp(u32 nKey, u32 nRepeat, u32 nFlags);
    virtual void OnChar(u32 nByte, u32 nRepeat, u32 nFlags);
    virtual void OnKillFocus();
    [[nodiscard]] virtual bool HitTest(i32 x, i32 y, u32 nId);
    [[nodiscard]] virtual bool IsInsideModal(u32 nId);
    virtual void UpdateHover(i32 x, i32 y);
    virtual void UpdateMousePosition(Point point);
    virtual void FreeInputRecord(EngineEvent* pCopy);
    virtual void RefreshMouse();
    virtual void Ignore(std::uintptr_t /*unused*/) {}
    virtual void ClearHover();
    virtual void OnSetCursor();
    // Only stores the new delay; DEFAULT_HOVER_DELAY_MS applies until it is called.
    virtual void SetHoverDelay(u32 nMilliseconds) { m_nHoverDelay = nMilliseconds; }
    // Sets the id that GetModalId returns. Nothing checks here that such an object exists.
    virtual void SetBoundObject(u32 nId) { m_nModalId = nId; }
    virtual u32 SetListenerObject(u32 nId);
    virtual u32 SetFocusObject(u32 nId);
    virtual void SetCursorHandle(host::CursorHandle cursor);
    virtual void SetCursorVisible(bool bShow);
    virtual void AddListenerBinding(u32 nTrigger, const EngineEvent& event);
    virtual void RemoveListenerBindings(u32 nTrigger);
    virtual int SendInputEvent(u32 nCode, u32 nId);

    // Copies the whole state, so the caller's copy does not follow later input and has to be
    // fetched again.
    void GetInputState(InputState& out) const { out = m_state; }
    [[nodiscard]] u32 GetListenerId() const { return m_nListenerId; }
    [[nodiscard]] u32 GetModalId() const { return m_nModalId; }
    [[nodiscard]] bool IsInputEnabled() const { return m_bInputEnabled; }
    [[nodiscard]] host::CursorHandle GetCursorHandle() const { return m_cursor; }

private:
    [[nodiscard]] ObjectModule* GetObjectModule() const;
    // Sends to the listener and then to the given object.
    void SendToBoth(u32 nCode, u32 nId);
    void SendToListenerWithFallback(u32 nCode, u32 nFallback, u32 nId);
    void UpdateHoverTimer(u32 nNow);
    void RecheckHoverObject();
    void RecheckUnderMouse(ObjectModule& objects);
    void TrackWindowEnterLeave();
    static void ShowCursorUntilShown();

    u8 m_nPendingLead = 0;
    std::unique_ptr<MemoryPool> m_pRecordPool;
    std::unique_ptr<MemoryPool> m_pEventPool;
    InputState m_state;
    // Held as an id because an object can be removed at any time: looking up a stale id in the
    // object module gives null, where a kept pointer would dangle. 0 stands for no object, as in
    // ObjectModule::FindIdOf.
    u32 m_nListenerId = 0;
    u32 m_nHoverDelay = DEFAULT_HOVER_DELAY_MS;
    u32 m_nRestTime = 0;
    u32 m_nLastPressTime = 0;
    i32 m_nLastPressX = 0;
    i32 m_nLastPressY = 0;
    // A member rather than a direct use of DOUBLE_CLICK_MS, so the constant is only its starting
    // value.
    u32 m_nDoubleClickTime = DOUBLE_CLICK_MS;
    u32 m_nPreviousUpdate = 0;
    host::CursorHandle m_cursor = nullptr;
    bool m_bCursorShown = true;
    bool m_bMouseInside = false;
    bool m_bFirstPressSeen = false;
    bool m_bInputEnabled = true;
    u32 m_nModalId = 0;
};

} // namespace engine
