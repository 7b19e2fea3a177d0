#include "engine/core/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// A ground is chosen a little above the least contrast, so that rounding never takes it below.
constexpr double CARRIED_CONTRAST = LEAST_TEXT_CONTRAST + 0.15;
constexpr int SEARCH_STEPS = 16;

double Linear(u32 nChannel)
{
    const double c = nChannel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colour moved the share towards the end colour, channel by channel.
u32 Towards(u32 nRgb, u32 nEnd, double fShare)
{
    u32 nMixed = 0;
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const double from = (nRgb >> nShift) & 0xFF;
        const double to = (nEnd >> nShift) & 0xFF;
        nMixed |= static_cast<u32>(std::lround(from + (to - from) * fShare)) << nShift;
    }
    return nMixed;
}

// The least share towards the end colour whose ground carries the text, or none when even the
// end colour does not.
std::optional<u32> LeastCarrying(u32 nTextRgb, u32 nEnd)
{
    if (ContrastRatio(nTextRgb, nEnd) < CARRIED_CONTRAST)
        return std::nullopt;
    double fLow = 0.0;
    double fHigh = 1.0;
    for (int i = 0; i < SEARCH_STEPS; ++i)
    {
        const double fMiddle = (fLow + fHigh) / 2;
        (ContrastRatio(nTextRgb, Towards(nTextRgb, nEnd, fMiddle)) >= CARRIED_CONTRAST ? fHigh : fLow) =
            fMiddle;
    }
    return Towards(nTextRgb, nEnd, fHigh);
}

} // namespace

double RelativeLuminance(u32 nRgb)
{
    return 0.2126 * Linear((nRgb >> 16) & 0xFF) + 0.7152 * Linear((nRgb >> 8) & 0xFF) +
           0.0722 * Linear(nRgb & 0xFF);
}

double ContrastRatio(u32 nRgbA, u32 nRgbB)
{
    const double a = RelativeLuminance(nRgbA);
    const double b = RelativeLuminance(nRgbB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::optional<u32> FindCarryingGround(u32 nTextRgb, u32 nGroundRgb)
{
    if (ContrastRatio(nTextRgb, nGroundRgb) >= LEAST_TEXT_CONTRAST)
        return std::nullopt;
    constexpr u32 BLACK = 0x000000;
    constexpr u32 WHITE = 0xFFFFFF;
    // The side of the text the ground already lies on is tried first: the least change to it.
    const bool bGroundDarker = RelativeLuminance(nGroundRgb) < RelativeLuminance(nTextRgb);
    const u32 nFirst = bGroundDarker ? BLACK : WHITE;
    const u32 nSecond = bGroundDarker ? WHITE : BLACK;
    if (std::optional<u32> ground = LeastCarrying(nTextRgb, nFirst))
        return ground;
    if (std::optional<u32> ground = LeastCarrying(nTextRgb, nSecond))
        return ground;
    return ContrastRatio(nTextRgb, BLACK) >= ContrastRatio(nTextRgb, WHITE) ? BLACK : WHITE;
}

} // namespace engine
