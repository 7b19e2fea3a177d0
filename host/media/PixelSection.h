#pragma once

#include "host/HostRect.h"
#include "host/Types.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace host
{

// Pixel memory from AllocatePixels, given back to the C heap.
struct PixelMemoryFree
{
    void operator()(u8* pPixels) const noexcept;
};
using PixelMemory = std::unique_ptr<u8[], PixelMemoryFree>;

// Zeroed pixel memory of that many bytes. Fresh memory from the system comes zeroed and is left
// untouched, so that a buffer is paid for only where it is first drawn on. It stays in small
// pages: on a virtual machine a huge page fresh from the system costs many times more to bring in
// than its small pages do (the host hands back freed huge blocks and has to find them again).
[[nodiscard]] PixelMemory AllocatePixels(std::size_t nBytes);

// A 32-bit pixel section: B, G, R, A per pixel, top row first, width * 4 bytes a row.
class PixelSection
{
public:
    PixelSection() = default;
    PixelSection(i32 nWidth, i32 nHeight);

    // Zeroed pixels of the new size; false for a size below 1 or too large.
    bool Resize(i32 nWidth, i32 nHeight);
    [[nodiscard]] i32 GetWidth() const { return m_nWidth; }
    [[nodiscard]] i32 GetHeight() const { return m_nHeight; }
    // Writing through these pixels counts as a change of the whole section.
    [[nodiscard]] u8* GetPixels()
    {
        m_changed = {0, 0, m_nWidth, m_nHeight};
        return m_pPixels.get();
    }
    [[nodiscard]] const u8* GetPixels() const { return m_pPixels.get(); }
    [[nodiscard]] u32 GetByteSize() const
    {
        return static_cast<u32>(m_nWidth) * static_cast<u32>(m_nHeight) * 4;
    }

    // The pixels for writing inside `rect` only, which counts as a change of that area.
    [[nodiscard]] u8* GetPixelsToChange(HostRect rect);
    // Gives these pixels for the caller's, which hold GetByteSize() bytes: a change of the whole
    // section without a copy.
    void SwapPixels(PixelMemory& pPixels);

    // Takes the size and the pixels of another section; false when it has none.
    bool CopyFrom(const PixelSection& source);

    // Fills the section from packed pixels of a screen depth: 32 (B, G, R, x), 24 (B, G, R)
    // or 16 (RGB565 words); false for another depth or too few bytes.
    bool SetBits(const u8* pBits, u32 nByteCount, u32 nBitsPerPixel);
    // The same for the pixels inside `rect` only (cut to the section); the packed
    // pixels still cover the whole section, and the rest of it is left as it is.
    bool SetBitsInRect(const u8* pBits, u32 nByteCount, u32 nBitsPerPixel, HostRect rect);

    // The area changed since the window that presents the section last took it (all of
    // it when new or resized); nothing until the next change.
    [[nodiscard]] HostRect TakeChangedArea();

    // Writes the pixels as a PNG file (host path); false on failure.
    [[nodiscard]] bool SavePng(std::string_view hostPath) const;

private:
    i32 m_nWidth = 0;
    i32 m_nHeight = 0;
    PixelMemory m_pPixels;
    HostRect m_changed;
};

} // namespace host
