#pragma once

#include "engine/core/DrawParams.h"
#include "host/Types.h"

#include <algorithm>

namespace engine
{

// The blend rules of the blitter, one surface pixel (B, G, R, A bytes) at a time. The
// pixel loops apply them directly; the vector rows must give the same bytes.

// A source pixel as the loops see it: palette colour already looked up.
struct Texel
{
    u8 b = 0;
    u8 g = 0;
    u8 r = 0;
    u8 a = 0;
    bool visible = false;
};

// A 32-bit source pixel; transparent when its alpha byte is 0.
[[nodiscard]] inline Texel MakeTexel32(const u8* p)
{
    return Texel{p[0], p[1], p[2], p[3], p[3] != 0};
}

// The solid colour and threshold of a matte other than DRAW_NO_MATTE.
struct Matte
{
    bool active = false;
    u8 threshold = 0;
    u8 channel[3] = {0, 0, 0}; // B, G, R
};

[[nodiscard]] inline Matte MakeMatte(u32 matte)
{
    Matte m;
    if (matte == DRAW_NO_MATTE)
    {
        return m;
    }
    m.active = true;
    m.threshold = static_cast<u8>(matte >> 24);
    m.channel[0] = static_cast<u8>(matte >> 16);
    m.channel[1] = static_cast<u8>(matte >> 8);
    m.channel[2] = static_cast<u8>(matte);
    return m;
}

[[nodiscard]] inline u8 Mix(i32 s, i32 d, i32 a)
{
    return static_cast<u8>((s * a + d * (255 - a)) >> 8);
}

// Alpha blending onto the surface, or onto the matte colour.
struct AlphaOp
{
    i32 weight = -1; // -1: the source alpha as it is
    Matte matte;
    bool indexed = false;
    bool ontoOpaque = false;

    void operator()(u8* d, const Texel& t) const
    {
        const i32 a = weight < 0 ? t.a : (t.a * weight) >> 8;
        if (ontoOpaque && d[3] != 255)
        {
            return;
        }
        if (matte.active)
        {
            if (indexed ? t.a < matte.threshold : t.a <= matte.threshold)
            {
                return;
            }
            d[0] = Mix(t.b, matte.channel[0], a);
            d[1] = Mix(t.g, matte.channel[1], a);
            d[2] = Mix(t.r, matte.channel[2], a);
            if (!ontoOpaque)
            {
                d[3] = 255;
            }
            return;
        }
        if (!ontoOpaque && d[3] == 0)
        {
            d[0] = t.b;
            d[1] = t.g;
            d[2] = t.r;
            d[3] = static_cast<u8>(a);
            return;
        }
        d[0] = Mix(t.b, d[0], a);
        d[1] = Mix(t.g, d[1], a);
        d[2] = Mix(t.r, d[2], a);
        if (!ontoOpaque)
        {
            d[3] = std::max<u8>(d[3], static_cast<u8>(a));
        }
    }
};

// Images without alpha: copied, or blended by the global alpha with the surface or matte.
struct KeyedOp
{
    i32 weight = -1; // -1: copy
    Matte matte;
    bool indexed = false;

    void operator()(u8* d, const Texel& t) const
    {
        if (weight < 0)
        {
            d[0] = t.b;
            d[1] = t.g;
            d[2] = t.r;
            d[3] = indexed ? 255 : t.a;
            return;
        }
        if (matte.active)
        {
            if (!indexed && t.a <= matte.threshold)
            {
                return;
            }
            d[0] = Mix(t.b, matte.channel[0], weight);
            d[1] = Mix(t.g, matte.channel[1], weight);
            d[2] = Mix(t.r, matte.channel[2], weight);
        }
        else
        {
            d[0] = Mix(t.b, d[0], weight);
            d[1] = Mix(t.g, d[1], weight);
            d[2] = Mix(t.r, d[2], weight);
        }
        d[3] = 255;
    }
};

} // namespace engine
