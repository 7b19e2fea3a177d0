#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

#include <type_traits>

namespace engine
{

// Draw flag bits the blitter reads from the drawn object's flag word.
constexpr u32 DRAW_OWN_CLIP = 0x0002;
constexpr u32 DRAW_ONTO_OPAQUE = 0x0008;
constexpr u32 DRAW_SMOOTH_ROTATION = 0x0020;
constexpr u32 DRAW_INVERT = 0x0800;
constexpr u32 DRAW_SMOOTH_STRETCH = 0x4000;

// The matte value of a normal draw; any other value is 0xTTBBGGRR (threshold, solid colour).
constexpr u32 DRAW_NO_MATTE = 0xFF00FF;

// The placement of one draw: sixteen words.
struct DrawParams
{
    double angle = 0.0; // degrees; 0 means unrotated
    i32 centerX = 0;    // surface position of the image centre
    i32 centerY = 0;
    i32 reserved0 = 0;
    i32 x = 0; // the drawn object's own position, used only to move `clip`
    i32 y = 0;
    i32 reserved1 = 0;
    i32 width = 0; // target size of the drawn rectangle
    i32 height = 0;
    i32 radius = 0; // half diagonal of the target; 0 or less: not computed yet
    u32 drawFlags = 0;
    Rect clip; // the object's own clip rectangle, with DRAW_OWN_CLIP
};
static_assert(sizeof(DrawParams) == 64);
static_assert(std::is_trivially_copyable_v<DrawParams>);

// The 32-bit target of a draw: B, G, R, A per pixel, top row first, width * 4 bytes a row.
// The blitter reads the first three fields and always writes 4-byte pixels.
struct SurfaceInfo
{
    u8* pixels = nullptr;
    i32 width = 0;
    i32 height = 0;
    i32 bytesPerPixel = 4;
    u32 colorKey = DRAW_NO_MATTE;
};

} // namespace engine
