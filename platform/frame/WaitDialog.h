#pragma once

#include "engine/core/TextRenderer.h"
#include "host/HallLink.h"
#include "host/HostRect.h"
#include "host/Messages.h"
#include "host/Types.h"
#include "host/media/OverlayWindow.h"
#include "host/media/PixelSection.h"
#include "platform/frame/BusyIndicator.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// The communication thread's wait window: a small skinned window with a text and a busy
// indicator that tells what the client is doing. It lives on the communication thread, which
// runs its timers and paints it; the UI thread shows what it painted (an overlay window), so it
// stays up while the UI thread is blocked. Enter and Escape never reach it: it takes no input.
//
// The layout is the dialog template's, in pixels of its 9-point font.
class CWaitDialog
{
public:
    static constexpr i32 WIDTH = 311;
    static constexpr i32 HEIGHT = 68;
    static constexpr host::HostRect TEXT_RECT{26, 18, 287, 45};
    static constexpr host::HostRect INDICATOR_RECT{8, 48, 304, 62};
    static constexpr u32 TIMER_AUTO_HIDE = 100;
    static constexpr u32 BUSY_PERIOD_MS = 200;
    static constexpr u32 DEFAULT_BAR_FOREGROUND = 0x1A462E;
    static constexpr u32 DEFAULT_BAR_BACKGROUND = 0x429473;
    // The system's button face, where the skin gives no picture.
    static constexpr u32 BUTTON_FACE_COLOR = 0xF0F0F0;
    static constexpr u32 TEXT_COLOR = 0x000000;
    static constexpr int TEXT_SIZE = 12;

    // Made hidden on the thread that owns it; loads the skin of that ini file.
    explicit CWaitDialog(std::string_view skinIniPath);
    ~CWaitDialog();
    CWaitDialog(const CWaitDialog&) = delete;
    CWaitDialog& operator=(const CWaitDialog&) = delete;

    // The window's own handle: its timers, WM_WAITDLG_LOAD_SKIN and the records sent to it.
    [[nodiscard]] host::MessageHandle GetHandle() const { return m_hWindow; }
    // The token under which the hall sends its web-sign answers here; 0 when not published.
    [[nodiscard]] host::RemoteToken GetToken() const { return m_pLink ? m_pLink->GetToken() : 0; }

    // Shows the text; after nSeconds (0: never) the window hides itself. An auto-hide that
    // runs already keeps running when nSeconds is 0.
    void ShowWaitWindow(std::string_view text, u32 nSeconds);
    void HideWaitWindow();
    // The picture ([BitmapResource] CommDlgBK, beside the ini) and the bar's colours
    // ([CommColors] WaitBarfg and WaitBarbg). The picture is read, and the text's renderer made,
    // when the window is first painted, beside the connection it tells of: the program connects
    // once the thread that owns the window has made it.
    void LoadSkin(std::string_view skinIniPath);
    // The whole window into the section, which takes the window's size.
    void Paint(host::PixelSection& out);

    [[nodiscard]] CBusyIndicator& GetIndicator() { return m_indicator; }
    [[nodiscard]] const host::OverlayWindow& GetOverlay() const { return m_overlay; }
    // What the window shows, for any thread.
    [[nodiscard]] std::string GetText() const;
    [[nodiscard]] bool IsShown() const;

private:
    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam);
    void OnAutoHide();
    // Paints the window and hands the picture to the screen while it is shown.
    void Refresh();
    void ReadPicture();
    void PaintBackground(host::PixelSection& out) const;
    void PaintText(host::PixelSection& out);

    host::MessageHandle m_hWindow = 0;
    std::unique_ptr<host::PublishedHandle> m_pLink;
    std::string m_skinIniPath;
    host::PixelSection m_background; // empty without a picture
    bool m_bPictureRead = false;
    bool m_bRendererMade = false;
    CBusyIndicator m_indicator;
    engine::TextRenderer m_renderer;
    host::PixelSection m_frame;
    host::OverlayWindow m_overlay;
    mutable std::mutex m_lock; // over the text and the shown flag, which other threads read
    std::string m_text;
    bool m_bShown = false;
};
