#pragma once

#include "engine/core/GameCore.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "host/media/HostWindow.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine
{

class EngineNode;
class EngineTimer;
class InputModule;
class ResourceModule;

// The engine's window: it holds the GameCore, loads the five modules, runs one engine frame
// from its 5 ms timer and turns the window's messages into module calls.
class CQuarvelWnd
{
public:
    static constexpr u32 FIRST_ENGINE_TIMER_ID = 19840323;
    static constexpr u32 FRAME_INTERVAL_MS = 5;

    CQuarvelWnd();
    // Runs the engine on the given clock instead of the performance counter.
    explicit CQuarvelWnd(std::unique_ptr<EngineTimer> pTimer);
    virtual ~CQuarvelWnd();
    CQuarvelWnd(const CQuarvelWnd&) = delete;
    CQuarvelWnd& operator=(const CQuarvelWnd&) = delete;

    // Makes the window; the class style WINDOW_CLASS_DBLCLKS asks for WM_LBUTTONDBLCLK.
    [[nodiscard]] virtual bool Create(std::string_view name, u32 nClassStyle, const host::HostRect& rect,
                                      bool bShown);
    // Starts the engine with the root object (handed to the object module) and the given
    // resource module, or a new one when null; a root that is a Container is laid out.
    virtual void Init(std::unique_ptr<EngineNode> pRoot, std::unique_ptr<ResourceModule> pResources);
    // After a change of the client size: the engine follows it and the root is laid out again.
    virtual void OnResize();
    virtual void OnTick();
    [[nodiscard]] virtual int GetWidth() const { return m_nClientWidth; }
    [[nodiscard]] virtual int GetHeight() const { return m_nClientHeight; }

    [[nodiscard]] GameCore& GetCore() { return m_core; }
    [[nodiscard]] EngineNode* GetRootObject() const { return m_pRoot; }
    [[nodiscard]] host::HostWindow* GetWindow() const { return m_pWindow.get(); }
    [[nodiscard]] u32 GetTimerId() const { return m_nTimerId; }
    // Closes the window (WM_DESTROY unloads the modules).
    void Destroy();

    static void TimerProc(host::MessageHandle hWindow, u32 nId);

    // The message map; a derived window handles its own messages and hands the rest on to it.
    virtual std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam);

protected:
    void OnPaint();
    void OnSize(u32 nType, i32 cx, i32 cy);
    // WM_COPYDATA: a root that is a Container gets the record; the answer is the default one.
    virtual bool OnCopyData(host::MessageHandle hSender, const host::CopyDataRecord* pRecord);
    void OnDestroy();
    void OnSetCursor();
    void OnMouseMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam);
    void OnMouseWheel(std::uintptr_t wParam, std::intptr_t lParam);
    void OnKeyMessage(u32 message, std::uintptr_t wParam, std::intptr_t lParam);
    void OnKillFocus();

private:
    [[nodiscard]] InputModule* FindInput() const;
    // The paint surface, the view centre and the screen size follow the client size.
    void ApplyClientSize();
    void LayoutRoot();

    EngineNode* m_pRoot = nullptr; // owned by the object module
    u32 m_nTimerId = 0;
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
    GameCore m_core;
    std::unique_ptr<host::HostWindow> m_pWindow;
};

} // namespace engine
