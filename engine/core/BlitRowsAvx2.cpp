// The rows on AVX2, for the processors that have it: blocks of sixteen pixels in two
// registers of eight 32-bit pixels (B, G, R, A from the low byte up). Only these
// functions are compiled for AVX2; the rest of the program runs anywhere.
#include "engine/core/BlitRows.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace engine
{

namespace
{

constexpr i32 BLOCK = 16;
constexpr i32 STEP = 8;

[[gnu::target("avx2")]] __m256i Splat(u32 value)
{
    return _mm256_set1_epi32(static_cast<int>(value));
}

[[gnu::target("avx2")]] __m256i Load(const u8* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] void Store(u8* p, __m256i value)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), value);
}

// Lanes where `mask` is set take `a`, the others `b`.
[[gnu::target("avx2")]] __m256i Select(__m256i mask, __m256i a, __m256i b)
{
    return _mm256_blendv_epi8(b, a, mask);
}

[[gnu::target("avx2")]] __m256i AlphaBytes(__m256i p)
{
    return _mm256_and_si256(p, Splat(0xFF000000));
}

// Lanes whose alpha byte is 0 (transparent source, empty surface).
[[gnu::target("avx2")]] __m256i IsClear(__m256i p)
{
    return _mm256_cmpeq_epi32(AlphaBytes(p), _mm256_setzero_si256());
}

// Lanes whose alpha byte is 255.
[[gnu::target("avx2")]] __m256i IsOpaque(__m256i p)
{
    return _mm256_cmpeq_epi32(AlphaBytes(p), Splat(0xFF000000));
}

// (s * a + d * (255 - a)) >> 8 on B, G and R, alpha byte 0. `a2` holds each pixel's a in
// both 16-bit halves of its lane, so that B and R share one multiplication, and G (with
// the alpha byte, thrown away) another; no sum exceeds 255 * 255.
[[gnu::target("avx2")]] __m256i MixColour(__m256i s, __m256i d, __m256i a2)
{
    const __m256i rbMask = Splat(0x00FF00FF);
    const __m256i ia2 = _mm256_sub_epi16(_mm256_set1_epi16(255), a2);
    const __m256i rb =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, rbMask), a2),
                                           _mm256_mullo_epi16(_mm256_and_si256(d, rbMask), ia2)),
                          8);
    const __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a2),
                                        _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), ia2));
    return _mm256_or_si256(rb, _mm256_and_si256(ga, Splat(0x0000FF00)));
}

// Each pixel's source alpha, times the global alpha >> 8 when weighted, in both halves.
template <bool WEIGHTED>
[[gnu::target("avx2")]] __m256i SourceWeights(__m256i s, __m256i weight)
{
    __m256i a = _mm256_srli_epi32(s, 24);
    if (WEIGHTED)
    {
        a = _mm256_srli_epi16(_mm256_mullo_epi16(a, weight), 8);
    }
    return _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
}

template <bool WEIGHTED>
[[gnu::target("avx2")]] __m256i BlendAlpha(__m256i s, __m256i d, __m256i weight)
{
    const __m256i a2 = SourceWeights<WEIGHTED>(s, weight);
    const __m256i colour = Select(IsClear(d), _mm256_and_si256(s, Splat(0x00FFFFFF)), MixColour(s, d, a2));
    const __m256i alpha = AlphaBytes(_mm256_max_epu8(d, _mm256_slli_epi32(a2, 24)));
    return Select(IsClear(s), d, _mm256_or_si256(colour, alpha));
}

// An opaque source pixel at weight 255 loses one step per colour byte ((s * 255) >> 8)
// over a non-empty surface pixel and is copied onto an empty one; its alpha stays 255.
[[gnu::target("avx2")]] __m256i OpaqueOver(__m256i s, __m256i d)
{
    return _mm256_subs_epu8(s, _mm256_andnot_si256(IsClear(d), Splat(0x00010101)));
}

template <bool WEIGHTED>
[[gnu::target("avx2")]] __m256i BlendOntoOpaque(__m256i s, __m256i d, __m256i weight)
{
    const __m256i drawn =
        _mm256_or_si256(MixColour(s, d, SourceWeights<WEIGHTED>(s, weight)), Splat(0xFF000000));
    return Select(_mm256_andnot_si256(IsClear(s), IsOpaque(d)), drawn, d);
}

[[gnu::target("avx2")]] __m256i OpaqueOntoOpaque(__m256i s, __m256i d)
{
    return Select(IsOpaque(d), _mm256_subs_epu8(s, Splat(0x00010101)), d);
}

[[gnu::target("avx2")]] __m256i BlendKeyed(__m256i s, __m256i d, __m256i weights)
{
    return Select(IsClear(s), d, _mm256_or_si256(MixColour(s, d, weights), Splat(0xFF000000)));
}

// Whole blocks: all transparent, all of alpha 255, none transparent.
[[gnu::target("avx2")]] bool AllClear(__m256i s0, __m256i s1)
{
    return _mm256_testz_si256(_mm256_or_si256(s0, s1), Splat(0xFF000000)) != 0;
}

[[gnu::target("avx2")]] bool AllOpaque(__m256i s0, __m256i s1)
{
    return _mm256_testc_si256(_mm256_and_si256(s0, s1), Splat(0xFF000000)) != 0;
}

[[gnu::target("avx2")]] bool NoneClear(__m256i s0, __m256i s1)
{
    const __m256i clear = _mm256_or_si256(IsClear(s0), IsClear(s1));
    return _mm256_testz_si256(clear, clear) != 0;
}

template <BlitRowKind KIND, bool WEIGHTED>
[[gnu::target("avx2")]] __m256i BlendPixels(__m256i s, __m256i d, __m256i weights)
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
[[gnu::target("avx2")]] bool TakesShortcut(__m256i s0, __m256i s1)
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
[[gnu::target("avx2")]] __m256i Shortcut(__m256i s, const u8* d)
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

// Blocks of sixteen first: a transparent one is skipped, one that its row's shortcut
// covers takes it; then eight pixels at a time, and the scalar row for the last
// seven or fewer.
template <BlitRowKind KIND, bool WEIGHTED>
struct Avx2Rows
{
    [[gnu::target("avx2")]] static void Run(u8* d, const u8* s, i32 count, u32 weight)
    {
        const __m256i weights = _mm256_set1_epi16(static_cast<short>(weight));
        i32 x = 0;
        for (; x + BLOCK <= count; x += BLOCK)
        {
            u8* dp = d + x * 4;
            const __m256i s0 = Load(s + x * 4);
            const __m256i s1 = Load(s + x * 4 + 32);
            if (AllClear(s0, s1))
            {
                continue;
            }
            if (TakesShortcut<KIND, WEIGHTED>(s0, s1))
            {
                Store(dp, Shortcut<KIND>(s0, dp));
                Store(dp + 32, Shortcut<KIND>(s1, dp + 32));
                continue;
            }
            Store(dp, BlendPixels<KIND, WEIGHTED>(s0, Load(dp), weights));
            Store(dp + 32, BlendPixels<KIND, WEIGHTED>(s1, Load(dp + 32), weights));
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

const BlitRowKernels& GetAvx2BlitRows()
{
    static constexpr BlitRowKernels rows = MakeBlitRowKernels<Avx2Rows>();
    return rows;
}

} // namespace engine

#endif
