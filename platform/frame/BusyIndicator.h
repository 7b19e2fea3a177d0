#pragma once

#include "host/HostRect.h"
#include "host/Messages.h"
#include "host/Types.h"

#include <array>
#include <functional>

namespace host
{
class PixelSection;
}

// The wait window's busy indicator: six blocks side by side whose colours fade from the
// foreground at block 3 toward the background on both sides. Each step of its timer moves every
// colour one block on, so that the bright band runs along the bar.
class CBusyIndicator
{
public:
    static constexpr u32 BLOCK_COUNT = 6;
    static constexpr u32 FOREGROUND_BLOCK = 3;
    static constexpr u32 TIMER_ANIMATE = 1;
    static constexpr u32 INITIAL_BACKGROUND = 0xFFFFFF;

    // Made on the thread whose loop runs its timer; onStep runs after each step, to draw it.
    explicit CBusyIndicator(std::function<void()> onStep);
    ~CBusyIndicator();
    CBusyIndicator(const CBusyIndicator&) = delete;
    CBusyIndicator& operator=(const CBusyIndicator&) = delete;

    // Colours are 0x00BBGGRR.
    void SetColors(u32 nForeground, u32 nBackground);
    // (Re)starts the steps with the period; Stop ends them.
    void Start(u32 nPeriodMs);
    void Stop();
    [[nodiscard]] bool IsRunning() const { return m_bRunning; }
    // WM_TIMER of the animation timer: one step.
    void OnTimer(u32 nId);
    // The bar in the rectangle of the section.
    void Draw(host::PixelSection& target, const host::HostRect& rect) const;

    [[nodiscard]] const std::array<u32, BLOCK_COUNT>& GetColors() const { return m_colors; }
    [[nodiscard]] u32 GetForeground() const { return m_nForeground; }
    [[nodiscard]] u32 GetBackground() const { return m_nBackground; }

private:
    // A block's colour made from its neighbour: one step nearer the background, never past it.
    [[nodiscard]] u32 FadeFrom(u32 nNeighbour) const;

    std::function<void()> m_onStep;
    host::MessageHandle m_hTimer = 0;
    bool m_bRunning = false;
    std::array<u32, BLOCK_COUNT> m_colors{};
    u32 m_nForeground = 0;
    u32 m_nBackground = INITIAL_BACKGROUND;
    std::array<i32, 3> m_steps{}; // red, green, blue
};
