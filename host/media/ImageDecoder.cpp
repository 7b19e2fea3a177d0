#include "host/media/ImageDecoder.h"

#include "host/ByteReader.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zlib.h>

namespace host
{

namespace
{

// Larger images are refused rather than held: no picture of the game comes near.
constexpr u64 MAX_DECODED_BYTES = u64{128} * 1024 * 1024;
constexpr u32 MAX_SIDE = 65535;
// A GIF's images and the screen the decoder composes each one on, together.
constexpr u64 MAX_GIF_BYTES = u64{32} * 1024 * 1024;

using Loader = SDL_Surface* (*)(SDL_RWops*);

// The one decoder of each format: data of another format is refused, not guessed at.
Loader LoaderOf(ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Bmp:
        return IMG_LoadBMP_RW;
    case ImageFormat::Png:
        return IMG_LoadPNG_RW;
    case ImageFormat::Gif:
        return IMG_LoadGIF_RW;
    case ImageFormat::Jpeg:
        return IMG_LoadJPG_RW;
    case ImageFormat::Ico:
        return IMG_LoadICO_RW;
    case ImageFormat::Tif:
        return IMG_LoadTIF_RW;
    case ImageFormat::Tga:
        return IMG_LoadTGA_RW;
    case ImageFormat::Pcx:
        return IMG_LoadPCX_RW;
    case ImageFormat::Mng:
    case ImageFormat::Wbmp:
    case ImageFormat::Wmf:
        break;
    }
    return nullptr;
}

struct SurfaceFree
{
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool SizeAcceptable(u32 nWidth, u32 nHeight, u32 nFrames, u32 nBytesPerPixel)
{
    return nWidth > 0 && nHeight > 0 && nWidth <= MAX_SIDE && nHeight <= MAX_SIDE &&
           u64{nWidth} * nHeight * nFrames * nBytesPerPixel <= MAX_DECODED_BYTES;
}

// Appends one 32-bit frame (B, G, R, A) of the surface; false when it cannot be converted.
bool AppendTrueColourFrame(SDL_Surface* pSource, DecodedImage& out)
{
    SurfacePtr pConverted(SDL_ConvertSurfaceFormat(pSource, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pConverted)
        return false;
    const std::size_t nRowBytes = std::size_t{out.width} * 4;
    const std::size_t nStart = out.pixels.size();
    out.pixels.resize(nStart + nRowBytes * out.height);
    SDL_LockSurface(pConverted.get());
    for (u32 y = 0; y < out.height; ++y)
    {
        const auto* pRow = static_cast<const u8*>(pConverted->pixels) + std::size_t{y} * pConverted->pitch;
        std::memcpy(out.pixels.data() + nStart + y * nRowBytes, pRow, nRowBytes);
    }
    SDL_UnlockSurface(pConverted.get());
    return true;
}

// A surface without an alpha channel converts to alpha 255; a colour key makes its pixels 0.
void ApplyColourKey(SDL_Surface* pSource, DecodedImage& out)
{
    Uint32 nKey = 0;
    if (SDL_GetColorKey(pSource, &nKey) != 0)
        return;
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    SDL_GetRGB(nKey, pSource->format, &r, &g, &b);
    out.hasColorKey = true;
    out.colorKey = r | (u32{g} << 8) | (u32{b} << 16);
}

DecodeStatus FromIndexedSurface(SDL_Surface* pSurface, DecodedImage& out)
{
    const SDL_Palette* pPalette = pSurface->format->palette;
    out.indexed = true;
    out.palette.resize(std::size_t{static_cast<u32>(pPalette->ncolors)} * 3);
    for (int i = 0; i < pPalette->ncolors; ++i)
    {
        out.palette[i * 3] = pPalette->colors[i].r;
        out.palette[i * 3 + 1] = pPalette->colors[i].g;
        out.palette[i * 3 + 2] = pPalette->colors[i].b;
    }
    Uint32 nKey = 0;
    if (SDL_GetColorKey(pSurface, &nKey) == 0 && nKey < static_cast<Uint32>(pPalette->ncolors))
        out.transparentIndex = static_cast<i32>(nKey);
    out.pixels.resize(std::size_t{out.width} * out.height);
    SDL_LockSurface(pSurface);
    for (u32 y = 0; y < out.height; ++y)
    {
        const auto* pRow = static_cast<const u8*>(pSurface->pixels) + std::size_t{y} * pSurface->pitch;
        std::memcpy(out.pixels.data() + std::size_t{y} * out.width, pRow, out.width);
    }
    SDL_UnlockSurface(pSurface);
    return DecodeStatus::Ok;
}

void NoteAlpha(DecodedImage& out)
{
    for (std::size_t i = 3; i < out.pixels.size(); i += 4)
    {
        if (out.pixels[i] != 255)
        {
            out.hasAlpha = true;
            return;
        }
    }
}

DecodeStatus FromSurface(SDL_Surface* pSurface, DecodedImage& out, std::string& error)
{
    out.width = static_cast<u32>(pSurface->w);
    out.height = static_cast<u32>(pSurface->h);
    out.frameCount = 1;
    if (!SizeAcceptable(out.width, out.height, 1, 4))
    {
        error = "image too large";
        return DecodeStatus::Corrupt;
    }
    const SDL_PixelFormat* pFormat = pSurface->format;
    if (pFormat->BitsPerPixel == 8 && pFormat->palette != nullptr && pFormat->palette->ncolors >= 1 &&
        pFormat->palette->ncolors <= 256)
        return FromIndexedSurface(pSurface, out);
    if (!AppendTrueColourFrame(pSurface, out))
    {
        error = SDL_GetError();
        return DecodeStatus::Corrupt;
    }
    if (pFormat->Amask != 0)
        NoteAlpha(out);
    else
        ApplyColourKey(pSurface, out);
    if (out.hasColorKey)
    {
        // The converted pixels of the key colour become transparent.
        for (std::size_t i = 0; i < out.pixels.size(); i += 4)
        {
            const u32 nColour =
                out.pixels[i + 2] | (u32{out.pixels[i + 1]} << 8) | (u32{out.pixels[i]} << 16);
            out.pixels[i + 3] = nColour == out.colorKey ? 0 : 255;
        }
    }
    return DecodeStatus::Ok;
}

// One image of a GIF as the walk found it: its place, its colours and its code stream.
struct GifImage
{
    u32 delay = 0; // 1/100 s as stored
    u32 left = 0;
    u32 top = 0;
    u32 width = 0;
    u32 height = 0;
    i32 transparent = -1;
    bool interlaced = false;
    std::span<const u8> palette;    // R, G, B: the image's own colour table, or the global one
    std::span<const u8> codeStream; // the code size byte and the data sub-blocks

    [[nodiscard]] u32 GetPaletteCount() const { return static_cast<u32>(palette.size() / 3); }
};

struct GifWalk
{
    std::vector<GifImage> images;
    u32 screenWidth = 1;
    u32 screenHeight = 1;
    bool oversized = false; // more than the engine keeps
    bool complete = false;  // every block up to the trailer was read
};

// A colour table of 2 << (packed & 7) entries when the packed field's top bit is set.
[[nodiscard]] bool ReadGifPalette(host::ByteReader& reader, u8 nPacked, std::span<const u8>& out)
{
    out = {};
    if ((nPacked & 0x80) == 0)
        return true;
    return reader.ReadView(std::size_t{3} << ((nPacked & 0x07) + 1), out);
}

// Skips a chain of sub-blocks up to its terminator; false when it runs past the end.
[[nodiscard]] bool SkipGifSubBlocks(host::ByteReader& reader)
{
    u8 nSize = 0;
    while (reader.ReadU8(nSize) && nSize != 0)
    {
        if (!reader.Skip(nSize))
            return false;
    }
    return reader.IsOk();
}

// A graphic control extension at the reader (its block size byte): delay and transparent index.
void ReadGifControl(host::ByteReader reader, GifImage& pending)
{
    u8 nSize = 0;
    u8 nPacked = 0;
    u16 nDelay = 0;
    u8 nTransparent = 0;
    if (!reader.ReadU8(nSize) || nSize != 4 || !reader.ReadU8(nPacked) || !reader.ReadU16(nDelay) ||
        !reader.ReadU8(nTransparent))
        return;
    pending.delay = nDelay;
    pending.transparent = (nPacked & 0x01) != 0 ? nTransparent : -1;
}

// Walks the blocks of a GIF within its bytes, without decoding any image.
GifWalk WalkGif(std::span<const u8> data)
{
    GifWalk walk;
    host::ByteReader reader(data);
    std::span<const u8> signature;
    u16 nScreenWidth = 0;
    u16 nScreenHeight = 0;
    u8 nScreenPacked = 0;
    std::span<const u8> globalPalette;
    if (!reader.ReadView(6, signature) || std::memcmp(signature.data(), "GIF8", 4) != 0 ||
        !reader.ReadU16(nScreenWidth) || !reader.ReadU16(nScreenHeight) || !reader.ReadU8(nScreenPacked) ||
        !reader.Skip(2) || !ReadGifPalette(reader, nScreenPacked, globalPalette))
        return walk;
    walk.screenWidth = std::max<u32>(nScreenWidth, 1);
    walk.screenHeight = std::max<u32>(nScreenHeight, 1);
    const u64 nScreenPixels = u64{walk.screenWidth} * walk.screenHeight;
    u64 nTotalPixels = 0;
    GifImage pending;
    u8 nIntroducer = 0;
    while (reader.ReadU8(nIntroducer))
    {
        if (nIntroducer == 0x3B)
        {
            walk.complete = true;
            break;
        }
        if (nIntroducer == 0x21)
        {
            u8 nLabel = 0;
            if (!reader.ReadU8(nLabel))
                break;
            if (nLabel == 0xF9)
                ReadGifControl(reader, pending);
            if (!SkipGifSubBlocks(reader))
                break;
            continue;
        }
        if (nIntroducer != 0x2C)
            break;
        u16 nLeft = 0;
        u16 nTop = 0;
        u16 nWidth = 0;
        u16 nHeight = 0;
        u8 nPacked = 0;
        if (!reader.ReadU16(nLeft) || !reader.ReadU16(nTop) || !reader.ReadU16(nWidth) ||
            !reader.ReadU16(nHeight) || !reader.ReadU8(nPacked))
            break;
        // The frames are composed on a whole screen each: all of them count.
        nTotalPixels += u64{std::max<u32>(nWidth, 1)} * std::max<u32>(nHeight, 1) + nScreenPixels;
        if (nTotalPixels * 4 > MAX_GIF_BYTES)
        {
            walk.oversized = true;
            break;
        }
        pending.left = nLeft;
        pending.top = nTop;
        pending.width = nWidth;
        pending.height = nHeight;
        pending.interlaced = (nPacked & 0x40) != 0;
        if (!ReadGifPalette(reader, nPacked, pending.palette))
            break;
        if (pending.palette.empty())
            pending.palette = globalPalette;
        // LZW codes start at 2 to 8 bits; the decoder misreads any other size.
        const std::size_t nCodeStart = reader.GetOffset();
        u8 nCodeSize = 0;
        if (!reader.ReadU8(nCodeSize) || nCodeSize < 2 || nCodeSize > 8 || !SkipGifSubBlocks(reader))
            break;
        pending.codeStream = data.subspan(nCodeStart, reader.GetOffset() - nCodeStart);
        walk.images.push_back(pending);
        pending = GifImage{};
    }
    return walk;
}

// The palette indices of one image, rows in display order; false for a damaged code stream.
bool DecodeGifIndices(const GifImage& image, std::vector<u8>& out)
{
    host::ByteReader stream(image.codeStream);
    u8 nCodeSizeByte = 0;
    if (!stream.ReadU8(nCodeSizeByte))
        return false;
    const u32 nMinSize = nCodeSizeByte;
    std::vector<u8> codes;
    u8 nBlock = 0;
    std::span<const u8> block;
    while (stream.ReadU8(nBlock) && nBlock != 0 && stream.ReadView(nBlock, block))
        codes.insert(codes.end(), block.begin(), block.end());
    const u32 nClear = 1u << nMinSize;
    const std::size_t nPixels = std::size_t{image.width} * image.height;
    std::vector<u16> prefix(4096, 0);
    std::vector<u8> suffix(4096, 0);
    std::vector<u8> stack;
    std::vector<u8> pixels;
    pixels.reserve(nPixels);
    u32 nCodeSize = nMinSize + 1;
    u32 nNext = nClear + 2;
    i32 nPrevious = -1;
    u8 nFirst = 0;
    std::size_t nBit = 0;
    while (pixels.size() < nPixels && nBit + nCodeSize <= codes.size() * 8)
    {
        u32 nCode = 0;
        for (u32 b = 0; b < nCodeSize; ++b, ++nBit)
            nCode |= ((codes[nBit / 8] >> (nBit % 8)) & 1u) << b;
        if (nCode == nClear)
        {
            nCodeSize = nMinSize + 1;
            nNext = nClear + 2;
            nPrevious = -1;
            continue;
        }
        if (nCode == nClear + 1)
            break;
        u32 nWalk = nCode;
        stack.clear();
        if (nPrevious < 0)
        {
            if (nCode >= nClear)
                return false;
            nFirst = static_cast<u8>(nCode);
            pixels.push_back(nFirst);
            nPrevious = static_cast<i32>(nCode);
            continue;
        }
        if (nCode > nNext || (nCode == nNext && nNext >= 4096))
            return false;
        if (nCode == nNext)
        {
            stack.push_back(nFirst);
            nWalk = static_cast<u32>(nPrevious);
        }
        while (nWalk >= nClear)
        {
            stack.push_back(suffix[nWalk]);
            nWalk = prefix[nWalk];
        }
        stack.push_back(static_cast<u8>(nWalk));
        nFirst = static_cast<u8>(nWalk);
        for (auto it = stack.rbegin(); it != stack.rend() && pixels.size() < nPixels; ++it)
            pixels.push_back(*it);
        if (nNext < 4096)
        {
            prefix[nNext] = static_cast<u16>(nPrevious);
            suffix[nNext] = nFirst;
            ++nNext;
            if (nNext == (1u << nCodeSize) && nCodeSize < 12)
                ++nCodeSize;
        }
        nPrevious = static_cast<i32>(nCode);
    }
    // A stream that ends early leaves the rest at index 0, as viewers show it.
    pixels.resize(nPixels, 0);
    if (nPixels == 0)
    {
        out.clear();
        return true;
    }
    out.resize(nPixels);
    if (!image.interlaced)
    {
        out = std::move(pixels);
        return true;
    }
    constexpr u32 START[] = {0, 4, 2, 1};
    constexpr u32 STEP[] = {8, 8, 4, 2};
    std::size_t nRow = 0;
    for (u32 pass = 0; pass < 4; ++pass)
    {
        for (u32 y = START[pass]; y < image.height; y += STEP[pass], ++nRow)
            std::memcpy(out.data() + std::size_t{y} * image.width, pixels.data() + nRow * image.width,
                        image.width);
    }
    return true;
}

// Every frame decoded and laid over the previous screen at its place.
DecodeStatus DecodeGifFrames(const GifWalk& walk, DecodedImage& out, std::string& error)
{
    out.width = walk.screenWidth;
    out.height = walk.screenHeight;
    out.frameCount = static_cast<u32>(walk.images.size());
    std::vector<u8> screen(std::size_t{out.width} * out.height * 4, 0);
    std::vector<u8> indices;
    for (const GifImage& image : walk.images)
    {
        if (image.palette.empty() || !DecodeGifIndices(image, indices))
        {
            error = "damaged GIF frame";
            return DecodeStatus::Corrupt;
        }
        for (u32 y = 0; y < image.height && image.top + y < out.height; ++y)
        {
            for (u32 x = 0; x < image.width && image.left + x < out.width; ++x)
            {
                const u8 nIndex = indices[std::size_t{y} * image.width + x];
                if (static_cast<i32>(nIndex) == image.transparent || nIndex >= image.GetPaletteCount())
                    continue;
                const u8* pColour = image.palette.data() + std::size_t{nIndex} * 3;
                u8* pTarget = screen.data() + ((std::size_t{image.top} + y) * out.width + image.left + x) * 4;
                pTarget[0] = pColour[2];
                pTarget[1] = pColour[1];
                pTarget[2] = pColour[0];
                pTarget[3] = 255;
            }
        }
        out.pixels.insert(out.pixels.end(), screen.begin(), screen.end());
        out.delaysMs.push_back(image.delay * 10);
    }
    NoteAlpha(out);
    return DecodeStatus::Ok;
}

// A single-image GIF keeps its palette and transparent index.
DecodeStatus DecodeGifIndexed(const GifWalk& walk, DecodedImage& out, std::string& error)
{
    const GifImage& image = walk.images[0];
    std::vector<u8> indices;
    if (image.palette.empty() || !DecodeGifIndices(image, indices))
    {
        error = "damaged GIF image";
        return DecodeStatus::Corrupt;
    }
    out.width = walk.screenWidth;
    out.height = walk.screenHeight;
    out.frameCount = 1;
    out.indexed = true;
    out.palette.assign(image.palette.begin(), image.palette.end());
    out.transparentIndex =
        image.transparent >= 0 && static_cast<u32>(image.transparent) < image.GetPaletteCount()
            ? image.transparent
            : -1;
    // Outside the image the screen shows the transparent index, or index 0.
    out.pixels.assign(std::size_t{out.width} * out.height,
                      static_cast<u8>(out.transparentIndex >= 0 ? out.transparentIndex : 0));
    for (u32 y = 0; y < image.height && image.top + y < out.height; ++y)
    {
        for (u32 x = 0; x < image.width && image.left + x < out.width; ++x)
            out.pixels[(std::size_t{image.top} + y) * out.width + image.left + x] =
                indices[std::size_t{y} * image.width + x];
    }
    return DecodeStatus::Ok;
}

// What a PCX header says of its image; the decoder trusts it to size its rows.
struct PcxHeader
{
    u8 nBitsPerPixel = 0;
    u16 nMinX = 0;
    u16 nMinY = 0;
    u16 nMaxX = 0;
    u16 nMaxY = 0;
    u8 nPlanes = 0;
    u16 nBytesPerLine = 0;
};

[[nodiscard]] bool ReadPcxHeader(std::span<const u8> data, PcxHeader& out)
{
    constexpr std::size_t PCX_HEADER_SIZE = 128;
    constexpr std::size_t PCX_PLANES_OFFSET = 65;
    host::ByteReader reader(data);
    return reader.CanRead(PCX_HEADER_SIZE) && reader.Skip(3) && reader.ReadU8(out.nBitsPerPixel) &&
           reader.ReadU16(out.nMinX) && reader.ReadU16(out.nMinY) && reader.ReadU16(out.nMaxX) &&
           reader.ReadU16(out.nMaxY) && reader.Seek(PCX_PLANES_OFFSET) && reader.ReadU8(out.nPlanes) &&
           reader.ReadU16(out.nBytesPerLine);
}

// The 128-byte header must describe rows of some bytes in at least one plane.
[[nodiscard]] bool PcxHeaderConsistent(const PcxHeader& header)
{
    const u32 nBits = header.nBitsPerPixel;
    return header.nMaxX >= header.nMinX && header.nMaxY >= header.nMinY && header.nPlanes >= 1 &&
           header.nPlanes <= 4 && (nBits == 1 || nBits == 2 || nBits == 4 || nBits == 8) &&
           u32{header.nBytesPerLine} * 8 >= (u32{header.nMaxX} - header.nMinX + 1) * nBits;
}

// The size a file's header claims, checked before the decoder makes room for it; formats
// whose header is not read here are checked once decoded. A header too short to hold the
// size is left to the decoder, which refuses it.
bool HeaderSizeAcceptable(std::span<const u8> data, ImageFormat format)
{
    host::ByteReader reader(data);
    u32 nWidth = 1;
    u32 nHeight = 1;
    if (format == ImageFormat::Png)
    {
        u32 nPngWidth = 0;
        u32 nPngHeight = 0;
        if (reader.Seek(16) && reader.ReadU32BigEndian(nPngWidth) && reader.ReadU32BigEndian(nPngHeight))
        {
            nWidth = nPngWidth;
            nHeight = nPngHeight;
        }
    }
    else if (format == ImageFormat::Bmp)
    {
        u32 nBmpWidth = 0;
        i32 nBmpHeight = 0;
        if (reader.Seek(18) && reader.ReadU32(nBmpWidth) && reader.ReadI32(nBmpHeight))
        {
            nWidth = nBmpWidth;
            // Rows stored top first have a negative height.
            nHeight = nBmpHeight < 0 ? static_cast<u32>(-static_cast<i64>(nBmpHeight))
                                     : static_cast<u32>(nBmpHeight);
        }
    }
    else if (format == ImageFormat::Pcx)
    {
        PcxHeader header;
        if (!ReadPcxHeader(data, header) || !PcxHeaderConsistent(header))
            return false;
        nWidth = u32{header.nMaxX} - header.nMinX + 1;
        nHeight = u32{header.nMaxY} - header.nMinY + 1;
    }
    else if (format == ImageFormat::Tga || format == ImageFormat::Gif)
    {
        u16 nWord1 = 0;
        u16 nWord2 = 0;
        if (reader.Seek(format == ImageFormat::Tga ? 12 : 6) && reader.ReadU16(nWord1) &&
            reader.ReadU16(nWord2))
        {
            nWidth = nWord1;
            nHeight = nWord2;
        }
    }
    return SizeAcceptable(nWidth == 0 ? 1 : nWidth, nHeight == 0 ? 1 : nHeight, 1, 4);
}

// Every chunk of a PNG lies within the data and carries its checksum, up to IEND: a damaged
// file is refused before the decoder sees it.
bool PngChunksIntact(std::span<const u8> data)
{
    constexpr std::size_t SIGNATURE_SIZE = 8;
    constexpr std::size_t TYPE_SIZE = 4;
    host::ByteReader reader(data);
    if (!reader.Skip(SIGNATURE_SIZE))
        return false;
    u32 nLength = 0;
    std::span<const u8> typeAndData;
    u32 nCrc = 0;
    while (reader.ReadU32BigEndian(nLength) &&
           reader.ReadView(std::size_t{nLength} + TYPE_SIZE, typeAndData) && reader.ReadU32BigEndian(nCrc))
    {
        if (crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())) != nCrc)
            return false;
        if (std::memcmp(typeAndData.data(), "IEND", TYPE_SIZE) == 0)
            return true;
    }
    return false;
}

// An icon or cursor directory whose entries all point at an image within the data; a bitmap
// image's own header (width, then height counting both masks) names an acceptable size, for the
// decoder makes room for it before it reads a row.
bool IconDirectoryIntact(std::span<const u8> data)
{
    constexpr std::size_t ENTRY_SIZE = 16;
    constexpr std::size_t ENTRY_OFFSET_FIELD = 12;
    constexpr u32 BITMAP_HEADER_SIZE = 40;
    host::ByteReader reader(data);
    u16 nType = 0;
    u16 nCount = 0;
    if (!reader.Skip(2) || !reader.ReadU16(nType) || !reader.ReadU16(nCount) || nCount == 0)
        return false;
    for (u32 i = 0; i < nCount; ++i)
    {
        std::span<const u8> entry;
        u32 nOffset = 0;
        if (!reader.ReadView(ENTRY_SIZE, entry) ||
            !host::ByteReader(entry.subspan(ENTRY_OFFSET_FIELD)).ReadU32(nOffset))
            return false;
        host::ByteReader image(data);
        u32 nHeaderSize = 0;
        if (!image.Seek(nOffset) || !image.ReadU32(nHeaderSize))
            return false;
        i32 nWidth = 0;
        i32 nHeight = 0;
        if (nHeaderSize == BITMAP_HEADER_SIZE &&
            (!image.ReadI32(nWidth) || !image.ReadI32(nHeight) || nWidth <= 0 ||
             !SizeAcceptable(static_cast<u32>(nWidth), static_cast<u32>(std::abs(i64{nHeight}) / 2), 1, 4)))
            return false;
    }
    return true;
}

} // namespace

bool CheckImageHeader(std::span<const u8> data, ImageFormat format, std::string& error)
{
    if (data.empty() || data.size() > 0x7FFFFFFF)
        error = "no image data";
    else if (format == ImageFormat::Png && !PngChunksIntact(data))
        error = "damaged PNG chunks";
    else if (format == ImageFormat::Ico && !IconDirectoryIntact(data))
        error = "damaged icon directory";
    else if (!HeaderSizeAcceptable(data, format))
        error = "image too large";
    else
        return true;
    return false;
}

bool AnimationDecodingAvailable()
{
    return true;
}

DecodeStatus DecodeImage(std::span<const u8> data, ImageFormat format, DecodedImage& out, std::string& error)
{
    out = DecodedImage{};
    const Loader load = LoaderOf(format);
    if (load == nullptr)
    {
        error = "unsupported format";
        return DecodeStatus::Unsupported;
    }
    if (!CheckImageHeader(data, format, error))
        return DecodeStatus::Corrupt;
    // GIFs are decoded here: the platform's decoder mishandles damaged code streams.
    if (format == ImageFormat::Gif)
    {
        const GifWalk walk = WalkGif(data);
        if (walk.oversized || walk.images.empty() || !walk.complete)
        {
            error = walk.oversized ? "image too large" : "damaged GIF structure";
            return DecodeStatus::Corrupt;
        }
        return walk.images.size() > 1 ? DecodeGifFrames(walk, out, error)
                                      : DecodeGifIndexed(walk, out, error);
    }
    SDL_RWops* pStream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (pStream == nullptr)
    {
        error = SDL_GetError();
        return DecodeStatus::Corrupt;
    }
    SurfacePtr pSurface(load(pStream));
    SDL_RWclose(pStream);
    if (!pSurface)
    {
        error = IMG_GetError();
        return DecodeStatus::Corrupt;
    }
    return FromSurface(pSurface.get(), out, error);
}

} // namespace host
