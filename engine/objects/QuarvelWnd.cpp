/*
 * Ties a host window to the engine core: window messages are unpacked and handed to the engine's
 * modules, and a window timer runs the frames. Create comes before Init, because Init passes the
 * window to the core and starts the timer on its handle. The client size is the state both share:
 * OnSize records it, and ApplyClientSize gives it to the paint and object modules whenever it
 * changes and once more when Init has loaded them. The root node belongs to the object module, and
 * the window keeps only a plain pointer to it for layout and copied data.
 */
#include "engine/objects/QuarvelWnd.h"

#include "engine/core/EngineTimer.h"
#include "engine/core/GdiPaintModule.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"

#include <map>

namespace engine
{

namespace
{

// Engine timer ids are process-wide, so that two engine windows never share one.
u32& NextTimerId()
{
    static u32 nNext = CQuarvelWnd::FIRST_ENGINE_TIMER_ID;
    return nNext;
}

// TimerProc is given a window handle and no object, so this map leads it back to the engine
// window. Create adds the entry and Destroy removes it.
std::map<host::MessageHandle, CQuarvelWnd*>& WindowsByHandle()
{
    static std::map<host::MessageHandle, CQuarvelWnd*> windows;
    return windows;
}

} // namespace

CQuarvelWnd::CQuarvelWnd() = default;

CQuarvelWnd::CQuarvelWnd(std::unique_ptr<EngineTimer> pTimer) : m_core(std::move(pTimer)) {}

CQuarvelWnd::~CQuarvelWnd()
{
    Destroy();
}

void CQuarvelWnd::Destroy()
{
    // Makes a second call harmless, such as the destructor's after an explicit Destroy, and covers
    // a window that was never created.
    if (!m_pWindow)
        return;
    // The handle is the map key and has to be read while the window still exists.
    const host::MessageHandle hWindow = m_pWindow->GetHandle();
    m_pWindow.reset();
    WindowsByHandle().erase(hWindow);
}

bool CQuarvelWnd::Create(std::string_view name, u32 nClassStyle, const host::HostRect& rect, bool bShown)
{
    host::WindowParams params;
    params.title = name;
    params.x = rect.left;
    params.y = rect.top;
    // The host takes a size, not edges: left 100 and right 740 give a width of 640.
    params.width = rect.right - rect.left;
    params.height = rect.bottom - rect.top;
    params.classStyle = nClassStyle;
    params.shown = bShown;
    // The engine lays itself out for any client size; the frame gives the least one.
    params.resizable = true;
    // The callback captures this, so the object must stay at the same address for as long as its
    // window lives.
    m_pWindow =
        host::HostWindow::Create(params, [this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
                                 { return WindowProc(message, wParam, lParam); });
    if (!m_pWindow)
        return false;
    WindowsByHandle()[m_pWindow->GetHandle()] = this;
    // The first client size, as the window learns it on creation.
    const host::HostRect client = m_pWindow->GetClientRect();
    // If a size message during creation has already reported the same size, OnSize ignores this
    // call.
    OnSize(host::SIZE_RESTORED, client.right, client.bottom);
    return true;
}

// Takes ownership of both arguments. Either may be null: a default resource module is then made,
// or the engine starts without a root.
void CQuarvelWnd::Init(std::unique_ptr<EngineNode> pRoot, std::unique_ptr<ResourceModule> pResources)
{
    if (!pResources)
        pResources = std::make_unique<ResourceModule>();
    m_core.Init(m_pWindow.get());
    static_cast<void>(m_core.LoadModule(std::move(pResources), ModuleStart::Active, ModuleGuard::Guarded));
    static_cast<void>(
        m_core.LoadModule(std::make_unique<ObjectModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
    static_cast<void>(
        m_core.LoadModule(std::make_unique<GdiPaintModule>(), ModuleStart::Active, ModuleGuard::Guarded));
    static_cast<void>(
        m_core.LoadModule(std::make_unique<MusicModule>(), ModuleStart::Active, ModuleGuard::Unguarded));
    static_cast<void>(
        m_core.LoadModule(std::make_unique<InputModule>(), ModuleStart::Active, ModuleGuard::Guarded));
    // The root's Create may ask for the screen's size, so the engine has it first.
    ApplyClientSize();
    if (auto* pObjects = static_cast<ObjectModule*>(m_core.FindModule(MODULE_ID_OBJECT)))
    {
        // AddObject takes the node over, so m_pRoot is a borrowed pointer that is good only while
        // the object module holds the node.
        if (pRoot)
            m_pRoot = pObjects->AddObject(std::move(pRoot), nullptr);
        LayoutRoot();
        pObjects->InvalidateScreen();
    }
    // The timer takes the current value and the counter moves on, so the next Init in the process
    // gets an id one higher.
    m_nTimerId = NextTimerId()++;
    if (m_pWindow)
        host::SetTimer(m_pWindow->GetHandle(), m_nTimerId, FRAME_INTERVAL_MS, &CQuarvelWnd::TimerProc);
}

void CQuarvelWnd::TimerProc(host::MessageHandle hWindow, u32 /*nId*/)
{
    // Uses find rather than the index operator, so a tick for a handle no longer registered is
    // dropped without adding a null entry.
    const auto it = WindowsByHandle().find(hWindow);
    if (it != WindowsByHandle().end())
        it->second->OnTick();
}

void CQuarvelWnd::OnTick()
{
    m_core.RunFrame();
}

void CQuarvelWnd::OnResize()
{
    // The modules need the new size before the layout runs, since nodes may read the screen's size
    // from them.
    ApplyClientSize();
    // The layout marks what it moves and redraws; the screen is then painted once, as laid out.
    if (auto* pObjects = static_cast<ObjectModule*>(m_core.FindModule(MODULE_ID_OBJECT)))
    {
        LayoutRoot();
        pObjects->InvalidateScreen();
    }
}

void CQuarvelWnd::ApplyClientSize()
{
    if (auto* pPaint = static_cast<GdiPaintModule*>(m_core.FindModule(MODULE_ID_PAINT)))
        pPaint->CreateSurface(m_nClientWidth, m_nClientHeight);
    if (auto* pObjects = static_cast<ObjectModule*>(m_core.FindModule(MODULE_ID_OBJECT)))
    {
        // Integer halves: a client area of 801 by 600 has its centre at (400, 300).
        pObjects->SetViewCentre(m_nClientWidth / 2, m_nClientHeight / 2);
        pObjects->SetScreenSize(m_nClientWidth, m_nClientHeight);
    }
}

void CQuarvelWnd::LayoutRoot()
{
    // The cast gives null for a missing root as well as for one that is no Container, and neither
    // is laid out.
    if (auto* pContainer = dynamic_cast<Container*>(m_pRoot))
        pContainer->Layout();
}

bool CQuarvelWnd::OnCopyData(host::MessageHandle /*hSender*/, const host::CopyDataRecord* pRecord)
{
    // Only a Container root receives the record; a null record is ignored.
    auto* pContainer = dynamic_cast<Container*>(m_pRoot);
    if (pContainer != nullptr && pRecord != nullptr)
        pContainer->OnCopyData(*pRecord);
    return false;
}

InputModule* CQuarvelWnd::FindInput() const
{
    // The cast is unchecked and relies on the module with this id being an InputModule. Callers
    // test the result for null, as input may arrive while no such module is loaded.
    return static_cast<InputModule*>(m_core.FindModule(MODULE_ID_INPUT));
}

std::intptr_t CQuarvelWnd::WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message)
    {
    case host::WM_PAINT:
        OnPaint();
        return 0;
    case host::WM_SIZE:
        // The mask keeps each half as an unsigned 16-bit size: 40000 read as a signed half would
        // be -25536, and masking turns it back into 40000.
        OnSize(static_cast<u32>(wParam), host::PointParamX(lParam) & 0xFFFF,
               host::PointParamY(lParam) & 0xFFFF);
        return 0;
    case host::WM_DESTROY:
        OnDestroy();
        return 0;
    case host::WM_ERASEBKGND:
        // A nonzero answer tells the system the background is dealt with, so it is not cleared
        // before the engine's picture is presented, which would flicker.
        return 1;
    case host::WM_SETCURSOR:
        OnSetCursor();
        return 0;
    case host::WM_MOUSEMOVE:
    case host::WM_LBUTTONDOWN:
    case host::WM_LBUTTONUP:
    case host::WM_LBUTTONDBLCLK:
    case host::WM_RBUTTONDOWN:
    case host::WM_RBUTTONUP:
    case host::WM_MBUTTONDOWN:
    case host::WM_MBUTTONUP:
        OnMouseMessage(message, wParam, lParam);
        return 0;
    case host::WM_MOUSEWHEEL:
        OnMouseWheel(wParam, lParam);
        return 0;
    case host::WM_KEYDOWN:
    case host::WM_KEYUP:
    case host::WM_CHAR:
        OnKeyMessage(message, wParam, lParam);
        return 0;
    case host::WM_KILLFOCUS:
        OnKillFocus();
        return 0;
    case host::WM_COPYDATA:
        return OnCopyData(static_cast<host::MessageHandle>(wParam),
                          reinterpret_cast<const host::CopyDataRecord*>(lParam))
                   ? 1
                   : 0;
    default:
        return 0;
    }
}

void CQuarvelWnd::OnPaint()
{
    m_core.SendEvent(MODULE_ID_PAINT, MC_PAINT_PRESENT, 0, 0);
    // A window area stays invalid until it is validated, and the system would go on sending paint
    // messages for it.
    if (m_pWindow)
        m_pWindow->Validate();
}

void CQuarvelWnd::OnSize(u32 nType, i32 cx, i32 cy)
{
    // A minimised or empty window keeps its last size, so restoring it to that size costs no new
    // surface or layout.
    if (nType == host::SIZE_MINIMIZED || cx == 0 || cy == 0 ||
        (cx == m_nClientWidth && cy == m_nClientHeight))
        return;
    // Both members must be set before OnResize, which takes the size from them and not from
    // arguments.
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    OnResize();
}

void CQuarvelWnd::OnDestroy()
{
    m_core.UnloadAllModules();
    // The root belonged to a module that has just been unloaded, so the pointer must not be used
    // past this point.
    m_pRoot = nullptr;
    if (m_pWindow)
        host::KillTimer(m_pWindow->GetHandle(), m_nTimerId);
}

void CQuarvelWnd::OnSetCursor()
{
    if (InputModule* pInput = FindInput())
        pInput->OnSetCursor();
}

void CQuarvelWnd::OnMouseMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    InputModule* pInput = FindInput();
    if (pInput == nullptr)
        return;
    const i32 x = host::PointParamX(lParam);
    const i32 y = host::PointParamY(lParam);
    const u32 nFlags = static_cast<u32>(wParam);
    switch (message)
    {
    case host::WM_MOUSEMOVE:
        pInput->OnMouseMove(x, y, nFlags);
        break;
    case host::WM_LBUTTONDOWN:
        m_pWindow->SetFocus();
        // With the mouse captured, moves and the release still arrive when the pointer leaves the
        // window during a drag. The right button captures too but does not take the focus; the
        // middle one does neither.
        m_pWindow->SetCapture();
        pInput->OnLButtonDown(x, y, nFlags);
        break;
    case host::WM_LBUTTONDBLCLK:
        // The first press took the focus and the mouse; the second holds no button to keep them for.
        pInput->OnLButtonDblClk(x, y, nFlags);
        break;
    case host::WM_LBUTTONUP:
        m_pWindow->ReleaseCapture();
        pInput->OnLButtonUp(x, y, nFlags);
        break;
    case host::WM_RBUTTONDOWN:
        m_pWindow->SetCapture();
        pInput->OnRButtonDown(x, y, nFlags);
        break;
    case host::WM_RBUTTONUP:
        m_pWindow->ReleaseCapture();
        pInput->OnRButtonUp(x, y, nFlags);
        break;
    case host::WM_MBUTTONDOWN:
        pInput->OnMButtonDown(x, y, nFlags);
        break;
    case host::WM_MBUTTONUP:
        pInput->OnMButtonUp(x, y, nFlags);
        break;
    default:
        break;
    }
}

void CQuarvelWnd::OnMouseWheel(std::uintptr_t wParam, std::intptr_t lParam)
{
    InputModule* pInput = FindInput();
    if (pInput == nullptr)
        return;
    i32 x = host::PointParamX(lParam);
    i32 y = host::PointParamY(lParam);
    // Wheel messages carry screen coordinates, unlike the other mouse messages, so the point is
    // converted in place before it is passed on.
    m_pWindow->ScreenToClient(x, y);
    // The high half of wParam is a signed step, and going through i16 restores the sign: 0xFF88
    // becomes -120. The low half holds the button and key flags.
    const i32 nDelta = static_cast<i16>((static_cast<u32>(wParam) >> 16) & 0xFFFF);
    pInput->OnMouseWheel(x, y, nDelta, static_cast<u32>(wParam) & 0xFFFF);
}

void CQuarvelWnd::OnKeyMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam)
{
    InputModule* pInput = FindInput();
    if (pInput == nullptr)
        return;
    const u32 nKey = static_cast<u32>(wParam);
    // lParam packs the repeat count in its low half and the key flags in its high half: 0x001E0001
    // gives a repeat of 1 and flags of 0x1E.
    const u32 nRepeat = static_cast<u32>(lParam) & 0xFFFF;
    const u32 nFlags = (static_cast<u32>(lParam) >> 16) & 0xFFFF;
    // WindowProc sends only three messages here, so the last branch is WM_CHAR, where nKey is a
    // character code and not a virtual key.
    if (message == host::WM_KEYDOWN)
        pInput->OnKeyDown(nKey, nRepeat, nFlags);
    else if (message == host::WM_KEYUP)
        pInput->OnKeyUp(nKey, nRepeat, nFlags);
    else
        pInput->OnChar(nKey, nRepeat, nFlags);
}

void CQuarvelWnd::OnKillFocus()
{
    if (InputModule* pInput = FindInput())
        pInput->OnKillFocus();
}

} // namespace engine
