/*
 * Runs a six-colour ring that serves as both the animation state and the picture. SetColors fills
 * the ring, the timer message rotates it by one and then calls the step callback, and Draw paints
 * whatever the ring holds at that moment. The timer hangs on a message handle that lives from
 * constructor to destructor, while Start and Stop only switch the timer on it.
 */
#include "platform/frame/BusyIndicator.h"

#include "platform/frame/SectionPainting.h"

#include <algorithm>
#include <utility>

namespace
{

[[nodiscard]] i32 Channel(u32 nColor, u32 nChannel)
{
    return static_cast<i32>((nColor >> (8 * nChannel)) & 0xFF);
}

} // namespace

CBusyIndicator::CBusyIndicator(std::function<void()> onStep) : m_onStep(std::move(onStep))
{
    m_hTimer = host::CreateMessageHandle(
        [this](u32 message, std::uintptr_t wParam, std::intptr_t)
        {
            if (message == host::WM_TIMER)
                OnTimer(static_cast<u32>(wParam));
            return std::intptr_t{0};
        });
}

CBusyIndicator::~CBusyIndicator()
{
    host::DestroyMessageHandle(m_hTimer);
}

void CBusyIndicator::SetColors(u32 nForeground, u32 nBackground)
{
    m_nForeground = nForeground;
    m_nBackground = nBackground;
    m_colors[FOREGROUND_BLOCK] = nForeground;
    // Division truncates toward zero, so three steps never pass the background: 100 over 0 gives a
    // step of 33 and blocks 3 to 0 hold 100, 67, 34 and 1. The steps and m_nBackground must be set
    // before FadeFrom is called.
    for (u32 c = 0; c < 3; ++c)
        m_steps[c] = (Channel(nForeground, c) - Channel(nBackground, c)) / 3;
    for (u32 i = FOREGROUND_BLOCK; i > 0; --i)
        m_colors[i - 1] = FadeFrom(m_colors[i]);
    for (u32 i = FOREGROUND_BLOCK + 1; i < BLOCK_COUNT; ++i)
        m_colors[i] = FadeFrom(m_colors[i - 1]);
}

u32 CBusyIndicator::FadeFrom(u32 nNeighbour) const
{
    u32 nColor = 0;
    for (u32 c = 0; c < 3; ++c)
    {
        const i32 nBackground = Channel(m_nBackground, c);
        i32 nValue = Channel(nNeighbour, c) - m_steps[c];
        // The step's sign tells from which side the background is approached. The clamp also keeps
        // the value within 0..255, so the shift below cannot spill into the next channel.
        if ((m_steps[c] >= 0 && nValue < nBackground) || (m_steps[c] < 0 && nValue > nBackground))
            nValue = nBackground;
        nColor |= static_cast<u32>(nValue) << (8 * c);
    }
    return nColor;
}

void CBusyIndicator::Start(u32 nPeriodMs)
{
    Stop();
    m_bRunning = host::SetTimer(m_hTimer, TIMER_ANIMATE, nPeriodMs) != 0;
}

void CBusyIndicator::Stop()
{
    (void)host::KillTimer(m_hTimer, TIMER_ANIMATE);
    m_bRunning = false;
}

void CBusyIndicator::OnTimer(u32 nId)
{
    if (nId != TIMER_ANIMATE)
        return;
    // Reverse iterators make this a rotation to the right: a b c d e f becomes f a b c d e, and
    // six steps restore the start.
    std::rotate(m_colors.rbegin(), m_colors.rbegin() + 1, m_colors.rend());
    if (m_onStep)
        m_onStep();
}

void CBusyIndicator::Draw(host::PixelSection& target, const host::HostRect& rect) const
{
    FillSectionRect(target, rect, m_nBackground);
    const i32 nBlockWidth = (rect.right - rect.left) / static_cast<i32>(BLOCK_COUNT);
    for (u32 i = 0; i < BLOCK_COUNT; ++i)
    {
        const i32 nLeft = rect.left + static_cast<i32>(i) * nBlockWidth;
        // The last block takes the remainder of the division: a width of 100 gives five blocks of
        // 16 and a last one of 20.
        const i32 nRight = i + 1 == BLOCK_COUNT ? rect.right : nLeft + nBlockWidth;
        FillSectionRect(target, {nLeft, rect.top, nRight, rect.bottom}, m_colors[i]);
    }
}
