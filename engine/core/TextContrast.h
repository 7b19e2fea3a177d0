#pragma once

#include "host/Types.h"

#include <optional>

namespace engine
{

// The least contrast of body text with its ground that reads (WCAG's ratio for normal text).
inline constexpr double LEAST_TEXT_CONTRAST = 4.5;

// A colour number (0x00BBGGRR, as pens and markup take it) as 0xRRGGBB, and back.
[[nodiscard]] constexpr u32 SwapRedAndBlue(u32 nColour)
{
    return ((nColour & 0xFF) << 16) | (nColour & 0xFF00) | ((nColour >> 16) & 0xFF);
}

// WCAG's relative luminance of a 0xRRGGBB colour, 0 (black) to 1 (white).
[[nodiscard]] double RelativeLuminance(u32 nRgb);
// WCAG's contrast ratio of two 0xRRGGBB colours, 1 to 21, whichever is lighter.
[[nodiscard]] double ContrastRatio(u32 nRgbA, u32 nRgbB);

// For a text colour that does not read on the ground (both 0xRRGGBB): a ground of the text's own
// hue that carries it, darkened (or lightened, on the side the ground lies first) no further
// than it must be; nothing when the text reads as it is.
[[nodiscard]] std::optional<u32> FindCarryingGround(u32 nTextRgb, u32 nGroundRgb);

} // namespace engine
