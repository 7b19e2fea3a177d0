/*
 * Decodes an image file held in memory through SDL_image into a DecodedImage, either as palette
 * indices or as 32-bit pixels in B, G, R, A order. DecodeImage first checks the size claimed by
 * the header, so that a small file cannot make the decoder allocate a huge surface. A GIF is then
 * walked block by block, cut after its last whole image and tried as an animation. Other formats,
 * and GIFs that give no animation of several frames, go through the format's still loader and
 * FromSurface, which picks the pixel layout and settles transparency.
 */
#include "host/ImageDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <algorithm>
#include <cstring>
#include <memory>

namespace host
{

namespace
{

// Larger images are refused rather than held: no picture of the game comes near.
constexpr u64 MAX_DECODED_BYTES = u64{128} * 1024 * 1024;
constexpr u32 MAX_SIDE = 65535;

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
    // These have no loader here; the null result makes DecodeImage answer Unsupported.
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

// The product is taken in 64 bits, since 65535 x 65535 pixels of 4 bytes would overflow 32. The
// limit itself is still accepted: 8192 x 4096 pixels at 4 bytes are exactly 134217728 bytes.
bool SizeAcceptable(u32 nWidth, u32 nHeight, u32 nFrames, u32 nBytesPerPixel)
{
    return nWidth > 0 && nHeight > 0 && nWidth <= MAX_SIDE && nHeight <= MAX_SIDE &&
           u64{nWidth} * nHeight * nFrames * nBytesPerPixel <= MAX_DECODED_BYTES;
}

// Appends one 32-bit frame (B, G, R, A) of the surface; false when it cannot be converted.
bool AppendTrueColourFrame(SDL_Surface* pSource, DecodedImage& out)
{
    // ARGB8888 names the bits of a 32-bit value, so on a little-endian machine its bytes lie in
    // memory as B, G, R, A. The surface must be at least out.width by out.height, because the copy
    // below takes its extent from out.
    SurfacePtr pConverted(SDL_ConvertSurfaceFormat(pSource, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pConverted)
        return false;
    const std::size_t nRowBytes = std::size_t{out.width} * 4;
    const std::size_t nStart = out.pixels.size();
    out.pixels.resize(nStart + nRowBytes * out.height);
    SDL_LockSurface(pConverted.get());
    for (u32 y = 0; y < out.height; ++y)
    {
        // Rows are copied one at a time because a surface's pitch may be larger than the bytes its
        // pixels need, while out.pixels has no padding.
        const auto* pRow = static_cast<const u8*>(pConverted->pixels) + std::size_t{y} * pConverted->pitch;
        std::memcpy(out.pixels.data() + nStart + y * nRowBytes, pRow, nRowBytes);
    }
    SDL_UnlockSurface(pConverted.get());
    return true;
}

// A surface without an alpha channel converts to alpha 255; a colour key makes its pixels 0.
void ApplyColourKey(SDL_Surface* pSource, DecodedImage& out)
{
    // A non-zero answer means that the surface has no colour key. Only the key is noted here;
    // FromSurface changes the alpha bytes afterwards.
    Uint32 nKey = 0;
    if (SDL_GetColorKey(pSource, &nKey) != 0)
        return;
    u8 r = 0;
    u8 g = 0;
    u8 b = 0;
    SDL_GetRGB(nKey, pSource->format, &r, &g, &b);
    out.hasColorKey = true;
    // Red goes into the lowest byte: r 1, g 2, b 3 give 0x030201.
    out.colorKey = r | (u32{g} << 8) | (u32{b} << 16);
}

// Keeps the indices as they are and stores the palette as R, G, B triples. Transparency becomes an
// index instead of an alpha value. The caller has already set width and height and checked that
// the palette has 1 to 256 colours.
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
    // A key outside the palette can match no colour, so it is ignored and transparentIndex keeps
    // its default.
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

// Looks at the alpha byte of each pixel and stops at the first that is not 255, so an image with
// an alpha channel that is opaque throughout is not marked.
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
    // Counted at 4 bytes a pixel even for an indexed surface, which then needs only one.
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
    // A surface with an alpha channel keeps that alpha and its colour key is not looked at; the
    // key counts only where no alpha exists.
    if (pFormat->Amask != 0)
        NoteAlpha(out);
    else
        ApplyColourKey(pSurface, out);
    if (out.hasColorKey)
    {
        // The converted pixels of the key colour become transparent.
        for (std::size_t i = 0; i < out.pixels.size(); i += 4)
        {
            // Rebuilds the colour in the byte order of colorKey from pixels stored as B, G, R:
            // bytes 3, 2, 1 give 0x030201 and match the key of r 1, g 2, b 3.
            const u32 nColour =
                out.pixels[i + 2] | (u32{out.pixels[i + 1]} << 8) | (u32{out.pixels[i]} << 16);
            out.pixels[i + 3] = nColour == out.colorKey ? 0 : 255;
        }
    }
    return DecodeStatus::Ok;
}

// The frame delays a GIF stores, in 1/100 s, one per image (0 where an image has none):
// the animation decoder replaces a stored 0 by its own default, which the engine does not.
struct GifWalk
{
    std::vector<u32> delays;
    std::size_t end = 0;    // the bytes up to the last whole image
    bool oversized = false; // an image larger than the engine keeps
};

// Follows the block structure without decoding pixels. The walk ends at the trailer, at an unknown
// block or at truncated data, and keeps what it has gathered up to the last whole image. An image
// that is too large also sets oversized.
GifWalk WalkGif(std::span<const u8> data)
{
    GifWalk walk;
    std::vector<u32>& delays = walk.delays;
    constexpr std::size_t SCREEN_DESCRIPTOR_END = 13;
    if (data.size() < SCREEN_DESCRIPTOR_END)
        return walk;
    std::size_t i = SCREEN_DESCRIPTOR_END;
    // The low three bits give the colour table's size as 3 x 2^(n+1) bytes: n 0 skips 6 bytes, n 7
    // skips 768.
    if ((data[10] & 0x80) != 0)
        i += std::size_t{3} << ((data[10] & 0x07) + 1);
    // Skips a chain of sub-blocks; false when it runs past the end.
    const auto skipBlocks = [&data, &i]
    {
        // Each sub-block starts with its length and a length of 0 ends the chain. The index may
        // jump past the end here, which the check below catches.
        while (i < data.size() && data[i] != 0)
            i += std::size_t{data[i]} + 1;
        if (i >= data.size())
            return false;
        ++i;
        return true;
    };
    // A delay is stored in an extension ahead of its image, so it is held until that image is
    // complete and then cleared, lest the next image inherit it.
    u32 nPending = 0;
    while (i < data.size())
    {
        const u8 nIntroducer = data[i];
        if (nIntroducer == 0x3B)
            break;
        if (nIntroducer == 0x21 && i + 1 < data.size())
        {
            // The delay is little-endian at offsets 4 and 5 of the graphic control extension:
            // bytes 0x2C 0x01 give 300, which is 3 seconds.
            if (data[i + 1] == 0xF9 && i + 7 < data.size() && data[i + 2] >= 4)
                nPending = data[i + 4] | (u32{data[i + 5]} << 8);
            // Passes the introducer and the label; the rest of any extension is a chain of
            // sub-blocks, so unknown ones are skipped the same way.
            i += 2;
            if (!skipBlocks())
                break;
        }
        else if (nIntroducer == 0x2C && i + 10 < data.size())
        {
            if (!SizeAcceptable(std::max<u32>(data[i + 5] | (u32{data[i + 6]} << 8), 1),
                                std::max<u32>(data[i + 7] | (u32{data[i + 8]} << 8), 1), 1, 4))
            {
                walk.oversized = true;
                break;
            }
            const u8 nPacked = data[i + 9];
            i += 10;
            if ((nPacked & 0x80) != 0)
                i += std::size_t{3} << ((nPacked & 0x07) + 1);
            ++i; // the LZW code size
            // The colour table and code size were skipped without a check, so the index may
            // already be past the end.
            if (i > data.size() || !skipBlocks())
                break;
            // Reached only when the image's data chain is complete. A truncated last image
            // therefore adds no delay and does not move end.
            delays.push_back(nPending);
            nPending = 0;
            walk.end = i;
        }
        else
            break;
    }
    return walk;
}

DecodeStatus DecodeAnimation(std::span<const u8> data, DecodedImage& out, std::string& error)
{
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    // The decoder makes a whole screen for every frame: a file claiming more is refused first.
    const GifWalk walk = WalkGif(data);
    const std::size_t nFrames = walk.delays.size();
    // Unsupported, like any other failure here, is not final: DecodeImage then tries the still
    // loader.
    if (data.size() < 10 || nFrames == 0)
        return DecodeStatus::Unsupported;
    const u32 nScreenWidth = data[6] | (u32{data[7]} << 8);
    const u32 nScreenHeight = data[8] | (u32{data[9]} << 8);
    // Frames count twice because the decoder's surfaces and the copies in out.pixels exist at the
    // same time. A 640 x 480 screen takes 2457600 bytes a frame this way, so 54 frames pass and 55
    // are refused.
    if (!SizeAcceptable(nScreenWidth == 0 ? 1 : nScreenWidth, nScreenHeight == 0 ? 1 : nScreenHeight,
                        static_cast<u32>(nFrames) * 2, 4))
    {
        error = "image too large";
        return DecodeStatus::Corrupt;
    }
    // Only the images walked above reach the decoder, so that it finds no more frames.
    SDL_RWops* pStream = SDL_RWFromConstMem(data.data(), static_cast<int>(walk.end));
    IMG_Animation* pAnimation = pStream != nullptr ? IMG_LoadGIFAnimation_RW(pStream) : nullptr;
    // The loader leaves the stream open, so it is closed here whether or not decoding succeeded.
    if (pStream != nullptr)
        SDL_RWclose(pStream);
    if (pAnimation == nullptr)
        return DecodeStatus::Unsupported;
    DecodeStatus status = DecodeStatus::Ok;
    out.width = static_cast<u32>(pAnimation->w);
    out.height = static_cast<u32>(pAnimation->h);
    out.frameCount = static_cast<u32>(pAnimation->count);
    // Checked again with the size and count the decoder really produced, before any frame is
    // copied.
    if (!SizeAcceptable(out.width, out.height, out.frameCount, 4))
    {
        error = "image too large";
        status = DecodeStatus::Corrupt;
    }
    for (int i = 0; status == DecodeStatus::Ok && i < pAnimation->count; ++i)
    {
        SDL_Surface* pFrame = pAnimation->frames[i];
        // AppendTrueColourFrame reads the animation's full size from each frame, so a smaller
        // frame would be read past its end.
        if (pFrame->w != pAnimation->w || pFrame->h != pAnimation->h || !AppendTrueColourFrame(pFrame, out))
        {
            error = "inconsistent animation frame";
            status = DecodeStatus::Corrupt;
            break;
        }
        out.delaysMs.push_back(static_cast<u32>(pAnimation->delays[i] < 0 ? 0 : pAnimation->delays[i]));
    }
    IMG_FreeAnimation(pAnimation);
    const std::vector<u32>& stored = walk.delays;
    // Stored delays replace the decoder's only when there is one for each frame, since otherwise
    // they could not be paired. Hundredths become milliseconds: 7 gives 70, and a stored 0 stays
    // 0.
    if (stored.size() == out.delaysMs.size())
    {
        for (std::size_t i = 0; i < stored.size(); ++i)
            out.delaysMs[i] = stored[i] * 10;
    }
    if (status == DecodeStatus::Ok)
        NoteAlpha(out);
    return status;
#else
    static_cast<void>(data);
    static_cast<void>(out);
    static_cast<void>(error);
    return DecodeStatus::Unsupported;
#endif
}

// The caller must have checked that four bytes exist at i.
u32 ReadBigEndian32(std::span<const u8> data, std::size_t i)
{
    return (u32{data[i]} << 24) | (u32{data[i + 1]} << 16) | (u32{data[i + 2]} << 8) | data[i + 3];
}

u32 ReadLittleEndian16(std::span<const u8> data, std::size_t i)
{
    return data[i] | (u32{data[i + 1]} << 8);
}

// The size a file's header claims, checked before the decoder makes room for it; formats
// whose header is not read here are checked once decoded.
bool HeaderSizeAcceptable(std::span<const u8> data, ImageFormat format)
{
    // A format not listed below, or data too short for its header, keeps 1 x 1 and passes; the
    // decoder then has to judge it.
    u32 nWidth = 1;
    u32 nHeight = 1;
    if (format == ImageFormat::Png && data.size() >= 24)
    {
        nWidth = ReadBigEndian32(data, 16);
        nHeight = ReadBigEndian32(data, 20);
    }
    else if (format == ImageFormat::Bmp && data.size() >= 26)
    {
        nWidth = ReadLittleEndian16(data, 18) | (ReadLittleEndian16(data, 20) << 16);
        const i32 nSigned =
            static_cast<i32>(ReadLittleEndian16(data, 22) | (ReadLittleEndian16(data, 24) << 16));
        // A negative height marks a bitmap stored from the top row down, so -480 counts as 480.
        // Negating in 64 bits keeps the lowest 32-bit value from overflowing.
        nHeight = nSigned < 0 ? static_cast<u32>(-static_cast<i64>(nSigned)) : static_cast<u32>(nSigned);
    }
    else if (format == ImageFormat::Pcx && data.size() >= 12)
    {
        // The header holds inclusive corners, so 0 to 639 is a width of 640. A right edge of 0
        // with a left edge of 2 wraps to 4294967295 and is refused by the side limit.
        nWidth = ReadLittleEndian16(data, 8) - ReadLittleEndian16(data, 4) + 1;
        nHeight = ReadLittleEndian16(data, 10) - ReadLittleEndian16(data, 6) + 1;
    }
    else if (format == ImageFormat::Tga && data.size() >= 16)
    {
        nWidth = ReadLittleEndian16(data, 12);
        nHeight = ReadLittleEndian16(data, 14);
    }
    else if (format == ImageFormat::Gif && data.size() >= 10)
    {
        nWidth = ReadLittleEndian16(data, 6);
        nHeight = ReadLittleEndian16(data, 8);
    }
    // A zero side is not refused here but counted as 1, which leaves the decision to the decoder.
    return SizeAcceptable(nWidth == 0 ? 1 : nWidth, nHeight == 0 ? 1 : nHeight, 1, 4);
}

} // namespace

// Settled at compile time by the same SDL_image version test as DecodeAnimation. When false, an
// animated GIF still decodes, as a single image.
bool AnimationDecodingAvailable()
{
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    return true;
#else
    return false;
#endif
}

DecodeStatus DecodeImage(std::span<const u8> data, ImageFormat format, DecodedImage& out, std::string& error)
{
    // Clears what an earlier call left. A failure further on may leave a size behind, so out is to
    // be used only with Ok.
    out = DecodedImage{};
    const Loader load = LoaderOf(format);
    if (load == nullptr)
    {
        error = "unsupported format";
        return DecodeStatus::Unsupported;
    }
    // The SDL stream takes its length as an int, which caps the data at 0x7FFFFFFF bytes.
    if (data.empty() || data.size() > 0x7FFFFFFF)
    {
        error = "no image data";
        return DecodeStatus::Corrupt;
    }
    if (!HeaderSizeAcceptable(data, format))
    {
        error = "image too large";
        return DecodeStatus::Corrupt;
    }
    // A GIF reaches the decoders only as far as its images were walked, with its trailer:
    // they skip bytes they do not know and would find images the walk refused.
    std::vector<u8> walked;
    if (format == ImageFormat::Gif)
    {
        const GifWalk walk = WalkGif(data);
        // One oversized image refuses the whole file, even when whole images came before it.
        if (walk.oversized || walk.end == 0)
        {
            error = walk.oversized ? "image too large" : "no image in the file";
            return DecodeStatus::Corrupt;
        }
        walked.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(walk.end));
        walked.push_back(0x3B);
        // From here data points into walked, which is declared outside this block so that it still
        // exists when the still loader reads it.
        data = walked;
        DecodedImage animation;
        // Decoded into a separate object so that a failed attempt leaves nothing in out. A single
        // frame is left to the still path, where FromSurface can keep a palette.
        if (DecodeAnimation(data, animation, error) == DecodeStatus::Ok && animation.frameCount > 1)
        {
            out = std::move(animation);
            return DecodeStatus::Ok;
        }
    }
    SDL_RWops* pStream = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (pStream == nullptr)
    {
        error = SDL_GetError();
        return DecodeStatus::Corrupt;
    }
    SurfacePtr pSurface(load(pStream));
    // The surface owns its pixels, so the stream can go before the result is looked at, and both
    // outcomes release it.
    SDL_RWclose(pStream);
    if (!pSurface)
    {
        error = IMG_GetError();
        return DecodeStatus::Corrupt;
    }
    return FromSurface(pSurface.get(), out, error);
}

} // namespace host
