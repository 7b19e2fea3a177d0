/*
 * Turns mouse, key and character input into engine events for a listener object and for the object
 * under the mouse or with the focus. The handlers keep position, buttons, hover and focus in
 * m_state, and SendInputEvent posts pool copies of bindings, with a copy of that state where a
 * binding has no p2 of its own. MC_INPUT_FREE_RECORD brings the copies back, so the pools made by
 * Load must exist while events are sent. Update catches what no handler reports: a resting mouse,
 * objects that change under it and the cursor crossing the window's edge.
 */
#include "engine/objects/InputModule.h"

#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/core/MemoryPool.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ObjectModule.h"
#include "host/media/HostWindow.h"

namespace engine
{

namespace
{

// Both ends of the range belong to it. Codes outside it skip the bindings in SendInputEvent.
[[nodiscard]] bool IsInputCode(u32 nCode)
{
    return nCode >= EV_INPUT_FIRST && nCode <= EV_INPUT_LAST;
}

// Accepts null, so the result of a failed lookup can be passed straight in.
[[nodiscard]] bool IsPresent(const EngineNode* pNode)
{
    return pNode != nullptr && pNode->IsShown() && pNode->IsVisible();
}

} // namespace

InputModule::InputModule() : m_cursor(host::LoadSystemCursor(host::SystemCursor::Arrow)) {}

InputModule::~InputModule() = default;

u32 InputModule::GetModuleID() const
{
    return MODULE_ID_INPUT;
}

int InputModule::Load()
{
    m_pRecordPool = std::make_unique<MemoryPool>(static_cast<u32>(sizeof(InputState)), POOL_CHUNK_BLOCKS);
    m_pEventPool = std::make_unique<MemoryPool>(static_cast<u32>(sizeof(EngineEvent)), POOL_CHUNK_BLOCKS);
    // State copies carry this pointer along, as the whole struct is copied.
    m_state.pool = m_pRecordPool.get();
    SetTickInterval(TICK_INTERVAL_MS);
    return 1;
}

int InputModule::Unload()
{
    if (m_pRecordPool)
        m_pRecordPool->Reset();
    if (m_pEventPool)
        m_pEventPool->Reset();
    m_pRecordPool.reset();
    m_pEventPool.reset();
    // m_state outlives the pool, so the pointer must not stay behind.
    m_state.pool = nullptr;
    return 1;
}

// Unknown codes are ignored and answered with 1 like the others. Disabling stops the mouse and key
// handlers before they touch m_state, while Update goes on running.
int InputModule::OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t /*p2*/)
{
    switch (nCode)
    {
    case MC_INPUT_FREE_RECORD:
        FreeInputRecord(reinterpret_cast<EngineEvent*>(p1));
        break;
    case MC_INPUT_ENABLE:
        m_bInputEnabled = true;
        break;
    case MC_INPUT_DISABLE:
        m_bInputEnabled = false;
        break;
    default:
        break;
    }
    return 1;
}

ObjectModule* InputModule::GetObjectModule() const
{
    // Unchecked cast: whatever is registered under this id has to be an ObjectModule.
    return static_cast<ObjectModule*>(FindModule(MODULE_ID_OBJECT));
}

// Answers 1 when the object exists and either the code is no input code or a binding for it was
// found; otherwise 0, which SendToListenerWithFallback uses. A failed allocation drops that event
// without changing the answer.
int InputModule::SendInputEvent(u32 nCode, u32 nId)
{
    ObjectModule* pObjects = GetObjectModule();
    if (nId == 0 || pObjects == nullptr || !m_pEventPool)
        return 0;
    EngineNode* pNode = pObjects->FindObjectById(nId);
    if (pNode == nullptr)
        return 0;
    const auto post = [this](const EngineEvent& event, bool bWithState)
    {
        void* pBlock = m_pEventPool->Alloc(static_cast<u32>(sizeof(EngineEvent)));
        if (pBlock == nullptr)
            return;
        auto* pCopy = new (pBlock) EngineEvent(event);
        if (bWithState)
        {
            // When no state block is left the event is still posted, with p2 as the binding had
            // it.
            void* pState = m_pRecordPool->Alloc(static_cast<u32>(sizeof(InputState)));
            if (pState != nullptr)
                pCopy->p2 = reinterpret_cast<std::uintptr_t>(new (pState) InputState(m_state));
        }
        PostEvent(MODULE_ID_OBJECT, MC_SEND_EVENT_TO_INPUT, reinterpret_cast<std::uintptr_t>(pCopy), 0);
    };
    if (!IsInputCode(nCode))
    {
        // Codes outside the input range go straight to the object, with no binding needed and no
        // state attached.
        post(MakeEngineEvent(nId, nCode), false);
        return 1;
    }
    u32 nIndex = 0;
    const EngineEvent* pBinding = pNode->FindNextEventBinding(nCode, nIndex);
    if (pBinding == nullptr)
        return 0;
    // FindNextEventBinding continues from nIndex, so an object with three bindings for the code
    // gets three events. A p2 other than 0 is the binding's own value and must not be replaced by
    // a state.
    for (; pBinding != nullptr; pBinding = pNode->FindNextEventBinding(nCode, nIndex))
        post(*pBinding, pBinding->p2 == 0);
    return 1;
}

void InputModule::FreeInputRecord(EngineEvent* pCopy)
{
    // Blocks that come back after Unload are ignored, since their pools are gone.
    if (pCopy == nullptr || !m_pEventPool)
        return;
    // The pool ignores a p2 that is none of its blocks: a value the binding carried itself.
    m_pRecordPool->Free(reinterpret_cast<void*>(pCopy->p2));
    // The event goes last because p2 is read from it.
    m_pEventPool->Free(pCopy);
}

void InputModule::SendToBoth(u32 nCode, u32 nId)
{
    SendInputEvent(nCode, m_nListenerId);
    SendInputEvent(nCode, nId);
}

void InputModule::SendToListenerWithFallback(u32 nCode, u32 nFallback, u32 nId)
{
    // An object with no binding for the double click gets the plain press instead, so quick
    // clicking does not lose every second press.
    if (SendInputEvent(nCode, nId) == 0)
        SendInputEvent(nFallback, nId);
}

bool InputModule::HitTest(i32 x, i32 y, u32 nId)
{
    ObjectModule* pObjects = GetObjectModule();
    if (nId == 0 || pObjects == nullptr)
        return false;
    EngineNode* pNode = pObjects->FindObjectById(nId);
    return pNode != nullptr && pNode->HitTest(x, y) > 0;
}

bool InputModule::IsInsideModal(u32 nId)
{
    if (m_nModalId == 0)
        return true;
    ObjectModule* pObjects = GetObjectModule();
    EngineNode* pModal = pObjects != nullptr ? pObjects->FindObjectById(m_nModalId) : nullptr;
    // A modal object admits itself and what it contains as far as Contains says so. One that is
    // missing, hidden or invisible confines nothing: the binding is dropped and any id accepted.
    if (IsPresent(pModal))
        return pModal->Contains(nId);
    SetBoundObject(0);
    return true;
}

void InputModule::UpdateMousePosition(Point point)
{
    if (ObjectModule* pObjects = GetObjectModule())
    {
        const Rect& screen = pObjects->GetScreenRect();
        point.x -= screen.left;
        point.y -= screen.top;
    }
    m_nRestTime = 0;
    // The differences need the old position, so they come before it is overwritten. Moving from 40
    // to 47 gives dx = 7; a second report of the same point gives 0, and a hover that has fired
    // then goes on.
    m_state.dx = point.x - m_state.mouseX;
    m_state.dy = point.y - m_state.mouseY;
    m_state.mouseX = point.x;
    m_state.mouseY = point.y;
    if ((m_state.dx != 0 || m_state.dy != 0) && (m_state.flags & INPUT_HOVER_FIRED) != 0)
    {
        SendToBoth(EV_MOUSE_HOVER_END, m_state.hoverId);
        m_state.flags &= ~INPUT_HOVER_FIRED;
    }
}

void InputModule::OnMouseMove(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    const bool bMoved = m_state.dx != 0 || m_state.dy != 0;
    // With a button held the function returns before UpdateHover. hoverId thus stays on the
    // pressed object, which receives the drag even when the mouse is no longer over it.
    if ((m_state.flags & INPUT_LBUTTON) != 0)
    {
        if (bMoved)
            SendToBoth(EV_LBUTTON_DRAG, m_state.hoverId);
        return;
    }
    if ((m_state.flags & INPUT_RBUTTON) != 0)
    {
        if (bMoved)
            SendToBoth(EV_RBUTTON_DRAG, m_state.hoverId);
        return;
    }
    // The listener gets its move here; the object under the mouse gets its own from UpdateHover.
    SendInputEvent(EV_MOUSE_MOVE, m_nListenerId);
    UpdateHover(m_state.mouseX, m_state.mouseY);
}

void InputModule::UpdateHover(i32 x, i32 y)
{
    ObjectModule* pObjects = GetObjectModule();
    EngineNode* pNode = pObjects != nullptr ? pObjects->ObjectAtPoint(x, y) : nullptr;
    if (pNode == nullptr)
    {
        if (m_state.hoverId != 0)
        {
            SendInputEvent(EV_MOUSE_LEAVE, m_state.hoverId);
            m_state.hoverId = 0;
        }
        return;
    }
    if (pNode->GetId() == m_state.hoverId)
    {
        SendInputEvent(EV_MOUSE_MOVE, m_state.hoverId);
        return;
    }
    // The pressed object keeps the mouse until the button is free.
    if ((m_state.flags & (INPUT_LBUTTON | INPUT_RBUTTON)) != 0)
        return;
    // Reaching another object ends the click series, so a press there cannot complete a double
    // click begun elsewhere.
    m_nLastPressTime = 0;
    SendInputEvent(EV_MOUSE_LEAVE, m_state.hoverId);
    if (!IsInsideModal(pNode->GetId()))
        return;
    // hoverId changes before the enter event, so the state copied into it already names the new
    // object.
    m_state.hoverId = pNode->GetId();
    SendInputEvent(EV_MOUSE_ENTER, m_state.hoverId);
    SendInputEvent(EV_MOUSE_MOVE, m_state.hoverId);
}

void InputModule::OnLButtonDown(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    // Stands before the enabled test, so the first press is announced even while input is
    // disabled. OnKillFocus arms it again.
    if (!m_bFirstPressSeen)
    {
        SendToBoth(EV_FIRST_LBUTTON_DOWN, m_state.hoverId);
        m_bFirstPressSeen = true;
    }
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    // Flags change before the events are sent, because the state copies are taken at the moment of
    // sending.
    m_state.flags = (m_state.flags | INPUT_LBUTTON) & ~INPUT_HOVER_FIRED;
    const u32 nNow = GetLastTickTime();
    // A second press counts only at exactly the same position and strictly within the double-click
    // time.
    const bool bDouble = m_nLastPressTime != 0 && nNow - m_nLastPressTime < m_nDoubleClickTime &&
                         m_nLastPressX == m_state.mouseX && m_nLastPressY == m_state.mouseY;
    if (bDouble)
    {
        // Forgetting the press makes a third quick one start a new series and not a second double
        // click.
        m_nLastPressTime = 0;
        SendToListenerWithFallback(EV_LBUTTON_DBLCLK, EV_LBUTTON_DOWN, m_nListenerId);
        SendToListenerWithFallback(EV_LBUTTON_DBLCLK, EV_LBUTTON_DOWN, m_state.hoverId);
    }
    else
    {
        // Time 0 means no press, so a press at engine time 0 counts from 1.
        m_nLastPressTime = nNow == 0 ? 1 : nNow;
        m_nLastPressX = m_state.mouseX;
        m_nLastPressY = m_state.mouseY;
        SendToBoth(EV_LBUTTON_DOWN, m_state.hoverId);
    }
    // The press has already been sent when the focus moves. With nothing under the mouse hoverId
    // is 0 and the focus is given up.
    SetFocusObject(m_state.hoverId);
}

void InputModule::OnLButtonUp(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    // Cleared before UpdateHover below, which would keep the old hover object while a button
    // counts as held.
    m_state.flags &= ~(INPUT_LBUTTON | INPUT_HOVER_FIRED);
    SendInputEvent(EV_LBUTTON_UP, m_nListenerId);
    SendInputEvent(EV_BUTTON_RELEASED, m_nListenerId);
    SendInputEvent(EV_LBUTTON_UP, m_state.hoverId);
    // A click needs the release over the object that was pressed; dragging off it gives the
    // button-up event alone.
    if (HitTest(m_state.mouseX, m_state.mouseY, m_state.hoverId))
    {
        SendInputEvent(EV_LBUTTON_CLICK, m_state.hoverId);
        SendInputEvent(EV_BUTTON_RELEASED, m_state.hoverId);
    }
    // Comes last, so the click still goes to the pressed object before the hover moves on.
    UpdateHover(m_state.mouseX, m_state.mouseY);
}

void InputModule::OnLButtonDblClk(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    // The quick second press ends the click series and holds no button: the moves after it are
    // plain moves that the hover object follows, not a drag.
    m_state.flags &= ~(INPUT_LBUTTON | INPUT_HOVER_FIRED);
    SendInputEvent(EV_LBUTTON_DBLCLK, m_nListenerId);
    SendInputEvent(EV_LBUTTON_DOWN, m_nListenerId);
    SendInputEvent(EV_LBUTTON_DBLCLK, m_state.hoverId);
    SendInputEvent(EV_LBUTTON_DOWN, m_state.hoverId);
}

void InputModule::OnRButtonDown(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    m_state.flags = (m_state.flags | INPUT_RBUTTON) & ~INPUT_HOVER_FIRED;
    SendToBoth(EV_RBUTTON_DOWN, m_state.hoverId);
}

void InputModule::OnRButtonUp(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    m_state.flags &= ~(INPUT_RBUTTON | INPUT_HOVER_FIRED);
    SendInputEvent(EV_RBUTTON_UP, m_nListenerId);
    SendInputEvent(EV_BUTTON_RELEASED, m_nListenerId);
    SendInputEvent(EV_RBUTTON_UP, m_state.hoverId);
    if (HitTest(m_state.mouseX, m_state.mouseY, m_state.hoverId))
    {
        SendInputEvent(EV_RBUTTON_CLICK, m_state.hoverId);
        SendInputEvent(EV_BUTTON_RELEASED, m_state.hoverId);
    }
}

void InputModule::OnMButtonDown(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    m_state.flags = (m_state.flags | INPUT_MBUTTON) & ~INPUT_HOVER_FIRED;
    // Press and release send the same code; a receiver tells them apart by INPUT_MBUTTON in the
    // state, set or cleared just before.
    SendToBoth(EV_MBUTTON, m_state.hoverId);
}

void InputModule::OnMButtonUp(i32 x, i32 y, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    m_state.flags &= ~(INPUT_MBUTTON | INPUT_HOVER_FIRED);
    SendToBoth(EV_MBUTTON, m_state.hoverId);
}

void InputModule::OnMouseWheel(i32 x, i32 y, i32 nDelta, u32 /*nKeyFlags*/)
{
    if (!m_bInputEnabled)
        return;
    UpdateMousePosition({x, y});
    // The low 16 bits are read as a signed number: -120 stays -120, and 65416 (0xFF88) also reads
    // as -120. Only the sign picks the event; the amount is not passed on.
    const i16 nSteps = static_cast<i16>(static_cast<u32>(nDelta) & 0xFFFF);
    if (nSteps == 0)
        return;
    // The wheel follows the keyboard focus, not the object under the mouse.
    SendToBoth(nSteps < 0 ? EV_WHEEL_DOWN : EV_WHEEL_UP, m_state.focusId);
}

void InputModule::OnKeyDown(u32 nKey, u32 nRepeat, u32 nFlags)
{
    if (!m_bInputEnabled)
        return;
    m_state.keyFlags = nFlags;
    m_state.flags |= INPUT_KEY_HELD;
    m_state.keyDown = nKey;
    // A key is not left in keyDown and keyUp at the same time; OnKeyUp does the reverse.
    if (m_state.keyUp == nKey)
        m_state.keyUp = 0;
    m_state.repeatCount = nRepeat;
    SendToBoth(EV_KEY_DOWN, m_state.focusId);
}

void InputModule::OnKeyUp(u32 nKey, u32 nRepeat, u32 nFlags)
{
    if (!m_bInputEnabled)
        return;
    m_state.keyFlags = nFlags;
    m_state.flags &= ~INPUT_KEY_HELD;
    m_state.keyUp = nKey;
    if (m_state.keyDown == nKey)
        m_state.keyDown = 0;
    m_state.repeatCount = nRepeat;
    SendToBoth(EV_KEY_UP, m_state.focusId);
}

void InputModule::OnChar(u32 nByte, u32 /*nRepeat*/, u32 /*nFlags*/)
{
    if (!m_bInputEnabled)
        return;
    const u8 nValue = static_cast<u8>(nByte);
    // Characters may arrive as two single bytes. 0xB0 is held back without an event, and a
    // following 0xA1 gives chars B0 A1 00 00 and one EV_CHAR. A lone 65 gives 41 00 00 00 at once.
    // Bytes below 32 are dropped unless they complete a pair.
    if (m_nPendingLead != 0)
    {
        m_state.chars[0] = m_nPendingLead;
        m_state.chars[1] = nValue;
        m_nPendingLead = 0;
    }
    else if (nValue >= 127)
    {
        m_nPendingLead = nValue;
        return;
    }
    else if (nValue < 32)
        return;
    else
    {
        m_state.chars[0] = nValue;
        m_state.chars[1] = 0;
    }
    m_state.chars[2] = 0;
    m_state.chars[3] = 0;
    SendToBoth(EV_CHAR, m_state.focusId);
}

void InputModule::ShowCursorUntilShown()
{
    // The count starts at 0; a few calls bring any hidden count back.
    for (int i = 0; i < 64 && host::ShowCursor(true) < 0; ++i)
    {
    }
}

void InputModule::OnKillFocus()
{
    SendToBoth(EV_INPUT_FOCUS_LOST, m_state.hoverId);
    // Held buttons are released towards the hover object first, while m_state still knows both the
    // buttons and the object.
    if ((m_state.flags & INPUT_LBUTTON) != 0)
        SendInputEvent(EV_LBUTTON_UP, m_state.hoverId);
    if ((m_state.flags & INPUT_RBUTTON) != 0)
        SendInputEvent(EV_RBUTTON_UP, m_state.hoverId);
    SendInputEvent(EV_MOUSE_LEAVE, m_state.hoverId);
    ClearHover();
    // Has to precede the reset: SetFocusObject finds the object to notify through m_state.focusId.
    SetFocusObject(0);
    ShowCursorUntilShown();
    // The reset would lose the pool pointer, which is set only in Load.
    MemoryPool* pPool = m_state.pool;
    m_state = InputState{};
    m_state.pool = pPool;
    m_bFirstPressSeen = false;
}

void InputModule::ClearHover()
{
    SendInputEvent(EV_MOUSE_LEAVE, m_state.hoverId);
    m_state.hoverId = 0;
}

void InputModule::RefreshMouse()
{
    OnMouseMove(m_state.mouseX, m_state.mouseY, 0);
}

void InputModule::OnSetCursor()
{
    if (!m_bCursorShown)
        return;
    ObjectModule* pObjects = GetObjectModule();
    EngineNode* pCursor = pObjects != nullptr ? pObjects->FindObjectByName(CURSOR_OBJECT_NAME) : nullptr;
    // A registered object with this name takes the place of the system cursor. It is called
    // directly, not through the event pool.
    if (pCursor != nullptr)
    {
        pCursor->OnEvent(MakeEngineEvent(pCursor->GetId(), EV_CURSOR_UPDATE));
        return;
    }
    host::SetCursor(m_cursor);
}

void InputModule::SetCursorHandle(host::CursorHandle cursor)
{
    // A new handle also makes a hidden cursor visible. The same handle again leaves the visibility
    // alone.
    if (cursor != m_cursor)
    {
        m_cursor = cursor;
        SetCursorVisible(true);
    }
    OnSetCursor();
}

void InputModule::SetCursorVisible(bool bShow)
{
    if (bShow == m_bCursorShown)
        return;
    m_bCursorShown = bShow;
    if (bShow)
        ShowCursorUntilShown();
    else
    {
        // The display count must fall below 0: from 2 the calls give 1, 0 and -1, and the third
        // ends the loop.
        for (int i = 0; i < 64 && host::ShowCursor(false) >= 0; ++i)
        {
        }
    }
}

u32 InputModule::SetListenerObject(u32 nId)
{
    // The old id is returned so that a caller can put it back later.
    const u32 nOld = m_nListenerId;
    m_nListenerId = nId;
    return nOld;
}

u32 InputModule::SetFocusObject(u32 nId)
{
    ObjectModule* pObjects = GetObjectModule();
    // The focus may land on another object than the one asked for, or on none (0). The comparison
    // below uses that result, so asking again for the same target sends nothing.
    const u32 nNew = pObjects != nullptr ? pObjects->FindFocusable(nId) : 0;
    if (nNew == m_state.focusId)
        return 0;
    const u32 nOld = m_state.focusId;
    if (EngineNode* pOld = pObjects != nullptr ? pObjects->FindObjectById(nOld) : nullptr)
    {
        pOld->RemoveFlags(NODE_FLAG_FOCUSED);
        SendInputEvent(EV_FOCUS_LOST, nOld);
    }
    if (EngineNode* pNew = pObjects != nullptr ? pObjects->FindObjectById(nNew) : nullptr)
    {
        pNew->AddFlags(NODE_FLAG_FOCUSED);
        SendInputEvent(EV_FOCUS_GAINED, nNew);
    }
    // Set after both events, so states copied into them still hold the old focusId.
    m_state.focusId = nNew;
    return nOld;
}

void InputModule::AddListenerBinding(u32 nTrigger, const EngineEvent& event)
{
    ObjectModule* pObjects = GetObjectModule();
    // The binding belongs to the object that listens now; it does not move when SetListenerObject
    // names another.
    if (EngineNode* pListener = pObjects != nullptr ? pObjects->FindObjectById(m_nListenerId) : nullptr)
        pListener->AddEventBinding(nTrigger, event);
}

void InputModule::RemoveListenerBindings(u32 nTrigger)
{
    ObjectModule* pObjects = GetObjectModule();
    if (EngineNode* pListener = pObjects != nullptr ? pObjects->FindObjectById(m_nListenerId) : nullptr)
        pListener->RemoveEventBindings(nTrigger);
}

void InputModule::UpdateHoverTimer(u32 nNow)
{
    // The first update has no predecessor and adds nothing. Later ones add the time passed: a rest
    // of 490 and an update 20 later make 510, which fires a delay of 500. The flag allows one
    // hover per rest.
    if (m_nPreviousUpdate != 0)
        m_nRestTime += nNow - m_nPreviousUpdate;
    if (m_nRestTime >= m_nHoverDelay && (m_state.flags & INPUT_HOVER_FIRED) == 0)
    {
        SendToBoth(EV_MOUSE_HOVER, m_state.hoverId);
        m_state.flags |= INPUT_HOVER_FIRED;
    }
    m_nPreviousUpdate = nNow;
}

void InputModule::RecheckHoverObject()
{
    ObjectModule* pObjects = GetObjectModule();
    if (pObjects == nullptr)
        return;
    // Objects can move or vanish under a still mouse, which no mouse message reports. While the
    // left button is held the pressed object keeps the hover.
    if ((m_state.flags & INPUT_LBUTTON) == 0)
        RecheckUnderMouse(*pObjects);
    // A focus object that went away gives the focus up.
    EngineNode* pFocus = pObjects->FindObjectById(m_state.focusId);
    if (m_state.focusId != 0 && !IsPresent(pFocus))
        SetFocusObject(0);
}

void InputModule::RecheckUnderMouse(ObjectModule& objects)
{
    ObjectModule* pObjects = &objects;
    EngineNode* pNode = pObjects->ObjectAtPoint(m_state.mouseX, m_state.mouseY);
    const bool bUsable = IsPresent(pNode) && pNode->IsInteractive();
    if (m_state.hoverId == 0)
    {
        if (bUsable)
            RefreshMouse();
    }
    else if (!bUsable || pNode->GetId() != m_state.hoverId)
        RefreshMouse();
}

void InputModule::TrackWindowEnterLeave()
{
    const GameCore* pCore = GetCore();
    const auto* pWindow =
        pCore != nullptr ? static_cast<const host::HostWindow*>(pCore->GetWindow()) : nullptr;
    if (pWindow == nullptr)
        return;
    i32 x = 0;
    i32 y = 0;
    host::GetCursorPos(x, y);
    const host::HostRect rect = pWindow->GetWindowRect();
    // Right and bottom edges are outside: in a window from 0 to 800, x = 799 is inside and 800 is
    // not.
    const bool bInside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    if (m_bMouseInside && !bInside)
    {
        SendToBoth(EV_MOUSE_LEAVE_WINDOW, m_state.hoverId);
        m_bMouseInside = false;
    }
    else if (!m_bMouseInside && bInside)
    {
        if (m_bCursorShown)
            OnSetCursor();
        // Sent to the listener alone, while leaving the window is also told to the hover object.
        SendInputEvent(EV_MOUSE_ENTER_WINDOW, m_nListenerId);
        m_bMouseInside = true;
    }
}

int InputModule::Update()
{
    DispatchEvents();
    // Comes before the recheck, which can go through OnMouseMove and set the rest time back to 0.
    UpdateHoverTimer(GetLastTickTime());
    RecheckHoverObject();
    TrackWindowEnterLeave();
    return 1;
}

} // namespace engine
