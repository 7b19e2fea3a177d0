// The rows on SSE2, which every x86-64 processor has: blocks of eight pixels in two
// registers of four 32-bit pixels (B, G, R, A from the low byte up).
#include "engine/core/BlitRows.h"

#if defined(__x86_64__)

#include <emmintrin.h>

namespace engine
{

namespace
{

constexpr i32 BLOCK = 8;
constexpr i32 STEP = 4;

__m128i Splat(u32 value)
{
    return _mm_set1_epi32(static_cast<int>(value));
}

__m128i Load(const u8* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

void Store(u8* p, __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value);
}

// Lanes where `mask` is set take `a`, the others `b`.
__m128i Select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

__m128i AlphaBytes(__m128i p)
{
    return _mm_and_si128(p, Splat(0xFF000000));
}

// Lanes whose alpha byte is 0 (transparent source, empty surface).
__m128i IsClear(__m128i p)
{
    return _mm_cmpeq_epi32(AlphaBytes(p), _mm_setzero_si128());
}

// Lanes whose alpha byte is 255.
__m128i IsOpaque(__m128i p)
{
    return _mm_cmpeq_epi32(AlphaBytes(p), Splat(0xFF000000));
}

// (s * a + d * (255 - a)) >> 8 on B, G and R, alpha byte 0. `a2` holds each pixel's a in
// both 16-bit halves of its lane, so that B and R share one multiplication, and G (with
// the alpha byte, thrown away) another; no sum exceeds 255 * 255.
__m128i MixColour(__m128i s, __m128i d, __m128i a2)
{
    const __m128i rbMask = Splat(0x00FF00FF);
    const __m128i ia2 = _mm_sub_epi16(_mm_set1_epi16(255), a2);
    const __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(s, rbMask), a2),
                                                    _mm_mullo_epi16(_mm_and_si128(d, rbMask), ia2)),
                                      8);
    const __m128i ga =
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(s, 8), a2), _mm_mullo_epi16(_mm_srli_epi16(d, 8), ia2));
    return _mm_or_si128(rb, _mm_and_si128(ga, Splat(0x0000FF00)));
}

// Each pixel's source alpha, times the global alpha >> 8 when weighted, in both halves.
template <bool WEIGHTED>
__m128i SourceWeights(__m128i s, __m128i weight)
{
    __m128i a = _mm_srli_epi32(s, 24);
    if (WEIGHTED)
    {
        a = _mm_srli_epi16(_mm_mullo_epi16(a, weight), 8);
    }
    return _mm_or_si128(a, _mm_slli_epi32(a, 16));
}

template <bool WEIGHTED>
__m128i BlendAlpha(__m128i s, __m128i d, __m128i weight)
{
    const __m128i a2 = SourceWeights<WEIGHTED>(s, weight);
    const __m128i colour = Select(IsClear(d), _mm_and_si128(s, Splat(0x00FFFFFF)), MixColour(s, d, a2));
    const __m128i alpha = AlphaBytes(_mm_max_epu8(d, _mm_slli_epi32(a2, 24)));
    return Select(IsClear(s), d, _mm_or_si128(colour, alpha));
}

// An opaque source pixel at weight 255 loses one step per colour byte ((s * 255) >> 8)
// over a non-empty surface pixel and is copied onto an empty one; its alpha stays 255.
__m128i OpaqueOver(__m128i s, __m128i d)
{
    return _mm_subs_epu8(s, _mm_andnot_si128(IsClear(d), Splat(0x00010101)));
}

template <bool WEIGHTED>
__m128i BlendOntoOpaque(__m128i s, __m128i d, __m128i weight)
{
    const __m128i drawn =
        _mm_or_si128(MixColour(s, d, SourceWeights<WEIGHTED>(s, weight)), Splat(0xFF000000));
    return Select(_mm_andnot_si128(IsClear(s), IsOpaque(d)), drawn, d);
}

__m128i OpaqueOntoOpaque(__m128i s, __m128i d)
{
    return Select(IsOpaque(d), _mm_subs_epu8(s, Splat(0x00010101)), d);
}

__m128i BlendKeyed(__m128i s, __m128i d, __m128i weights)
{
    return Select(IsClear(s), d, _mm_or_si128(MixColour(s, d, weights), Splat(0xFF000000)));
}

// Whole blocks: all transparent, all of alpha 255, none transparent.
bool AllClear(__m128i s0, __m128i s1)
{
    return _mm_movemask_epi8(IsClear(_mm_or_si128(s0, s1))) == 0xFFFF;
}

bool AllOpaque(__m128i s0, __m128i s1)
{
    return _mm_movemask_epi8(IsOpaque(_mm_and_si128(s0, s1))) == 0xFFFF;
}

bool NoneClear(__m128i s0, __m128i s1)
{
    return _mm_movemask_epi8(_mm_or_si128(IsClear(s0), IsClear(s1))) == 0;
}

template <BlitRowKind KIND, bool WEIGHTED>
__m128i BlendPixels(__m128i s, __m128i d, __m128i weights)
{
    if constexpr (KIND == BlitRowKind::Keyed)
    {
        return WEIGHTED ? BlendKeyed(s, d, weights) : Select(IsClear(s), d, s);
    }
    else if constexpr (KIND == BlitRowKind::Alpha)
    {
        return BlendAlpha<WEIGHTED>(s, d, weights);
    }
    else
    {
        return BlendOntoOpaque<WEIGHTED>(s, d, weights);
    }
}

// Whether a block gets its row's shortcut: a keyed copy without a transparent pixel is
// stored as it is; an unweighted alpha block of alpha 255 only loses one step a byte.
template <BlitRowKind KIND, bool WEIGHTED>
bool TakesShortcut(__m128i s0, __m128i s1)
{
    if constexpr (WEIGHTED)
    {
        return false;
    }
    else if constexpr (KIND == BlitRowKind::Keyed)
    {
        return NoneClear(s0, s1);
    }
    else
    {
        return AllOpaque(s0, s1);
    }
}

template <BlitRowKind KIND>
__m128i Shortcut(__m128i s, const u8* d)
{
    if constexpr (KIND == BlitRowKind::Keyed)
    {
        return s;
    }
    else if constexpr (KIND == BlitRowKind::Alpha)
    {
        return OpaqueOver(s, Load(d));
    }
    else
    {
        return OpaqueOntoOpaque(s, Load(d));
    }
}

// Blocks of eight first: a transparent one is skipped, one that its row's shortcut
// covers takes it; then four pixels at a time, and the scalar row for the last three
// or fewer.
template <BlitRowKind KIND, bool WEIGHTED>
struct Sse2Rows
{
    static void Run(u8* d, const u8* s, i32 count, u32 weight)
    {
        const __m128i weights = _mm_set1_epi16(static_cast<short>(weight));
        i32 x = 0;
        for (; x + BLOCK <= count; x += BLOCK)
        {
            u8* dp = d + x * 4;
            const __m128i s0 = Load(s + x * 4);
            const __m128i s1 = Load(s + x * 4 + 16);
            if (AllClear(s0, s1))
            {
                continue;
            }
            if (TakesShortcut<KIND, WEIGHTED>(s0, s1))
            {
                Store(dp, Shortcut<KIND>(s0, dp));
                Store(dp + 16, Shortcut<KIND>(s1, dp + 16));
                continue;
            }
            Store(dp, BlendPixels<KIND, WEIGHTED>(s0, Load(dp), weights));
            Store(dp + 16, BlendPixels<KIND, WEIGHTED>(s1, Load(dp + 16), weights));
        }
        for (; x + STEP <= count; x += STEP)
        {
            Store(d + x * 4, BlendPixels<KIND, WEIGHTED>(Load(s + x * 4), Load(d + x * 4), weights));
        }
        if (x < count)
        {
            SelectBlitRow<KIND, WEIGHTED>(GetScalarBlitRows())(d + x * 4, s + x * 4, count - x, weight);
        }
    }
};

} // namespace

const BlitRowKernels& GetSse2BlitRows()
{
    static constexpr BlitRowKernels rows = MakeBlitRowKernels<Sse2Rows>();
    return rows;
}

} // namespace engine

#endif
