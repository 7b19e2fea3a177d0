/*
 * Keeps a block of 32-bit pixels together with the rectangle that changed since it was last taken.
 * Pixels come in by copy, by conversion from packed screen depths, by swapping buffers or by
 * direct writing, and each way widens the changed area. TakeChangedArea hands that area over and
 * starts it afresh, while SavePng reads the pixels without touching it.
 */
#include "host/media/PixelSection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace host
{

namespace
{

// 268,435,456 pixels, which at 4 bytes each make 1 GiB, so GetByteSize fits its 32 bits.
constexpr i64 MAX_SECTION_PIXELS = i64{16384} * 16384;

// Packed pixels of a screen depth (32, 24 or 16 bits) as B, G, R, A pixels.
void UnpackPixels(const u8* pIn, u8* pOut, u32 nPixels, u32 nBitsPerPixel)
{
    if (nBitsPerPixel == 32)
    {
        // The fourth byte is copied as it comes, whereas the other depths get an alpha of 255.
        std::memcpy(pOut, pIn, nPixels * std::size_t{4});
        return;
    }
    for (u32 i = 0; i < nPixels; ++i, pOut += 4)
    {
        if (nBitsPerPixel == 24)
        {
            pOut[0] = pIn[i * 3];
            pOut[1] = pIn[i * 3 + 1];
            pOut[2] = pIn[i * 3 + 2];
        }
        else
        {
            // The word is low byte first: blue in bits 0-4, green in 5-10, red in 11-15. The
            // shifts fill the low bits with zeros, so white, 0xFFFF, becomes 248, 252, 248.
            const u32 nWord = pIn[i * 2] | (u32{pIn[i * 2 + 1]} << 8);
            pOut[0] = static_cast<u8>((nWord & 0x1F) << 3);
            pOut[1] = static_cast<u8>(((nWord >> 5) & 0x3F) << 2);
            pOut[2] = static_cast<u8>(((nWord >> 11) & 0x1F) << 3);
        }
        pOut[3] = 255;
    }
}

} // namespace

void PixelMemoryFree::operator()(u8* pPixels) const noexcept
{
    // Matches the calloc in AllocatePixels; delete[] would be wrong for this memory.
    std::free(pPixels);
}

PixelMemory AllocatePixels(std::size_t nBytes)
{
    // The C heap clears only what it hands out again; pages fresh from the system it leaves alone.
    PixelMemory pPixels(static_cast<u8*>(std::calloc(nBytes == 0 ? 1 : nBytes, 1)));
    if (pPixels == nullptr)
        throw std::bad_alloc();
    return pPixels;
}

PixelSection::PixelSection(i32 nWidth, i32 nHeight)
{
    // A refused size leaves an empty section, 0 by 0 without pixels.
    static_cast<void>(Resize(nWidth, nHeight));
}

bool PixelSection::Resize(i32 nWidth, i32 nHeight)
{
    // The product is taken in 64 bits, since two large sizes would overflow 32. A refused size
    // leaves the section as it was.
    if (nWidth < 1 || nHeight < 1 || i64{nWidth} * nHeight > MAX_SECTION_PIXELS)
        return false;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    // Always a new block, even for the same size, so pointers taken from GetPixels before are
    // dead.
    m_pPixels = AllocatePixels(GetByteSize());
    m_changed = {0, 0, m_nWidth, m_nHeight};
    return true;
}

bool PixelSection::CopyFrom(const PixelSection& source)
{
    if (source.GetPixels() == nullptr)
        return false;
    // Equal sizes keep the memory and skip the allocation.
    if ((m_nWidth != source.m_nWidth || m_nHeight != source.m_nHeight) &&
        !Resize(source.m_nWidth, source.m_nHeight))
        return false;
    // The non-const GetPixels on this side also marks the whole section changed; the source's area
    // is untouched.
    std::memcpy(GetPixels(), source.GetPixels(), GetByteSize());
    return true;
}

bool PixelSection::SetBits(const u8* pBits, u32 nByteCount, u32 nBitsPerPixel)
{
    return SetBitsInRect(pBits, nByteCount, nBitsPerPixel, {0, 0, m_nWidth, m_nHeight});
}

bool PixelSection::SetBitsInRect(const u8* pBits, u32 nByteCount, u32 nBitsPerPixel, HostRect rect)
{
    const u32 nPixels = static_cast<u32>(m_nWidth) * static_cast<u32>(m_nHeight);
    // The bytes must cover the whole section however small the rectangle: 10x10 pixels at 24 bits
    // need 300.
    if (pBits == nullptr || !m_pPixels ||
        (nBitsPerPixel != 16 && nBitsPerPixel != 24 && nBitsPerPixel != 32) ||
        nByteCount < nPixels * (nBitsPerPixel / 8))
        return false;
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, m_nWidth);
    rect.bottom = std::min(rect.bottom, m_nHeight);
    // Nothing left after the cut counts as success, with no change noted.
    if (rect.IsEmpty())
        return true;
    // Rows as wide as the section lie back to back: one run for all of them.
    const bool bWholeRows = rect.left == 0 && rect.right == m_nWidth;
    // In a section 100 wide, rows 20 to 49 at full width are one run of 3000 pixels; columns 10 to
    // 29 take 30 runs of 20.
    const i32 nRunPixels = bWholeRows ? m_nWidth * (rect.bottom - rect.top) : rect.right - rect.left;
    const i32 nRunEnd = bWholeRows ? rect.top + 1 : rect.bottom;
    const std::size_t nInBytes = nBitsPerPixel / 8;
    for (i32 y = rect.top; y < nRunEnd; ++y)
    {
        // The same pixel index serves both sides: row 2, column 5 at width 100 is pixel 205, read
        // at byte 615 for 24 bits and written at byte 820.
        const std::size_t nFirst = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                                   static_cast<std::size_t>(rect.left);
        UnpackPixels(pBits + nFirst * nInBytes, m_pPixels.get() + nFirst * 4, static_cast<u32>(nRunPixels),
                     nBitsPerPixel);
    }
    m_changed = UnionRect(m_changed, rect);
    return true;
}

u8* PixelSection::GetPixelsToChange(HostRect rect)
{
    // The pointer returned is to the section's first pixel, not to the rectangle's corner.
    m_changed = UnionRect(m_changed, rect);
    return m_pPixels.get();
}

void PixelSection::SwapPixels(PixelMemory& pPixels)
{
    // The caller is left holding the old pixels. Width and height stay, so both buffers must be of
    // the same size.
    m_pPixels.swap(pPixels);
    m_changed = {0, 0, m_nWidth, m_nHeight};
}

HostRect PixelSection::TakeChangedArea()
{
    // Taking the area clears it, so a second reader would miss the change.
    const HostRect changed = m_changed;
    m_changed = {};
    return changed;
}

bool PixelSection::SavePng(std::string_view hostPath) const
{
    if (!m_pPixels)
        return false;
    // The surface borrows the pixels without copying or owning them; the cast is needed because
    // SDL takes a non-const pointer.
    SDL_Surface* pSurface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<u8*>(m_pPixels.get()), m_nWidth, m_nHeight, 32, m_nWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (pSurface == nullptr)
        return false;
    // The screen keeps no alpha: a screenshot is opaque, as the window shows it.
    SDL_Surface* pOpaque = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGB24, 0);
    // The converted surface has pixels of its own, so the borrowing one can go before the result
    // is checked.
    SDL_FreeSurface(pSurface);
    if (pOpaque == nullptr)
        return false;
    // A string_view need not end in a zero, which the C call relies on.
    const std::string path(hostPath);
    const bool bSaved = IMG_SavePNG(pOpaque, path.c_str()) == 0;
    SDL_FreeSurface(pOpaque);
    return bSaved;
}

} // namespace host
