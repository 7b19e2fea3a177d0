#pragma once

#include "host/HostRect.h"
#include "host/Types.h"
#include "platform/frame/GameFrameWnd.h"
#include "variant/MainTopBar.h"

#include <memory>
#include <string_view>

// The variant's main window: the frame window with the top bar, made with the window. It keeps
// the rectangle and the style it was asked for (the frame window covers the work area whatever
// is asked) and the icon the window system shows for it.
class CMainFrame : public CGameFrameWnd
{
public:
    static constexpr u32 WINDOW_STYLE = 0x23080000;
    static constexpr u32 ICON_ID = 128;

    // The frame window, then the top bar; false when either is not made.
    [[nodiscard]] bool Create(std::string_view name, u32 nClassStyle, const host::HostRect& rect,
                              bool bShown) override;
    [[nodiscard]] engine::EngineObject* GetDialogBar() override { return m_pTopBar.get(); }

    // The program's icon resource as the window's icon; false when it cannot be read or shown.
    bool SetBigIcon(u32 nIconId);
    void SetStyle(u32 nStyle) { m_nStyle = nStyle; }

    [[nodiscard]] const host::HostRect& GetRequestedRect() const { return m_requested; }
    [[nodiscard]] u32 GetStyle() const { return m_nStyle; }
    // The icon resource shown; 0 for none.
    [[nodiscard]] u32 GetIconId() const { return m_nIconId; }

private:
    host::HostRect m_requested{};
    u32 m_nStyle = 0;
    u32 m_nIconId = 0;
    std::unique_ptr<CMainTopBar> m_pTopBar;
};
