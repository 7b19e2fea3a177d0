#include "engine/core/SurfaceConvert.h"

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

} // namespace engine
