#pragma once

#include "host/HostRect.h"
#include "host/Messages.h"
#include "host/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host
{

class PixelSection;
class X11Framebuffer;

// Window class styles the engine asks for.
constexpr u32 WINDOW_CLASS_DBLCLKS = 0x0008; // quick second left presses arrive as WM_LBUTTONDBLCLK

struct WindowParams
{
    std::string_view title; // GBK
    i32 x = 0;
    i32 y = 0;
    i32 width = 640;
    i32 height = 480;
    u32 classStyle = 0;
    bool borderless = true;
    bool shown = true;
    // The window system may be asked for any size of at least the least size (SetMinimumSize);
    // otherwise its size is fixed to the one it is given.
    bool resizable = false;
};

// A window property as the X server holds it: its type's name and its items (text, or 32-bit
// words); empty off X11.
struct X11Property
{
    std::string type;
    std::string bytes;
    std::vector<u32> words;
};

// A top-level window on the window system. Its events arrive at the handler as the messages
// of Messages.h, on the thread that made it, from that thread's PumpMessages.
class HostWindow
{
public:
    // Null when the window system is not there or refuses the window.
    [[nodiscard]] static std::unique_ptr<HostWindow> Create(const WindowParams& params,
                                                            MessageHandler handler);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    [[nodiscard]] MessageHandle GetHandle() const { return m_hHandle; }

    void Show(bool bShow);
    void MoveTo(i32 x, i32 y);
    void SetClientSize(i32 nWidth, i32 nHeight);
    void Minimise();
    void Restore();
    [[nodiscard]] bool IsMinimised() const;
    void SetTitle(std::string_view title); // GBK
    // The picture the window system shows for the window (its task-bar and title icon); false
    // for an empty section or when the window system takes none.
    bool SetIcon(const PixelSection& icon);
    // The least client size the window system lets the window take.
    void SetMinimumSize(i32 nWidth, i32 nHeight);
    void SetFocus();
    [[nodiscard]] bool HasFocus() const;
    void SetCapture();
    void ReleaseCapture();
    [[nodiscard]] bool HasCapture() const { return m_bCaptured; }
    // Flashes the task-bar entry until the window is in front again; nothing when it is.
    void Flash();
    // Restores a minimised window and raises it with the keyboard focus; when the window
    // manager keeps the focus elsewhere, the user's attention is asked for instead.
    void BringToFront();

    // Client rectangle (0, 0, width, height) and the window's place on the screen.
    [[nodiscard]] HostRect GetClientRect() const;
    [[nodiscard]] HostRect GetWindowRect() const;
    void ScreenToClient(i32& x, i32& y) const;
    void ClientToScreen(i32& x, i32& y) const;

    // Marks an area for repainting: one WM_PAINT follows when the loop comes round.
    void Invalidate(const HostRect& rect);
    [[nodiscard]] HostRect GetInvalidRect() const { return m_invalid; }
    // Marks the window painted (the default processing of WM_PAINT).
    void Validate();

    // Shows a section in the client area at its size, black around it; sends the window only the
    // area of the section that changed since this window last presented it.
    void Present(PixelSection& section);
    // The client area's pixels as last presented, BGRA top row first (for screenshots): the
    // section's size, cut to the client area; false before a frame or after a size change.
    [[nodiscard]] bool ReadPresented(PixelSection& out) const;
    // Runs the task on the window's thread once the window has shown the next frame from now: in
    // the loop's round after that Present. What need not be there for a frame starts so after it,
    // the frame first on the screen. Tasks not run yet go with the window.
    void RunAfterNextFrame(std::function<void()> task);

    // The input method's composition window goes to this client rectangle (the caret).
    void SetInputMethodRect(const HostRect& rect);
    [[nodiscard]] HostRect GetInputMethodRect() const { return m_inputMethodRect; }

    [[nodiscard]] u32 GetWindowSystemId() const;
    // The window's X11 id, for a window of another toolkit laid into it; 0 off X11 (SDL's
    // offscreen driver, Wayland).
    [[nodiscard]] u64 GetX11WindowId() const;
    [[nodiscard]] void* GetNativeWindow() const { return m_pWindow; }
    // A property of the window as another X11 client sees it.
    [[nodiscard]] X11Property GetX11Property(std::string_view name) const;
    // The client area as the X server shows it, BGRA top row first; false off X11.
    [[nodiscard]] bool ReadX11Pixels(PixelSection& out) const;

    // The window system's event for this window, turned into messages (the event source calls it).
    void HandleEvent(const void* pEvent);

private:
    HostWindow();
    [[nodiscard]] u32 CurrentKeyFlags() const;
    void SendMouse(u32 message, i32 x, i32 y, u32 nExtra = 0);
    void SendKey(const void* pEvent, bool bDown);
    void SendText(const char* pUtf8);
    void HandleWindowEvent(const void* pEvent);
    // The window's names in the X11 properties of older window managers and tools, as UTF-8.
    void SetX11Names(const std::string& utf8Title);
    // Asks for the round that runs the tasks waiting for the first frame, once it is shown.
    void PostAfterFrame();
    // A buffer the X server shares for the window at this size; null off X11 or where it takes none.
    [[nodiscard]] std::unique_ptr<X11Framebuffer> CreateX11Framebuffer(i32 nWidth, i32 nHeight) const;
    // Where the next frame is written: the shared buffer at the window's size (made anew when the
    // size changed), or SDL's buffer for the window; false when there is none.
    struct FrameBuffer;
    [[nodiscard]] bool GetFrameBuffer(FrameBuffer& buffer);
    // The buffer frames go into now, as it is.
    [[nodiscard]] bool CurrentFrameBuffer(FrameBuffer& buffer) const;
    void SendFrame(const FrameBuffer& buffer, const HostRect& area, bool bWhole);

    void* m_pWindow = nullptr; // SDL_Window
    // The buffer the X server shares for the window's frames; without one (another window
    // system, a server that takes none) SDL's buffer for the window.
    std::unique_ptr<X11Framebuffer> m_pFramebuffer;
    // The buffer that holds the last frame, and the section shown in it (only compared), at the
    // size it had.
    const void* m_pShownBuffer = nullptr;
    const PixelSection* m_pShownSection = nullptr;
    i32 m_nShownWidth = 0;
    i32 m_nShownHeight = 0;
    MessageHandle m_hHandle = 0;
    u32 m_nClassStyle = 0;
    i32 m_nMouseX = 0; // the pointer's last client position the window was told
    i32 m_nMouseY = 0;
    bool m_bCaptured = false;
    bool m_bPaintPending = false;
    HostRect m_invalid;
    HostRect m_inputMethodRect;
    // The receiver of the round after a frame, while tasks wait for it: those given since the
    // last Present wait for the next, those behind a Present for the round after it.
    MessageHandle m_hAfterFrame = 0;
    bool m_bAfterFramePosted = false;
    std::vector<std::function<void()>> m_beforeFrame;
    std::vector<std::function<void()>> m_afterFrame;
};

// Starts the window system once for the process (video and events) on the thread that becomes
// the UI thread; false without a display.
[[nodiscard]] bool StartWindowSystem();
[[nodiscard]] bool HasDisplay();

// The first screen's size and the height of a window's title bar.
struct ScreenMetrics
{
    i32 nWidth = 0;
    i32 nHeight = 0;
    // The window system tells no title-bar height before a window has one: the usual one.
    i32 nCaptionHeight = 23;
};

// Starts the window system when it has not started; a size of 0 without a display.
[[nodiscard]] ScreenMetrics GetScreenMetrics();

// The desktop area not covered by panels, in screen coordinates.
[[nodiscard]] HostRect GetWorkArea();
// The mouse pointer's place on the screen.
void GetCursorPos(i32& x, i32& y);

// Tests set the work area and the pointer's place as SetProgramFolder sets the folder: from
// then on GetWorkArea and GetCursorPos answer these. An empty area, and ClearCursorPos, give
// the window system's own back.
void SetWorkArea(const HostRect& area);
// The same for the first screen's size: from then on GetScreenMetrics answers it (with the usual
// title-bar height); a width or height of 0 gives the window system's own back.
void SetScreenMetrics(const ScreenMetrics& metrics);
void SetCursorPos(i32 x, i32 y);
void ClearCursorPos();

} // namespace host
