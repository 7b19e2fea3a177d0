/*
 * Reads and writes .pps images: a header, then a palette or format block, then each frame with its
 * own header and one or two coded parts, then an optional hot spot. Decoding runs from ReadPps
 * through ReadFrames to DecodePpsFrame, which unpacks the planes, merges them and undoes the delta
 * against the frame before. Encoding goes the other way, and EncodePps keeps the smaller of a
 * plain and a delta form for each frame. Encoder and decoder must agree on plane order, packing by
 * method and the order of delta and split.
 */
#include "engine/core/PpsCodec.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PpsPlaneCoder.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"

#include <cstring>
#include <memory>

namespace engine
{

namespace
{

// The hot spot is one 32-bit value that holds both 16-bit coordinates.
constexpr u32 HOTSPOT_SIZE = 4;

// A format block marks an indexed image just as a palette does, so both give one index byte a
// pixel.
bool IsIndexedImage(u32 flags)
{
    return (flags & (IMG_PALETTE | IMG_FORMAT_BLOCK)) != 0;
}

// Bytes a pixel of the image takes once decoded.
u32 ImagePixelBytes(u32 flags)
{
    if (!IsIndexedImage(flags))
    {
        return 4;
    }
    // With alpha, an indexed pixel is the index byte followed by its alpha byte.
    return (flags & IMG_ALPHA) != 0 ? 2 : 1;
}

// Bytes a pixel of a frame takes by the frame's own flags.
u32 FramePixelBytes(u32 frameFlags)
{
    if ((frameFlags & PPS_FRAME_INDEXED) == 0)
    {
        return 4;
    }
    return (frameFlags & PPS_FRAME_ALPHA) != 0 ? 2 : 1;
}

// Always answers false, so that a reader can log the reason and fail in one return statement.
bool Refuse(const char* reason)
{
    EngineLog("pps image refused: %s", reason);
    return false;
}

// `unit` is the number of bytes that belong together, 3 for colour and 1 for indices. The two
// run-length methods differ only in their alpha plane, so they share a case here.
bool DecodeColourPlane(std::span<const u8> coded, std::span<u8> plane, u32 frameFlags, u32 unit, u8 method)
{
    switch (method)
    {
    case PPS_RLE:
    case PPS_RLE_ZALPHA:
        return RleUnpack(coded, plane, unit);
    case PPS_ZLIB:
        return ZlibUnpackPlane(coded, plane);
    default:
        return UnpackPlaneBest(coded, plane, frameFlags, unit);
    }
}

bool DecodeAlphaPlane(std::span<const u8> coded, std::span<u8> plane, u8 method)
{
    // Only PPS_RLE packs alpha by run length; the other coded methods use zlib for it. CodePlanes
    // must keep to the same choice.
    return method == PPS_RLE ? RleUnpack(coded, plane, 1) : ZlibUnpackPlane(coded, plane);
}

// Decodes the planes of methods 3 to 6 and joins them into the frame's pixels.
bool DecodePlanes(std::span<const u8> part1, std::span<const u8> part2, std::span<u8> output, u32 pixelCount,
                  u32 frameFlags, u8 method)
{
    const bool bIndexed = (frameFlags & PPS_FRAME_INDEXED) != 0;
    const bool bAlpha = (frameFlags & PPS_FRAME_ALPHA) != 0;
    const u32 nUnit = bIndexed ? 1 : 3;
    if (bIndexed && !bAlpha)
    {
        // With only an index plane there is nothing to merge, so it is decoded straight into the
        // output.
        return DecodeColourPlane(part1, output, frameFlags, 1, method);
    }
    // Each plane is filled whole or refused: neither needs clearing first.
    const size_t nColourBytes = static_cast<size_t>(pixelCount) * nUnit;
    // Without alpha this plane is empty and part2 is not read. A 32-bit frame of 100 pixels has
    // 300 colour bytes, and 100 alpha bytes if it has alpha.
    const size_t nAlphaBytes = bAlpha ? pixelCount : 0;
    const auto pColour = std::make_unique_for_overwrite<u8[]>(nColourBytes);
    const auto pAlpha = std::make_unique_for_overwrite<u8[]>(nAlphaBytes);
    const std::span<u8> colour(pColour.get(), nColourBytes);
    const std::span<u8> alpha(pAlpha.get(), nAlphaBytes);
    if (!DecodeColourPlane(part1, colour, frameFlags, nUnit, method))
    {
        return false;
    }
    if (bAlpha && !DecodeAlphaPlane(part2, alpha, method))
    {
        return false;
    }
    MergePpsPlanes(output.data(), colour, alpha, pixelCount, bIndexed ? 8 : 32);
    return true;
}

// The parts of one frame coded by the method: the colour or index plane in `part1`,
// the alpha plane (when there is one) in `part2`.
void CodePlanes(std::span<const u8> colour, std::span<const u8> alpha, u32 unit, u8 method, u32& frameFlags,
                std::vector<u8>& part1, std::vector<u8>& part2)
{
    // Each case has to match the unpacking in DecodeColourPlane and DecodeAlphaPlane, since the
    // method in the file header is what picks the decoder.
    switch (method)
    {
    case PPS_RLE:
        part1 = unit == 3 ? RlePackTriples(colour) : RlePackBytes(colour);
        // An empty alpha plane gives an empty part, not a packed stream of no bytes, so part2Size
        // is 0 for such frames.
        part2 = alpha.empty() ? std::vector<u8>{} : RlePackBytes(alpha);
        break;
    case PPS_RLE_ZALPHA:
        part1 = unit == 3 ? RlePackTriples(colour) : RlePackBytes(colour);
        part2 = alpha.empty() ? std::vector<u8>{} : ZlibPackPlane(alpha);
        break;
    case PPS_ZLIB:
        part1 = ZlibPackPlane(colour);
        part2 = alpha.empty() ? std::vector<u8>{} : ZlibPackPlane(alpha);
        break;
    default:
        part1 = PackPlaneBest(colour, unit, frameFlags);
        part2 = alpha.empty() ? std::vector<u8>{} : ZlibPackPlane(alpha);
        break;
    }
}

// The frame as it is coded: itself, or its XOR with the previous frame for the delta form.
std::vector<u8> FrameToCode(const u8* current, const u8* previous, size_t size, u32 flags, u32& frameFlags)
{
    std::vector<u8> frame(current, current + size);
    // The first frame has no predecessor, so it is coded as itself and the delta flag stays off
    // even when a delta was asked for.
    if ((flags & IMG_ENCODE_DELTA) != 0 && previous != nullptr)
    {
        frameFlags |= PPS_FRAME_DELTA;
        for (size_t i = 0; i < size; ++i)
        {
            // Bytes that did not change become 0, which packs well. The same XOR restores the
            // frame: 0x35 ^ 0x31 is 0x04, and 0x04 ^ 0x31 is 0x35 again.
            frame[i] ^= previous[i];
        }
    }
    return frame;
}

std::vector<u8> Join(std::vector<u8> part1, const std::vector<u8>& part2, PpsFrameHeader& frameHeader)
{
    // Both sizes are noted before the parts are joined, because part1Size is the only mark of
    // where the second part begins.
    frameHeader.part1Size = static_cast<u32>(part1.size());
    frameHeader.part2Size = static_cast<u32>(part2.size());
    part1.insert(part1.end(), part2.begin(), part2.end());
    return part1;
}

// Codes one frame and fills in its header's flags and sizes; the delay is left to the caller. The
// delta is taken over whole pixels before the planes are split, so the decoder has to merge first
// and undo the delta afterwards.
std::vector<u8> EncodeFrame(const u8* current, const u8* previous, const PpsHeader& header,
                            PpsFrameHeader& frameHeader, u32 flags, u8 method, bool bIndexed)
{
    const u32 nPixels = static_cast<u32>(header.width) * header.height;
    const bool bAlpha = (flags & IMG_ALPHA) != 0;
    const u32 nPixelBytes = bIndexed ? (bAlpha ? 2 : 1) : 4;
    frameHeader.frameFlags = (bIndexed ? PPS_FRAME_INDEXED : 0) | (bAlpha ? PPS_FRAME_ALPHA : 0);
    frameHeader.decodedSize = nPixels * nPixelBytes;
    const std::vector<u8> frame =
        FrameToCode(current, previous, frameHeader.decodedSize, flags, frameHeader.frameFlags);
    // A raw frame goes whole into the first part, alpha bytes included, and the second part is
    // empty.
    if (method == PPS_RAW)
    {
        return Join(frame, {}, frameHeader);
    }
    // A method that is neither raw nor coded stores no frame bytes; ReadPps gives such an image
    // cleared pixels.
    if (method < PPS_RLE || method > PPS_BEST)
    {
        return Join({}, {}, frameHeader);
    }
    std::vector<u8> part1;
    std::vector<u8> part2;
    if (bIndexed && !bAlpha)
    {
        CodePlanes(frame, {}, 1, method, frameHeader.frameFlags, part1, part2);
        return Join(std::move(part1), part2, frameHeader);
    }
    const u32 nUnit = bIndexed ? 1 : 3;
    std::vector<u8> colour(static_cast<size_t>(nPixels) * nUnit);
    std::vector<u8> alpha(nPixels);
    SplitPpsPlanes(frame.data(), colour, alpha, nPixels, bIndexed ? 8 : 32);
    if (!bAlpha)
    {
        // The fourth byte of a 32-bit image without alpha is not stored; the decoder makes it
        // afresh.
        alpha.clear();
    }
    CodePlanes(colour, alpha, nUnit, method, frameHeader.frameFlags, part1, part2);
    return Join(std::move(part1), part2, frameHeader);
}

// Reads the palette or format block behind the header into the record.
bool ReadPalette(host::ByteReader& reader, const PpsHeader& header, ImageRecord& image)
{
    size_t nBytes = 0;
    // The format block wins when both flags are set, and paletteCount then plays no part in the
    // size. EncodePps writes by the same order of tests.
    if ((header.flags & IMG_FORMAT_BLOCK) != 0)
    {
        nBytes = IMG_FORMAT_BLOCK_SIZE;
    }
    else if ((header.flags & IMG_PALETTE) != 0)
    {
        nBytes = static_cast<size_t>(header.paletteCount) * 3;
    }
    else
    {
        return true;
    }
    std::span<const u8> bytes;
    if (!reader.ReadView(nBytes, bytes))
    {
        return Refuse("palette cut short");
    }
    image.palette = std::make_unique<u8[]>(nBytes == 0 ? 1 : nBytes);
    // The view points into the file's bytes, so the record takes its own copy.
    std::memcpy(image.palette.get(), bytes.data(), nBytes);
    return true;
}

// Reads the frame headers and, with `bDecode`, decodes the frames into the image's pixels;
// without, only checks that every frame is whole and of the image's size and kind.
bool ReadFrames(host::ByteReader& reader, const PpsHeader& header, u32 frameSize, ImageRecord& image,
                bool bDecode)
{
    const u32 nPixelBytes = ImagePixelBytes(header.flags);
    for (u32 k = 0; k < header.frameCount; ++k)
    {
        PpsFrameHeader frameHeader;
        if (!reader.ReadRecord(frameHeader))
        {
            return Refuse("frame header cut short");
        }
        // The frame repeats its size and kind in its own header, and both must agree with the file
        // header, or the frame would not fit its slot in the pixel buffer. Only the low eight flag
        // bits are looked at.
        if (frameHeader.decodedSize != frameSize ||
            FramePixelBytes(frameHeader.frameFlags & 0xFF) != nPixelBytes)
        {
            return Refuse("frame does not match the image size or kind");
        }
        std::span<const u8> parts;
        // The first size is widened before the sum, so that two large 32-bit values do not wrap to
        // a small one where size_t has 64 bits.
        if (!reader.ReadView(static_cast<size_t>(frameHeader.part1Size) + frameHeader.part2Size, parts))
        {
            return Refuse("frame data cut short");
        }
        // Delays are read even when the pixels are not decoded, so a deferred image can already be
        // timed.
        if (image.delays)
        {
            image.delays[k] = frameHeader.delay;
        }
        if (!bDecode)
        {
            continue;
        }
        u8* output = image.pixels.get() + static_cast<size_t>(k) * frameSize;
        // The frame before lies just ahead in the same buffer and is already decoded, which is why
        // the frames must be decoded in order.
        const u8* previous = k == 0 ? nullptr : output - frameSize;
        if (!DecodePpsFrame(parts, previous, std::span<u8>(output, frameSize), header, frameHeader,
                            header.method))
        {
            return Refuse("frame data damaged");
        }
    }
    return true;
}

// Alpha 0 for the pixels of exactly the colour key (0x00BBGGRR), 255 for the others.
void MarkKeyPixels(std::span<u8> pixels, u32 colorKey)
{
    for (size_t i = 0; i + 4 <= pixels.size(); i += 4)
    {
        const u32 nColour = static_cast<u32>(pixels[i + 2]) | static_cast<u32>(pixels[i + 1]) << 8 |
                            static_cast<u32>(pixels[i]) << 16;
        // With the key 0x00FF8000, a pixel stored as FF 80 00 in hex gets alpha 0, and one that
        // differs in a single bit gets 255.
        pixels[i + 3] = nColour == colorKey ? 0 : 255;
    }
}

} // namespace

// Turns one frame's two parts into finished pixels. `previous` may be null; otherwise it must hold
// as many decoded bytes as `output`. After a false answer the output may be partly written.
bool DecodePpsFrame(std::span<const u8> frameData, const u8* previous, std::span<u8> output,
                    const PpsHeader& header, const PpsFrameHeader& frameHeader, u8 method)
{
    const u32 nFrameFlags = frameHeader.frameFlags & 0xFF;
    const u32 nPixels = static_cast<u32>(header.width) * header.height;
    // The second size is compared with what remains after the first, so no sum can overflow. The
    // output must have exactly the frame's size, as the merge and delta steps write by pixel
    // count.
    if (frameHeader.part1Size > frameData.size() ||
        frameHeader.part2Size > frameData.size() - frameHeader.part1Size ||
        output.size() != static_cast<size_t>(nPixels) * FramePixelBytes(nFrameFlags))
    {
        return false;
    }
    const std::span<const u8> part1 = frameData.first(frameHeader.part1Size);
    const std::span<const u8> part2 = frameData.subspan(frameHeader.part1Size, frameHeader.part2Size);
    if (method == PPS_RAW)
    {
        // Raw data may be longer than the frame, and the rest is ignored; shorter data would be
        // read past its end.
        if (part1.size() < output.size())
        {
            return false;
        }
        std::memcpy(output.data(), part1.data(), output.size());
    }
    else if (method >= PPS_RLE && method <= PPS_BEST)
    {
        if (!DecodePlanes(part1, part2, output, nPixels, nFrameFlags, method))
        {
            return false;
        }
    }
    // Planes of a 32-bit frame without alpha carry colour only: the delta applies to the
    // colour bytes, and the alpha bytes are made afresh.
    const bool bColourOnly = method >= PPS_RLE && method <= PPS_BEST &&
                             (nFrameFlags & PPS_FRAME_INDEXED) == 0 && (nFrameFlags & PPS_FRAME_ALPHA) == 0;
    // Runs after the merge, because the encoder made the delta before it split the planes. A delta
    // frame without a previous one is left as unpacked.
    if (previous != nullptr && (nFrameFlags & PPS_FRAME_DELTA) != 0)
    {
        for (size_t i = 0; i < output.size(); ++i)
        {
            if (!bColourOnly || i % 4 != 3)
            {
                output[i] ^= previous[i];
            }
        }
    }
    // Must follow the delta step, since only then are the colours the real ones that can be
    // compared with the key. Raw frames and frames with their own alpha keep the bytes they were
    // stored with.
    if (bColourOnly && (header.flags & IMG_COLORKEY) != 0)
    {
        MarkKeyPixels(output, header.colorKey);
    }
    return true;
}

namespace
{

// The image of a whole file into `out`, its frames decoded only with `bDecode`; 0 when refused,
// and then `out` is left alone.
u32 ReadPps(std::span<const u8> file, ImageRecord& out, bool bDecode)
{
    host::ByteReader reader(file);
    PpsHeader header;
    if (!reader.ReadRecord(header))
    {
        Refuse("shorter than its header");
        return 0;
    }
    if (std::memcmp(header.magic, "pps", 3) != 0)
    {
        Refuse("not a pps image");
        return 0;
    }
    // Worked out in 64 bits, so that large header values cannot wrap and pass the test below. A
    // 100 by 50 image of 32-bit pixels has 20000 bytes a frame, and with three frames the header
    // must say 60000.
    const u64 nFrameSize = static_cast<u64>(header.width) * header.height * ImagePixelBytes(header.flags);
    const u64 nTotal = nFrameSize * header.frameCount;
    // A zero total covers a zero width, height or frame count. Past this test the frame size fits
    // 32 bits, which the later cast relies on.
    if (nTotal == 0 || nTotal != header.decodedSize || nTotal > PPS_MAX_DECODED_SIZE)
    {
        Refuse("image size is empty, too large or does not match its frames");
        return 0;
    }
    // Everything is gathered in a local record first, so a refusal at any later step leaves `out`
    // as it was.
    ImageRecord image;
    image.width = header.width;
    image.height = header.height;
    image.frameCount = header.frameCount;
    image.flags = header.flags;
    image.colorKey = header.colorKey;
    image.paletteCount = header.paletteCount;
    image.size = header.decodedSize;
    // The array's presence tells ReadFrames to store the delays; without the flag they are read
    // past.
    if ((header.flags & IMG_DELAYS) != 0)
    {
        image.delays = std::make_unique<u32[]>(header.frameCount);
    }
    if (!ReadPalette(reader, header, image))
    {
        return 0;
    }
    // The header's key counts for a format block image only when the key flag is set; otherwise it
    // is replaced by the value for no transparent index.
    if ((header.flags & IMG_FORMAT_BLOCK) != 0 && (header.flags & IMG_COLORKEY) == 0)
    {
        image.colorKey = IMG_NO_TRANSPARENT_INDEX;
    }
    // The coded methods fill every frame whole or refuse the image, so their pixels need no
    // clearing; an empty image's frames are its cleared pixels.
    if (bDecode)
    {
        const bool bFilled =
            header.method == PPS_RAW || (header.method >= PPS_RLE && header.method <= PPS_BEST);
        image.pixels =
            bFilled ? std::make_unique_for_overwrite<u8[]>(image.size) : std::make_unique<u8[]>(image.size);
    }
    if (!ReadFrames(reader, header, static_cast<u32>(nFrameSize), image, bDecode))
    {
        return 0;
    }
    if ((header.flags & IMG_HOTSPOT) != 0)
    {
        u32 nHotSpot = 0;
        if (!reader.ReadU32(nHotSpot))
        {
            Refuse("hot spot cut short");
            return 0;
        }
        // X is the upper half and Y the lower: 0x00100020 means 16 and 32.
        image.hotX = static_cast<u16>(nHotSpot >> 16);
        image.hotY = static_cast<u16>(nHotSpot);
    }
    // Moved over field by field, so the fields not named here, such as id and lastUse, keep the
    // values `out` had. Without decoding, the pixels moved over are empty.
    out.width = image.width;
    out.height = image.height;
    out.pixels = std::move(image.pixels);
    out.size = image.size;
    out.colorKey = image.colorKey;
    out.frameCount = image.frameCount;
    out.flags = image.flags;
    out.palette = std::move(image.palette);
    out.paletteCount = image.paletteCount;
    out.delays = std::move(image.delays);
    out.hotX = image.hotX;
    out.hotY = image.hotY;
    // The size cannot be 0 here, so it also serves as the sign of success.
    return out.size;
}

} // namespace

u32 DecodePps(std::span<const u8> file, ImageRecord& out)
{
    return ReadPps(file, out, true);
}

// Reads the file twice: now for the record and the check that every frame is whole, and again for
// the pixels when they are asked for. Damage inside the coded planes shows only on the second
// reading, which then gives null pixels.
u32 DecodePpsDeferred(std::shared_ptr<const u8[]> file, std::size_t nSize, ImageRecord& out)
{
    const std::span<const u8> bytes(file.get(), nSize);
    if (ReadPps(bytes, out, false) == 0)
    {
        return 0;
    }
    // The loader owns a share of the file's bytes, so they stay alive for as long as it may still
    // run.
    out.pixels.Defer(
        [file = std::move(file), nSize]() -> std::unique_ptr<u8[]>
        {
            // Decoded into a record of its own, from which only the pixels are taken; changes made
            // meanwhile to the flags or palette of `out` are not undone.
            ImageRecord decoded;
            if (ReadPps(std::span<const u8>(file.get(), nSize), decoded, true) == 0)
            {
                return nullptr;
            }
            return decoded.pixels.Take();
        });
    return out.size;
}

std::vector<u8> EncodePpsFrame32(const u8* current, const u8* previous, const PpsHeader& header,
                                 PpsFrameHeader& frameHeader, u32 flags, u8 method)
{
    return EncodeFrame(current, previous, header, frameHeader, flags, method, false);
}

std::vector<u8> EncodePpsFrame8(const u8* current, const u8* previous, const PpsHeader& header,
                                PpsFrameHeader& frameHeader, u32 flags, u8 method)
{
    return EncodeFrame(current, previous, header, frameHeader, flags, method, true);
}

// Answers the whole file, or an empty vector when the record cannot be encoded. `formatBlock` is
// used only for an image with IMG_FORMAT_BLOCK, and then stands in for the record's palette.
std::vector<u8> EncodePps(const ImageRecord& image, std::span<const u8, IMG_FORMAT_BLOCK_SIZE> formatBlock,
                          u8 method)
{
    const bool bIndexed = IsIndexedImage(image.flags);
    const u64 nFrameSize = static_cast<u64>(image.width) * image.height * ImagePixelBytes(image.flags);
    // A missing palette matters only if it would be written: not with a format block, and not with
    // a count of 0.
    const bool bPaletteMissing = (image.flags & (IMG_FORMAT_BLOCK | IMG_PALETTE)) == IMG_PALETTE &&
                                 image.paletteCount > 0 && !image.palette;
    if (method < PPS_RAW || method > PPS_BEST || !image.pixels || image.frameCount == 0 || nFrameSize == 0 ||
        nFrameSize > image.size || bPaletteMissing)
    {
        Refuse("cannot encode: unknown method or incomplete record");
        return {};
    }
    PpsHeader header;
    header.method = method;
    // The delta request is the encoder's own word to its frame coders, never an image flag.
    const u32 nFlags = image.flags & ~IMG_ENCODE_DELTA;
    header.flags = nFlags;
    header.frameCount = image.frameCount;
    header.width = image.width;
    header.height = image.height;
    header.colorKey = image.colorKey;
    header.paletteCount = image.paletteCount;

    // Frames are collected apart from the file, because the header in front of them needs sizes
    // that are known only once they are coded.
    std::vector<u8> frames;
    u64 nTotal = 0;
    size_t nCurrent = 0;
    const u8* previous = nullptr;
    for (u32 k = 0; k < image.frameCount; ++k)
    {
        const u8* current = image.pixels.get() + nCurrent;
        PpsFrameHeader plainHeader;
        PpsFrameHeader deltaHeader;
        // Both candidate headers get the delay, since either may be written; a single frame keeps
        // the header's default.
        if (image.frameCount > 1 && image.delays)
        {
            plainHeader.delay = image.delays[k];
            deltaHeader.delay = image.delays[k];
        }
        std::vector<u8> plain =
            bIndexed ? EncodePpsFrame8(current, previous, header, plainHeader, nFlags, method)
                     : EncodePpsFrame32(current, previous, header, plainHeader, nFlags, method);
        const u32 nDeltaFlags = nFlags | IMG_ENCODE_DELTA;
        std::vector<u8> delta =
            bIndexed ? EncodePpsFrame8(current, previous, header, deltaHeader, nDeltaFlags, method)
                     : EncodePpsFrame32(current, previous, header, deltaHeader, nDeltaFlags, method);
        // On a tie the plain form wins. The first frame always ties, as it has no predecessor and
        // both forms come out the same.
        const bool bDelta = delta.size() < plain.size();
        host::ByteWriter frameWriter(frames);
        frameWriter.WriteRecord(bDelta ? deltaHeader : plainHeader);
        frameWriter.WriteBytes(bDelta ? delta : plain);
        nTotal += nFrameSize;
        // A record that holds fewer frames than it counts repeats its last one.
        if (nTotal < image.size && nCurrent + 2 * nFrameSize <= image.size)
        {
            previous = current;
            nCurrent += nFrameSize;
        }
    }
    size_t nPaletteBytes = 0;
    if ((image.flags & IMG_FORMAT_BLOCK) != 0)
    {
        nPaletteBytes = IMG_FORMAT_BLOCK_SIZE;
    }
    else if ((image.flags & IMG_PALETTE) != 0)
    {
        nPaletteBytes = static_cast<size_t>(image.paletteCount) * 3;
    }
    // Has to count exactly what is written below, as it becomes the header's fileSize and
    // SavePpsFile writes that many bytes.
    const size_t nFileSize = sizeof(PpsHeader) + nPaletteBytes + frames.size() +
                             ((image.flags & IMG_HOTSPOT) != 0 ? HOTSPOT_SIZE : 0);
    // The header holds both sizes in 32 bits, so larger ones are refused before the casts cut
    // them.
    if (nTotal > 0xFFFFFFFFu || nFileSize > 0xFFFFFFFFu)
    {
        Refuse("cannot encode: image too large");
        return {};
    }
    header.decodedSize = static_cast<u32>(nTotal);
    header.fileSize = static_cast<u32>(nFileSize);

    std::vector<u8> file;
    file.reserve(nFileSize);
    host::ByteWriter writer(file);
    writer.WriteRecord(header);
    if ((image.flags & IMG_FORMAT_BLOCK) != 0)
    {
        writer.WriteBytes(formatBlock);
    }
    else if (nPaletteBytes > 0)
    {
        writer.WriteBytes({image.palette.get(), nPaletteBytes});
    }
    writer.WriteBytes(frames);
    if ((image.flags & IMG_HOTSPOT) != 0)
    {
        // Packed as ReadPps unpacks it: 16 and 32 become 0x00100020.
        writer.WriteU32(static_cast<u32>(image.hotX) << 16 | image.hotY);
    }
    return file;
}

// Writes as many bytes as the header's fileSize says, so anything behind the image in the buffer
// is left out. Answers 1 only when the write succeeds.
int SavePpsFile(std::span<const u8> file, std::string path)
{
    PpsHeader header;
    if (!host::ByteReader(file).ReadRecord(header))
    {
        return 0;
    }
    // A header that claims more bytes than the image holds would write past its end.
    if (std::memcmp(header.magic, "pps", 3) != 0 || header.fileSize > file.size())
    {
        return 0;
    }
    return WriteWholeFile(path, file.data(), header.fileSize) ? 1 : 0;
}

} // namespace engine
