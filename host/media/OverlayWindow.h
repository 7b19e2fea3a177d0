#pragma once

#include "host/Types.h"

#include <memory>

namespace host
{

class PixelSection;
struct OverlayState;

// A small top-level window that a thread other than the UI thread owns and paints: borderless,
// on top of the others, centred on the work area, without a task-bar entry, taking no input.
// Its owner publishes frames from its own thread; the UI thread, which alone talks to the
// window system, puts the newest one on the screen from its loop and inside its blocking
// waits. The object may be made, used and destroyed on any thread.
class OverlayWindow
{
public:
    OverlayWindow();
    // The UI thread closes the window at its next round.
    ~OverlayWindow();
    OverlayWindow(const OverlayWindow&) = delete;
    OverlayWindow& operator=(const OverlayWindow&) = delete;

    // Shows a copy of the frame; the window takes its size.
    void Show(const PixelSection& frame);
    void Hide();
    [[nodiscard]] bool IsShown() const;

    // The frame the UI thread last put on the screen; false while the screen shows none (before
    // the first present, and after the window was hidden there).
    [[nodiscard]] bool ReadPresented(PixelSection& out) const;

private:
    std::shared_ptr<OverlayState> m_pState;
};

// On the UI thread: brings every overlay window on the screen up to date. The window system
// calls it in every round of the UI thread's loop and inside the UI thread's blocking waits.
void PresentOverlayWindows();

// The window system asks to repaint a window: an overlay's is shown again at the next present.
void OnOverlayExposed(u32 nWindowSystemId);

} // namespace host
