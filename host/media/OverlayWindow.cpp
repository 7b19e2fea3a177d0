/*
 * Hands frames from an owner's thread to the UI thread through a shared, locked state, and turns
 * them into SDL windows there. Show and Hide change the state and raise its generation;
 * PresentOverlayWindows later compares generations, copies the frame out and draws it. A registry
 * holds a second reference to each state, so that the state outlives its OverlayWindow until the
 * UI thread has destroyed the SDL objects. Drawing runs with neither the registry's lock nor the
 * state's held, so a slow present does not block an owner in Show.
 */
#include "host/media/OverlayWindow.h"

#include "host/StartupMarks.h"
#include "host/media/PixelSection.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace host
{

// What the owner publishes and what the UI thread made of it. The owner's side and the copy
// of what was presented are guarded by the lock; the window system's objects are the UI
// thread's alone.
struct OverlayState
{
    std::mutex lock;
    PixelSection frame;
    bool bShown = false;
    bool bClosed = false;
    // Raised by each Show that took a frame and each Hide that changed something. Both generations
    // start at 0, so an overlay that was never shown gets no system window.
    u32 nGeneration = 0;
    // Kept apart from `frame`, which may already hold a newer picture than the screen does.
    PixelSection presented;
    bool bPresentedShown = false;

    u32 nPresentedGeneration = 0;
    bool bExposed = false;
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Texture* pTexture = nullptr;
    i32 nTextureWidth = 0;
    i32 nTextureHeight = 0;
};

namespace
{

constexpr u32 OVERLAY_WINDOW_FLAGS = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP |
                                     SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_TOOLTIP;

struct OverlayRegistry
{
    std::mutex lock;
    std::vector<std::shared_ptr<OverlayState>> states;
};

OverlayRegistry& Registry()
{
    static OverlayRegistry registry;
    return registry;
}

void DestroySystemWindow(OverlayState& state)
{
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. The pointers are cleared because null means "not made" to the other functions.
    if (state.pTexture != nullptr)
        SDL_DestroyTexture(state.pTexture);
    if (state.pRenderer != nullptr)
        SDL_DestroyRenderer(state.pRenderer);
    if (state.pWindow != nullptr)
        SDL_DestroyWindow(state.pWindow);
    state.pTexture = nullptr;
    state.pRenderer = nullptr;
    state.pWindow = nullptr;
}

// The frame's place: centred on the work area of the first screen.
void PlaceCentred(OverlayState& state, i32 nWidth, i32 nHeight)
{
    SDL_Rect area{0, 0, 0, 0};
    // Without usable bounds the window stays where it is.
    if (SDL_GetDisplayUsableBounds(0, &area) != 0)
        return;
    // A 400x300 frame on a 1920x1040 work area at (0, 0) lands at (760, 370).
    SDL_SetWindowPosition(state.pWindow, area.x + (area.w - nWidth) / 2, area.y + (area.h - nHeight) / 2);
}

// Makes the window, or fits it to a frame of another size; false when the system refuses it.
bool PrepareSystemWindow(OverlayState& state, i32 nWidth, i32 nHeight)
{
    if (state.pWindow == nullptr)
    {
        state.pWindow = SDL_CreateWindow("", 0, 0, nWidth, nHeight, OVERLAY_WINDOW_FLAGS);
        if (state.pWindow == nullptr)
            return false;
        // The software renderer is tried first; flags of 0 then let SDL pick whichever driver it
        // has.
        state.pRenderer = SDL_CreateRenderer(state.pWindow, -1, SDL_RENDERER_SOFTWARE);
        if (state.pRenderer == nullptr)
            state.pRenderer = SDL_CreateRenderer(state.pWindow, -1, 0);
        PlaceCentred(state, nWidth, nHeight);
    }
    if (state.pRenderer == nullptr)
        return false;
    // A frame of the same size reuses the window and the texture, the usual case once an overlay
    // is up.
    if (state.pTexture != nullptr && state.nTextureWidth == nWidth && state.nTextureHeight == nHeight)
        return true;
    // A texture cannot change its size, so another frame size needs a new one. If making it fails,
    // the null pointer sends the next call through here again.
    if (state.pTexture != nullptr)
        SDL_DestroyTexture(state.pTexture);
    SDL_SetWindowSize(state.pWindow, nWidth, nHeight);
    PlaceCentred(state, nWidth, nHeight);
    state.pTexture = SDL_CreateTexture(state.pRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       nWidth, nHeight);
    state.nTextureWidth = nWidth;
    state.nTextureHeight = nHeight;
    return state.pTexture != nullptr;
}

void PresentFrame(OverlayState& state, const PixelSection& frame)
{
    if (!PrepareSystemWindow(state, frame.GetWidth(), frame.GetHeight()))
        return;
    SDL_UpdateTexture(state.pTexture, nullptr, frame.GetPixels(), frame.GetWidth() * 4);
    SDL_RenderClear(state.pRenderer);
    SDL_RenderCopy(state.pRenderer, state.pTexture, nullptr, nullptr);
    SDL_RenderPresent(state.pRenderer);
    // Shown after the drawing, so that a new window does not come up before its first frame was
    // rendered.
    SDL_ShowWindow(state.pWindow);
    NoteStartupMark("overlay-frame");
    // Taken after the SDL calls, just for recording what ReadPresented will report.
    const std::lock_guard guard(state.lock);
    (void)state.presented.CopyFrom(frame);
    state.bPresentedShown = true;
}

void HideFrame(OverlayState& state)
{
    // There is no window yet when Hide came before the first present. An existing one is kept with
    // its renderer for the next Show.
    if (state.pWindow != nullptr)
        SDL_HideWindow(state.pWindow);
    const std::lock_guard guard(state.lock);
    state.bPresentedShown = false;
}

// One overlay on the UI thread; false once it is closed and its window gone.
bool PresentOverlay(OverlayState& state)
{
    PixelSection frame;
    bool bShown = false;
    {
        const std::lock_guard guard(state.lock);
        // Tested before the generations, which is why the destructor need not raise one.
        if (state.bClosed)
        {
            DestroySystemWindow(state);
            return false;
        }
        if (state.nGeneration == state.nPresentedGeneration && !state.bExposed)
            return true;
        // Noted under the same lock as the copy. Three Shows between two rounds, say 3 to 6, cost
        // one present of the newest frame; a Show during the drawing makes 7 and is picked up in
        // the next round.
        state.nPresentedGeneration = state.nGeneration;
        state.bExposed = false;
        bShown = state.bShown && frame.CopyFrom(state.frame);
    }
    if (bShown)
        PresentFrame(state, frame);
    else
        HideFrame(state);
    return true;
}

} // namespace

OverlayWindow::OverlayWindow() : m_pState(std::make_shared<OverlayState>())
{
    // From here on the UI thread finds the state in its rounds.
    const std::lock_guard guard(Registry().lock);
    Registry().states.push_back(m_pState);
}

OverlayWindow::~OverlayWindow()
{
    // Only marks the state: the SDL objects must be destroyed on the UI thread, which then drops
    // the registry's reference.
    const std::lock_guard guard(m_pState->lock);
    m_pState->bClosed = true;
    m_pState->bShown = false;
}

void OverlayWindow::Show(const PixelSection& frame)
{
    // A frame without pixels changes nothing, and what was shown before stays.
    const std::lock_guard guard(m_pState->lock);
    if (!m_pState->frame.CopyFrom(frame))
        return;
    m_pState->bShown = true;
    ++m_pState->nGeneration;
}

void OverlayWindow::Hide()
{
    const std::lock_guard guard(m_pState->lock);
    // Hiding twice leaves the generation alone and so causes no work on the UI thread.
    if (!m_pState->bShown)
        return;
    m_pState->bShown = false;
    ++m_pState->nGeneration;
}

bool OverlayWindow::IsShown() const
{
    const std::lock_guard guard(m_pState->lock);
    return m_pState->bShown;
}

bool OverlayWindow::ReadPresented(PixelSection& out) const
{
    const std::lock_guard guard(m_pState->lock);
    return m_pState->bPresentedShown && out.CopyFrom(m_pState->presented);
}

void PresentOverlayWindows()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return;
    std::vector<std::shared_ptr<OverlayState>> states;
    {
        // Copies the list so that overlays can be made on other threads during the drawing, and so
        // that the erase below does not disturb the loop.
        const std::lock_guard guard(Registry().lock);
        states = Registry().states;
    }
    for (const std::shared_ptr<OverlayState>& pState : states)
    {
        if (PresentOverlay(*pState))
            continue;
        const std::lock_guard guard(Registry().lock);
        std::erase(Registry().states, pState);
    }
}

void OnOverlayExposed(u32 nWindowSystemId)
{
    const std::lock_guard guard(Registry().lock);
    for (const std::shared_ptr<OverlayState>& pState : Registry().states)
    {
        // The flag makes PresentOverlay draw again although the generation has not moved.
        if (pState->pWindow != nullptr && SDL_GetWindowID(pState->pWindow) == nWindowSystemId)
            pState->bExposed = true;
    }
}

} // namespace host
