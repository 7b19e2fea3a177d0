#include "engine/core/SurfaceConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace engine
{

void PackPixels24(const u8* pSource, u8* pTarget, u32 nPixels)
{
    for (u32 i = 0; i < nPixels; ++i, pSource += 4, pTarget += 3)
    {
        pTarget[0] = pSource[0];
        pTarget[1] = pSource[1];
        pTarget[2] = pSource[2];
    }
}

void PackPixels16(const u8* pSource, u8* pTarget, u32 nPixels)
{
    for (u32 i = 0; i < nPixels; ++i, pSource += 4, pTarget += 2)
    {
        const u16 nWord = ToRgb565(pSource[0], pSource[1], pSource[2]);
        pTarget[0] = static_cast<u8>(nWord & 0xFF);
        pTarget[1] = static_cast<u8>(nWord >> 8);
    }
}

void StreamPixels(u8* pTarget, const u8* pSource, std::size_t nBytes)
{
    constexpr std::size_t VECTOR = 16;
    // The streaming stores need an aligned target: the bytes before its first vector go as usual.
    const std::size_t nHead =
        std::min(nBytes, (VECTOR - reinterpret_cast<std::uintptr_t>(pTarget) % VECTOR) % VECTOR);
    std::memcpy(pTarget, pSource, nHead);
    std::size_t i = nHead;
    for (; i + VECTOR <= nBytes; i += VECTOR)
    {
        const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSource + i));
        _mm_stream_si128(reinterpret_cast<__m128i*>(pTarget + i), value);
    }
    std::memcpy(pTarget + i, pSource + i, nBytes - i);
    // Later reads of the target see the streamed bytes.
    _mm_sfence();
}

} // namespace engine
