#include "host/media/HostWindow.h"

#include "host/BlockedWait.h"
#include "host/GbkEncode.h"
#include "host/GbkText.h"
#include "host/MessageBox.h"
#include "host/SharedWork.h"
#include "host/StartupMarks.h"
#include "host/WindowAttention.h"
#include "host/media/Cursor.h"
#include "host/media/OverlayWindow.h"
#include "host/media/PixelSection.h"
#include "host/media/VirtualKeys.h"
#include "host/media/X11Framebuffer.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace host
{

namespace
{

std::map<u32, HostWindow*>& Windows()
{
    static std::map<u32, HostWindow*> windows;
    return windows;
}

u32 WindowIdOfEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        return event.window.windowID;
    case SDL_MOUSEMOTION:
        return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.windowID;
    case SDL_MOUSEWHEEL:
        return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID;
    case SDL_TEXTINPUT:
        return event.text.windowID;
    default:
        return 0;
    }
}

// SIGTERM, SIGINT and the session's end reach the window system as its quit request, which
// every window gets as a close request; without a window the thread's loop ends.
void OnQuitRequest()
{
    if (Windows().empty())
    {
        PostQuitMessage(0);
        return;
    }
    for (const auto& [nId, pWindow] : Windows())
        PostMessage(pWindow->GetHandle(), WM_CLOSE);
}

// The window system's last answer for the work area, until the events are next pumped (UI
// thread only).
std::optional<HostRect> g_askedWorkArea;

// Hands every waiting event of the window system to its window, then puts the overlay
// windows' newest frames on the screen.
void PumpWindowEvents()
{
    g_askedWorkArea.reset();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
    {
        if (event.type == SDL_QUIT)
        {
            OnQuitRequest();
            continue;
        }
        const u32 nId = WindowIdOfEvent(event);
        const auto it = Windows().find(nId);
        if (it != Windows().end())
            it->second->HandleEvent(&event);
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            OnOverlayExposed(nId);
    }
    PresentOverlayWindows();
}

SDL_MessageBoxFlags BoxFlags(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
    case MessageBoxIcon::None:
        break;
    }
    return SDL_MESSAGEBOX_INFORMATION;
}

// A box of the window system; a box it cannot show answers as nobody there would: OK, or No.
MessageBoxAnswer ShowSystemMessageBox(const MessageBoxRequest& request)
{
    const std::string caption = GbkToUtf8(request.caption);
    const std::string text = GbkToUtf8(request.text);
    if (request.buttons == MessageBoxButtons::Ok)
    {
        SDL_ShowSimpleMessageBox(BoxFlags(request.icon), caption.c_str(), text.c_str(), nullptr);
        return MessageBoxAnswer::Ok;
    }
    const std::string yes = GbkToUtf8("是(Y)");
    const std::string no = GbkToUtf8("否(N)");
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::Yes), yes.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxAnswer::No), no.c_str()},
    };
    const SDL_MessageBoxData box{static_cast<Uint32>(BoxFlags(request.icon)),
                                 nullptr,
                                 caption.c_str(),
                                 text.c_str(),
                                 SDL_arraysize(buttons),
                                 buttons,
                                 nullptr};
    int nButton = static_cast<int>(MessageBoxAnswer::No);
    if (SDL_ShowMessageBox(&box, &nButton) != 0 || nButton != static_cast<int>(MessageBoxAnswer::Yes))
        return MessageBoxAnswer::No;
    return MessageBoxAnswer::Yes;
}

// The key's lParam: repeat count, scan code, previous state and transition bits.
std::intptr_t KeyParam(const SDL_KeyboardEvent& key, bool bDown)
{
    u32 nParam = 1 | ((static_cast<u32>(key.keysym.scancode) & 0xFF) << 16);
    if (!bDown || key.repeat != 0)
        nParam |= 1u << 30;
    if (!bDown)
        nParam |= 1u << 31;
    return static_cast<std::intptr_t>(nParam);
}

// The character a key gives that the text input of the window system leaves out.
u8 ControlCharOfKey(i32 nKeyCode)
{
    switch (nKeyCode)
    {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

} // namespace

bool StartWindowSystem()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The window shows a finished frame: its surface needs no graphics driver behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A window's close button closes that window; only a signal or the session asks all to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    SetEventSource(PumpWindowEvents);
    // Overlay windows stay painted while this thread blocks, and a wait long enough to see shows
    // the wait cursor; nothing else runs in such a wait.
    SetBlockedWaitWork(
        []
        {
            ShowPendingWaitCursor();
            PresentOverlayWindows();
        });
    // A box on the screen where there is one to show it; the offscreen driver has none.
    if (HasDisplay())
    {
        SetMessageBoxPresenter(ShowSystemMessageBox);
    }
    return true;
}

bool HasDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* pDriver = SDL_GetCurrentVideoDriver();
    return pDriver != nullptr && std::strcmp(pDriver, "offscreen") != 0 && std::strcmp(pDriver, "dummy") != 0;
}

namespace
{
ScreenMetrics g_screenMetrics{0, 0};
} // namespace

void SetScreenMetrics(const ScreenMetrics& metrics)
{
    g_screenMetrics = metrics;
}

ScreenMetrics GetScreenMetrics()
{
    if (g_screenMetrics.nWidth > 0 && g_screenMetrics.nHeight > 0)
        return g_screenMetrics;
    ScreenMetrics metrics;
    SDL_DisplayMode mode{};
    if (StartWindowSystem() && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        metrics.nWidth = mode.w;
        metrics.nHeight = mode.h;
    }
    return metrics;
}

namespace
{
// What the tests set in place of the window system's answers (UI thread only).
HostRect g_workArea;
std::optional<std::pair<i32, i32>> g_cursorPos;
} // namespace

void SetWorkArea(const HostRect& area)
{
    g_workArea = area;
}

void SetCursorPos(i32 x, i32 y)
{
    g_cursorPos = {x, y};
}

void ClearCursorPos()
{
    g_cursorPos.reset();
}

HostRect GetWorkArea()
{
    if (!g_workArea.IsEmpty())
        return g_workArea;
    // Each answer is a round trip to the window system, and a layout asks many times: the answer
    // holds until the next events are pumped, which is where a change of the screen would show.
    if (g_askedWorkArea)
        return *g_askedWorkArea;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayUsableBounds(0, &bounds) != 0)
        return {};
    g_askedWorkArea = HostRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return *g_askedWorkArea;
}

void GetCursorPos(i32& x, i32& y)
{
    x = 0;
    y = 0;
    if (g_cursorPos)
    {
        x = g_cursorPos->first;
        y = g_cursorPos->second;
    }
    else if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_GetGlobalMouseState(&x, &y);
}

std::unique_ptr<HostWindow> HostWindow::Create(const WindowParams& params, MessageHandler handler)
{
    if (!StartWindowSystem())
        return nullptr;
    std::unique_ptr<HostWindow> pWindow(new HostWindow());
    u32 nFlags = params.shown ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (params.borderless)
        nFlags |= SDL_WINDOW_BORDERLESS;
    if (params.resizable)
        nFlags |= SDL_WINDOW_RESIZABLE;
    const std::string title = GbkToUtf8(params.title);
    SDL_Window* pSdlWindow =
        SDL_CreateWindow(title.c_str(), params.x, params.y, params.width, params.height, nFlags);
    if (pSdlWindow == nullptr)
        return nullptr;
    pWindow->m_pWindow = pSdlWindow;
    pWindow->SetX11Names(title);
    // The buffer the frames go into is made now, so that the X server brings in its side of it
    // while the program builds its first frame; without one of our own, SDL makes its buffer at
    // the first present.
    i32 nWidth = 0;
    i32 nHeight = 0;
    SDL_GetWindowSize(pSdlWindow, &nWidth, &nHeight);
    pWindow->m_pFramebuffer = pWindow->CreateX11Framebuffer(nWidth, nHeight);
    pWindow->m_nClassStyle = params.classStyle;
    pWindow->m_hHandle = CreateMessageHandle(std::move(handler));
    Windows()[SDL_GetWindowID(pSdlWindow)] = pWindow.get();
    SDL_StartTextInput();
    HostWindow* pRaw = pWindow.get();
    SetWindowAttentionHandler([pRaw] { pRaw->Flash(); });
    // As a new window learns its client size first.
    PostMessage(pWindow->m_hHandle, WM_SIZE, SIZE_RESTORED, MakePointParam(params.width, params.height));
    return pWindow;
}

HostWindow::HostWindow() = default;

HostWindow::~HostWindow()
{
    m_pFramebuffer.reset();
    SendMessage(m_hHandle, WM_DESTROY, 0, 0);
    SetWindowAttentionHandler(nullptr);
    Windows().erase(GetWindowSystemId());
    DestroyMessageHandle(m_hHandle);
    if (m_hAfterFrame != 0)
        DestroyMessageHandle(m_hAfterFrame);
    if (m_pWindow != nullptr)
        SDL_DestroyWindow(static_cast<SDL_Window*>(m_pWindow));
}

u32 HostWindow::GetWindowSystemId() const
{
    return SDL_GetWindowID(static_cast<SDL_Window*>(m_pWindow));
}

void HostWindow::Show(bool bShow)
{
    auto* pWindow = static_cast<SDL_Window*>(m_pWindow);
    if (bShow)
        SDL_ShowWindow(pWindow);
    else
        SDL_HideWindow(pWindow);
}

void HostWindow::MoveTo(i32 x, i32 y)
{
    SDL_SetWindowPosition(static_cast<SDL_Window*>(m_pWindow), x, y);
}

void HostWindow::SetClientSize(i32 nWidth, i32 nHeight)
{
    SDL_SetWindowSize(static_cast<SDL_Window*>(m_pWindow), nWidth, nHeight);
    // The window system reports the change too; the receiver keeps only real changes.
    SendMessage(m_hHandle, WM_SIZE, SIZE_RESTORED, MakePointParam(nWidth, nHeight));
}

void HostWindow::Minimise()
{
    SDL_MinimizeWindow(static_cast<SDL_Window*>(m_pWindow));
}

void HostWindow::Restore()
{
    SDL_RestoreWindow(static_cast<SDL_Window*>(m_pWindow));
}

bool HostWindow::IsMinimised() const
{
    return (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_pWindow)) & SDL_WINDOW_MINIMIZED) != 0;
}

void HostWindow::SetTitle(std::string_view title)
{
    const std::string utf8 = GbkToUtf8(title);
    SDL_SetWindowTitle(static_cast<SDL_Window*>(m_pWindow), utf8.c_str());
    SetX11Names(utf8);
}

bool HostWindow::SetIcon(const PixelSection& icon)
{
    if (m_pWindow == nullptr || icon.GetPixels() == nullptr)
        return false;
    // B, G, R, A in memory: SDL's ARGB8888 on a little-endian machine.
    SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<u8*>(icon.GetPixels()),
                                                               icon.GetWidth(), icon.GetHeight(), 32,
                                                               icon.GetWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (pSurface == nullptr)
        return false;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(m_pWindow), pSurface);
    SDL_FreeSurface(pSurface);
    return true;
}

void HostWindow::SetMinimumSize(i32 nWidth, i32 nHeight)
{
    SDL_SetWindowMinimumSize(static_cast<SDL_Window*>(m_pWindow), nWidth, nHeight);
}

void HostWindow::SetFocus()
{
    if (!HasFocus())
        SDL_RaiseWindow(static_cast<SDL_Window*>(m_pWindow));
}

bool HostWindow::HasFocus() const
{
    return SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(m_pWindow);
}

void HostWindow::SetCapture()
{
    m_bCaptured = true;
    // Without the focus the window system refuses; presses come with the focus anyway.
    static_cast<void>(SDL_CaptureMouse(SDL_TRUE));
}

void HostWindow::ReleaseCapture()
{
    if (!m_bCaptured)
        return;
    m_bCaptured = false;
    static_cast<void>(SDL_CaptureMouse(SDL_FALSE));
}

void HostWindow::Flash()
{
    if (!HasFocus())
        static_cast<void>(SDL_FlashWindow(static_cast<SDL_Window*>(m_pWindow), SDL_FLASH_UNTIL_FOCUSED));
}

void HostWindow::BringToFront()
{
    if (IsMinimised())
        Restore();
    SDL_RaiseWindow(static_cast<SDL_Window*>(m_pWindow));
    if (!HasFocus())
        RequestWindowAttention();
}

HostRect HostWindow::GetClientRect() const
{
    int nWidth = 0;
    int nHeight = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(m_pWindow), &nWidth, &nHeight);
    return {0, 0, nWidth, nHeight};
}

HostRect HostWindow::GetWindowRect() const
{
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(m_pWindow), &x, &y);
    const HostRect client = GetClientRect();
    return {x, y, x + client.right, y + client.bottom};
}

void HostWindow::ScreenToClient(i32& x, i32& y) const
{
    const HostRect rect = GetWindowRect();
    x -= rect.left;
    y -= rect.top;
}

void HostWindow::ClientToScreen(i32& x, i32& y) const
{
    const HostRect rect = GetWindowRect();
    x += rect.left;
    y += rect.top;
}

void HostWindow::Invalidate(const HostRect& rect)
{
    if (rect.IsEmpty())
        return;
    m_invalid = UnionRect(m_invalid, rect);
    if (!m_bPaintPending)
    {
        m_bPaintPending = true;
        PostMessage(m_hHandle, WM_PAINT, 0, 0);
    }
}

void HostWindow::Validate()
{
    m_invalid = {};
    m_bPaintPending = false;
}

namespace
{

// The rows a thread copies at a time.
constexpr std::size_t COPY_BAND_BYTES = 512 * 1024;

// Pixels of some format, from their first row at a pitch.
template <typename Byte>
struct PixelRows
{
    u32 nFormat = 0;
    Byte* pFirst = nullptr;
    i32 nPitch = 0;
};

// The window system's 32-bit buffers lay pixels out as the engine does (B, G, R, then a byte the
// screen ignores), so rows are copied as they are, the engine's fourth byte with them; another
// format is converted.
bool CopyPixels(i32 nWidth, i32 nHeight, const PixelRows<const u8>& from, const PixelRows<u8>& to)
{
    const auto isEngineLayout = [](u32 nFormat)
    { return nFormat == SDL_PIXELFORMAT_ARGB8888 || nFormat == SDL_PIXELFORMAT_RGB888; };
    if (!isEngineLayout(from.nFormat) || !isEngineLayout(to.nFormat))
        return SDL_ConvertPixels(nWidth, nHeight, from.nFormat, from.pFirst, from.nPitch, to.nFormat,
                                 to.pFirst, to.nPitch) == 0;
    const std::size_t nRowBytes = static_cast<std::size_t>(nWidth) * 4;
    const auto copyRows = [&](i32 nTop, i32 nBottom)
    {
        for (i32 y = nTop; y < nBottom; ++y)
            std::memcpy(to.pFirst + static_cast<std::size_t>(y) * to.nPitch,
                        from.pFirst + static_cast<std::size_t>(y) * from.nPitch, nRowBytes);
    };
    // A frame of the screen's size, the first into new memory above all, goes over in bands
    // side by side.
    const i32 nBandRows =
        static_cast<i32>(std::max<std::size_t>(1, COPY_BAND_BYTES / std::max<std::size_t>(1, nRowBytes)));
    if (nHeight <= nBandRows)
    {
        copyRows(0, nHeight);
        return true;
    }
    ShareOutWork(static_cast<u32>((nHeight + nBandRows - 1) / nBandRows), GetScreenWorkThreads(),
                 [&](u32 nBand)
                 {
                     const i32 nTop = static_cast<i32>(nBand) * nBandRows;
                     copyRows(nTop, std::min(nHeight, nTop + nBandRows));
                 });
    return true;
}

} // namespace

// A buffer frames are written into: its rows, their bytes a pixel and the size, what it is (only
// compared), and SDL's buffer when it is that one.
struct HostWindow::FrameBuffer
{
    u32 nFormat = 0;
    u8* pPixels = nullptr;
    i32 nPitch = 0;
    i32 nBytesPerPixel = 4;
    i32 nWidth = 0;
    i32 nHeight = 0;
    const void* pIdentity = nullptr;
    SDL_Surface* pSurface = nullptr;
};

namespace
{

// Black where a buffer (SDL's, or rows of the engine's layout) reaches past a section of this size.
void FillOutside(SDL_Surface* pSurface, const PixelRows<u8>& rows, const SDL_Rect& buffer, i32 nWidth,
                 i32 nHeight)
{
    const SDL_Rect right{nWidth, 0, buffer.w - nWidth, buffer.h};
    const SDL_Rect below{0, nHeight, std::min(nWidth, buffer.w), buffer.h - nHeight};
    for (const SDL_Rect& rect : {right, below})
    {
        if (rect.w <= 0 || rect.h <= 0)
            continue;
        if (pSurface != nullptr)
        {
            SDL_FillRect(pSurface, &rect, SDL_MapRGB(pSurface->format, 0, 0, 0));
            continue;
        }
        for (i32 y = rect.y; y < rect.y + rect.h; ++y)
            std::memset(rows.pFirst + static_cast<std::size_t>(y) * rows.nPitch +
                            static_cast<std::size_t>(rect.x) * 4,
                        0, static_cast<std::size_t>(rect.w) * 4);
    }
}

} // namespace

bool HostWindow::GetFrameBuffer(FrameBuffer& buffer)
{
    if (m_pFramebuffer != nullptr)
    {
        i32 nWidth = 0;
        i32 nHeight = 0;
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_pWindow), &nWidth, &nHeight);
        if (nWidth != m_pFramebuffer->GetWidth() || nHeight != m_pFramebuffer->GetHeight())
        {
            m_pFramebuffer.reset();
            m_pShownBuffer = nullptr;
            m_pFramebuffer = CreateX11Framebuffer(nWidth, nHeight);
        }
    }
    return CurrentFrameBuffer(buffer);
}

bool HostWindow::CurrentFrameBuffer(FrameBuffer& buffer) const
{
    if (m_pFramebuffer != nullptr)
    {
        buffer = {
            SDL_PIXELFORMAT_RGB888,     m_pFramebuffer->GetPixels(), m_pFramebuffer->GetPitch(), 4,
            m_pFramebuffer->GetWidth(), m_pFramebuffer->GetHeight(), m_pFramebuffer.get(),       nullptr};
        return true;
    }
    SDL_Surface* pSurface = SDL_GetWindowSurface(static_cast<SDL_Window*>(m_pWindow));
    if (pSurface == nullptr || SDL_MUSTLOCK(pSurface))
        return false;
    buffer = {pSurface->format->format,
              static_cast<u8*>(pSurface->pixels),
              pSurface->pitch,
              pSurface->format->BytesPerPixel,
              pSurface->w,
              pSurface->h,
              pSurface,
              pSurface};
    return true;
}

void HostWindow::SendFrame(const FrameBuffer& buffer, const HostRect& area, bool bWhole)
{
    if (buffer.pSurface == nullptr)
    {
        m_pFramebuffer->Put(bWhole ? HostRect{0, 0, buffer.nWidth, buffer.nHeight} : area);
        return;
    }
    auto* pWindow = static_cast<SDL_Window*>(m_pWindow);
    const SDL_Rect changed{area.left, area.top, area.right - area.left, area.bottom - area.top};
    if (bWhole)
        SDL_UpdateWindowSurface(pWindow);
    else if (!area.IsEmpty())
        SDL_UpdateWindowSurfaceRects(pWindow, &changed, 1);
}

// The engine composes in memory, so the finished frame goes straight into the window system's
// own buffer for the window (shared memory on X11) and only the changed rectangle is sent: no
// texture, no clearing and no second copy of the screen. That buffer keeps what was presented
// until the window's size changes, which is how the frame is read back.
void HostWindow::Present(PixelSection& section)
{
    const u8* pPixels = std::as_const(section).GetPixels();
    if (pPixels == nullptr)
        return;
    NoteStartupMark("window-present");
    FrameBuffer buffer;
    if (!GetFrameBuffer(buffer))
        return;
    const i32 nWidth = section.GetWidth();
    const i32 nHeight = section.GetHeight();
    HostRect area = section.TakeChangedArea();
    // A new buffer, or one that showed another section, takes the whole section, black around it.
    const bool bWhole = buffer.pIdentity != m_pShownBuffer || m_pShownSection != &section ||
                        m_nShownWidth != nWidth || m_nShownHeight != nHeight;
    if (bWhole)
    {
        FillOutside(buffer.pSurface, {buffer.nFormat, buffer.pPixels, buffer.nPitch},
                    {0, 0, buffer.nWidth, buffer.nHeight}, nWidth, nHeight);
        area = {0, 0, nWidth, nHeight};
    }
    m_pShownBuffer = buffer.pIdentity;
    m_pShownSection = &section;
    m_nShownWidth = nWidth;
    m_nShownHeight = nHeight;
    area = {std::max(area.left, 0), std::max(area.top, 0), std::min({area.right, nWidth, buffer.nWidth}),
            std::min({area.bottom, nHeight, buffer.nHeight})};
    if (area.IsEmpty())
        area = {};
    else
    {
        const std::size_t nFirst = (static_cast<std::size_t>(area.top) * nWidth + area.left) * 4;
        const PixelRows<u8> to{buffer.nFormat,
                               buffer.pPixels + static_cast<std::size_t>(area.top) * buffer.nPitch +
                                   static_cast<std::size_t>(area.left) * buffer.nBytesPerPixel,
                               buffer.nPitch};
        static_cast<void>(CopyPixels(area.right - area.left, area.bottom - area.top,
                                     {SDL_PIXELFORMAT_ARGB8888, pPixels + nFirst, nWidth * 4}, to));
    }
    SendFrame(buffer, area, bWhole);
    NoteStartupMark("window-frame");
    std::move(m_beforeFrame.begin(), m_beforeFrame.end(), std::back_inserter(m_afterFrame));
    m_beforeFrame.clear();
    PostAfterFrame();
}

void HostWindow::RunAfterNextFrame(std::function<void()> task)
{
    m_beforeFrame.push_back(std::move(task));
    if (m_hAfterFrame == 0)
        m_hAfterFrame = CreateMessageHandle(
            [this](u32, std::uintptr_t, std::intptr_t) -> std::intptr_t
            {
                m_bAfterFramePosted = false;
                // A task may add another: that one waits for the next frame.
                std::vector<std::function<void()>> tasks;
                tasks.swap(m_afterFrame);
                for (const std::function<void()>& run : tasks)
                    run();
                return 0;
            });
}

void HostWindow::PostAfterFrame()
{
    if (!m_afterFrame.empty() && !m_bAfterFramePosted && m_hAfterFrame != 0)
        m_bAfterFramePosted = PostMessage(m_hAfterFrame, WM_NULL);
}

bool HostWindow::ReadPresented(PixelSection& out) const
{
    FrameBuffer buffer;
    if (!CurrentFrameBuffer(buffer) || buffer.pIdentity != m_pShownBuffer)
        return false;
    const i32 nWidth = std::min(m_nShownWidth, buffer.nWidth);
    const i32 nHeight = std::min(m_nShownHeight, buffer.nHeight);
    // A section of the same size keeps its pixels' memory: a screenshot taken again copies
    // into it rather than into memory the system has to hand out anew.
    if ((out.GetWidth() != nWidth || out.GetHeight() != nHeight) && !out.Resize(nWidth, nHeight))
        return false;
    return CopyPixels(nWidth, nHeight, {buffer.nFormat, buffer.pPixels, buffer.nPitch},
                      {SDL_PIXELFORMAT_ARGB8888, out.GetPixels(), nWidth * 4});
}

void HostWindow::SetInputMethodRect(const HostRect& rect)
{
    m_inputMethodRect = rect;
    SDL_Rect area{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_SetTextInputRect(&area);
}

u32 HostWindow::CurrentKeyFlags() const
{
    const u32 nButtons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mod = SDL_GetModState();
    u32 nFlags = 0;
    if ((nButtons & SDL_BUTTON_LMASK) != 0)
        nFlags |= MK_LBUTTON;
    if ((nButtons & SDL_BUTTON_RMASK) != 0)
        nFlags |= MK_RBUTTON;
    if ((nButtons & SDL_BUTTON_MMASK) != 0)
        nFlags |= MK_MBUTTON;
    if ((mod & KMOD_SHIFT) != 0)
        nFlags |= MK_SHIFT;
    if ((mod & KMOD_CTRL) != 0)
        nFlags |= MK_CONTROL;
    return nFlags;
}

void HostWindow::SendMouse(u32 message, i32 x, i32 y, u32 nExtra)
{
    m_nMouseX = x;
    m_nMouseY = y;
    SendMessage(m_hHandle, message, CurrentKeyFlags() | nExtra, MakePointParam(x, y));
}

void HostWindow::SendKey(const void* pEvent, bool bDown)
{
    const SDL_KeyboardEvent& key = static_cast<const SDL_Event*>(pEvent)->key;
    const u32 nVirtualKey = KeyCodeToVirtualKey(key.keysym.sym);
    if (nVirtualKey == 0)
        return;
    SendMessage(m_hHandle, bDown ? WM_KEYDOWN : WM_KEYUP, nVirtualKey, KeyParam(key, bDown));
    const u8 nControl = bDown ? ControlCharOfKey(key.keysym.sym) : 0;
    if (nControl != 0)
        SendMessage(m_hHandle, WM_CHAR, nControl, KeyParam(key, bDown));
}

void HostWindow::SendText(const char* pUtf8)
{
    // A double-byte character arrives as its lead byte, then its trail byte.
    for (const char ch : Utf8ToGbk(pUtf8))
        SendMessage(m_hHandle, WM_CHAR, static_cast<u8>(ch), 1);
}

void HostWindow::HandleWindowEvent(const void* pEvent)
{
    const SDL_WindowEvent& window = static_cast<const SDL_Event*>(pEvent)->window;
    switch (window.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The window system's buffer for the window is made anew: the next frame goes whole.
        m_pShownBuffer = nullptr;
        SendMessage(m_hHandle, WM_SIZE, SIZE_RESTORED, MakePointParam(window.data1, window.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        SendMessage(m_hHandle, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    {
        const HostRect client = GetClientRect();
        Invalidate(client);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SendMessage(m_hHandle, WM_SETFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseCapture();
        SendMessage(m_hHandle, WM_KILLFOCUS, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Posted: the close may destroy this window, which must not happen inside its own event.
        PostMessage(m_hHandle, WM_CLOSE);
        break;
    default:
        break;
    }
}

void HostWindow::HandleEvent(const void* pEvent)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(pEvent);
    switch (event.type)
    {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(pEvent);
        break;
    case SDL_MOUSEMOTION:
        SendMessage(m_hHandle, WM_SETCURSOR, m_hHandle, 1);
        SendMouse(WM_MOUSEMOVE, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
        {
            const bool bDouble = event.button.clicks >= 2 && (m_nClassStyle & WINDOW_CLASS_DBLCLKS) != 0 &&
                                 event.button.clicks % 2 == 0;
            SendMouse(bDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, event.button.x, event.button.y,
                      MK_LBUTTON);
        }
        else if (event.button.button == SDL_BUTTON_RIGHT)
            SendMouse(WM_RBUTTONDOWN, event.button.x, event.button.y, MK_RBUTTON);
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            SendMouse(WM_MBUTTONDOWN, event.button.x, event.button.y, MK_MBUTTON);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            SendMouse(WM_LBUTTONUP, event.button.x, event.button.y);
        else if (event.button.button == SDL_BUTTON_RIGHT)
            SendMouse(WM_RBUTTONUP, event.button.x, event.button.y);
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            SendMouse(WM_MBUTTONUP, event.button.x, event.button.y);
        break;
    case SDL_MOUSEWHEEL:
    {
        // The wheel message carries the pointer in screen coordinates.
        i32 x = m_nMouseX;
        i32 y = m_nMouseY;
        ClientToScreen(x, y);
        const i32 nDelta =
            (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y) * WHEEL_DELTA;
        const std::uintptr_t wParam = CurrentKeyFlags() | ((static_cast<u32>(nDelta) & 0xFFFF) << 16);
        SendMessage(m_hHandle, WM_MOUSEWHEEL, wParam, MakePointParam(x, y));
        break;
    }
    case SDL_KEYDOWN:
        SendKey(pEvent, true);
        break;
    case SDL_KEYUP:
        SendKey(pEvent, false);
        break;
    case SDL_TEXTINPUT:
        SendText(event.text.text);
        break;
    default:
        break;
    }
}

} // namespace host
