/*
 * Checks the PPS image codec by encoding generated images with each method and decoding them
 * again, and by decoding one file written out by hand. Further tests read the frame headers of
 * encoded files, damage or cut files to see them refused, and save them to a scratch folder. The
 * last group decodes in two steps: the header at once, the pixels at the first read or ahead of it
 * on request. A refused file must leave the caller's record as it was.
 */
#include "engine/core/PpsCodec.h"

#include "tests/support/ProgramFolderScope.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

using namespace engine;

namespace
{

// For images where the content of the format block does not matter to the test.
constexpr std::array<u8, IMG_FORMAT_BLOCK_SIZE> ZERO_BLOCK{};

// A generated image: runs, gradients and noise in every frame; frame k + 1 differs from
// frame k in a small square only, and the last frame repeats the one before it.
ImageRecord MakeImage(u16 w, u16 h, u16 frames, u32 flags, u32 seed)
{
    ImageRecord image;
    image.width = w;
    image.height = h;
    image.frameCount = frames;
    image.flags = flags;
    // For one-byte indices the key is a palette index, otherwise a colour.
    image.colorKey = (flags & (IMG_PALETTE | IMG_FORMAT_BLOCK)) != 0 ? 7 : 0x00FF00FF;
    // The pixel size follows from the flags, so they have to be set before this call.
    const u32 bpp = image.GetPixelBytes();
    const size_t frameSize = static_cast<size_t>(w) * h * bpp;
    image.size = static_cast<u32>(frameSize * frames);
    image.pixels = std::make_unique<u8[]>(image.size);
    // The seed fixes the noise, so a failure repeats with the same bytes.
    std::mt19937 random(seed);
    u8* p = image.pixels.get();
    for (size_t i = 0; i < frameSize; ++i)
    {
        const size_t pixel = i / bpp;
        const size_t x = pixel % w;
        // At w = 37 columns 0 to 11 hold runs, 12 to 23 the gradient and 24 to 36 noise, so a
        // compressing method meets both easy and hard data in each row.
        if (x < w / 3u)
        {
            p[i] = static_cast<u8>(pixel / w); // runs along each row
        }
        else if (x < 2u * w / 3u)
        {
            p[i] = static_cast<u8>(x * 7 + i % bpp);
        }
        else
        {
            p[i] = static_cast<u8>(random());
        }
    }
    for (u16 k = 1; k < frames; ++k)
    {
        u8* frame = p + k * frameSize;
        std::memcpy(frame, frame - frameSize, frameSize);
        // Leaves the last frame an exact copy. With four frames, 1 and 2 get changes and 3 repeats
        // 2.
        if (k + 1 < frames)
        {
            // Overwrites the first four pixels of the frame, or the whole frame if it is smaller.
            for (size_t i = 0; i < std::min<size_t>(frameSize, 4 * bpp); ++i)
            {
                frame[i] = static_cast<u8>(random());
            }
        }
    }
    if (bpp == 4 && (flags & IMG_ALPHA) == 0)
    {
        // Without alpha, pixels are opaque except those of exactly the colour key.
        for (size_t i = 0; i < image.size; i += 4)
        {
            p[i + 3] = 255;
        }
        if ((flags & IMG_COLORKEY) != 0)
        {
            // Every fifth pixel over all frames in one count. A 40 x 20 frame has 800 pixels, a
            // multiple of five, so the keyed pixels fall on the same places in each frame and the
            // repeated last frame stays a repeat.
            for (size_t i = 0; i < image.size; i += 4 * 5)
            {
                // The key 0x00FF00FF as it lies in memory, with a zero alpha byte.
                const u8 key[4] = {0xFF, 0x00, 0xFF, 0x00};
                std::memcpy(p + i, key, 4);
            }
        }
    }
    if ((flags & IMG_PALETTE) != 0)
    {
        image.paletteCount = 256;
        image.palette = std::make_unique<u8[]>(256 * 3);
        for (int i = 0; i < 256 * 3; ++i)
        {
            image.palette[i] = static_cast<u8>(i * 31);
        }
    }
    if ((flags & IMG_DELAYS) != 0)
    {
        image.delays = std::make_unique<u32[]>(frames);
        for (u16 k = 0; k < frames; ++k)
        {
            // 40, 50, 60 and so on: all different, so delays given to the wrong frame are noticed.
            image.delays[k] = 40u + k * 10u;
        }
    }
    if ((flags & IMG_HOTSPOT) != 0)
    {
        // Two different values, so that swapped coordinates fail.
        image.hotX = 0x1234;
        image.hotY = 0x0056;
    }
    return image;
}

// Copies the bytes out because an offset into the file need not be aligned for T. It does not
// check the length: the caller must know that sizeof(T) bytes follow the offset.
template <class T>
T ReadAt(const std::vector<u8>& file, size_t offset)
{
    T value{};
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

// The frame headers of an encoded file.
std::vector<PpsFrameHeader> FrameHeaders(const std::vector<u8>& file)
{
    const PpsHeader header = ReadAt<PpsHeader>(file, 0);
    size_t offset = sizeof(PpsHeader);
    // The block takes the place of a palette and has a fixed size, so its flag is tested first; a
    // palette takes three bytes an entry.
    if ((header.flags & IMG_FORMAT_BLOCK) != 0)
    {
        offset += IMG_FORMAT_BLOCK_SIZE;
    }
    else if ((header.flags & IMG_PALETTE) != 0)
    {
        offset += header.paletteCount * 3u;
    }
    std::vector<PpsFrameHeader> out;
    for (u16 k = 0; k < header.frameCount; ++k)
    {
        out.push_back(ReadAt<PpsFrameHeader>(file, offset));
        // The parts follow their header directly and the next frame follows them. The sizes are
        // trusted, so use this on files from EncodePps, not on damaged ones.
        offset += sizeof(PpsFrameHeader) + out.back().part1Size + out.back().part2Size;
    }
    return out;
}

// Going through pixels.get() counts as a read, so on a deferred image this call is what decodes
// the pixels. The pixels must be there: it copies image.size bytes without a null check.
std::vector<u8> Pixels(const ImageRecord& image)
{
    return std::vector<u8>(image.pixels.get(), image.pixels.get() + image.size);
}

struct Kind
{
    const char* name;
    u32 flags;
};

// One entry for each pixel layout the codec tells apart; the round trip adds delays and a hot spot
// to each.
const Kind KINDS[] = {
    {"32-bit with alpha", IMG_ALPHA},
    {"32-bit colour-keyed", IMG_COLORKEY},
    {"indexed with alpha", IMG_PALETTE | IMG_ALPHA},
    {"indexed with transparent index", IMG_PALETTE | IMG_COLORKEY},
    {"format block", IMG_FORMAT_BLOCK | IMG_COLORKEY},
};

} // namespace

// Refusals go to the engine's daily log: keep it in a scratch program folder.
class PpsCodecTest : public ::testing::Test
{
protected:
    ProgramFolderScope m_folder;
};

TEST_F(PpsCodecTest, EveryMethodRoundTripsEveryKindOfImage)
{
    for (const Kind& kind : KINDS)
    {
        for (u8 method = PPS_RAW; method <= PPS_BEST; ++method)
        {
            const u32 flags = kind.flags | IMG_DELAYS | IMG_HOTSPOT;
            // The method doubles as the seed, so each method gets other noise.
            const ImageRecord image = MakeImage(37, 11, 4, flags, method);
            std::array<u8, IMG_FORMAT_BLOCK_SIZE> block{};
            // One byte that is not zero, so a block that was lost and came back as zeros fails the
            // comparison.
            block[5] = 0xAB;
            const std::vector<u8> file = EncodePps(image, block, method);
            ASSERT_FALSE(file.empty());
            // The header holds the file's length at offset 24 and the size of the decoded pixels
            // at 20.
            EXPECT_EQ(ReadAt<u32>(file, 24), file.size());
            EXPECT_EQ(ReadAt<u32>(file, 20), image.size);

            ImageRecord decoded;
            // The id is not part of the file, so decoding must leave the caller's value in place.
            decoded.id = 99;
            ASSERT_EQ(DecodePps(file, decoded), image.size) << kind.name << " method " << int(method);
            EXPECT_EQ(decoded.id, 99u);
            EXPECT_EQ(decoded.width, image.width);
            EXPECT_EQ(decoded.height, image.height);
            EXPECT_EQ(decoded.frameCount, image.frameCount);
            EXPECT_EQ(decoded.flags, image.flags);
            EXPECT_EQ(decoded.colorKey, image.colorKey);
            EXPECT_EQ(decoded.paletteCount, image.paletteCount);
            EXPECT_EQ(decoded.hotX, 0x1234);
            EXPECT_EQ(decoded.hotY, 0x0056);
            for (u16 k = 0; k < image.frameCount; ++k)
            {
                EXPECT_EQ(decoded.delays[k], image.delays[k]);
            }
            if ((flags & IMG_FORMAT_BLOCK) != 0)
            {
                // The decoder hands the format block back through the palette pointer.
                EXPECT_EQ(std::memcmp(decoded.palette.get(), block.data(), block.size()), 0);
            }
            else if ((flags & IMG_PALETTE) != 0)
            {
                EXPECT_EQ(std::memcmp(decoded.palette.get(), image.palette.get(), 256 * 3), 0);
            }
            // This method stores no pixel data: the size and everything else come back, the pixels
            // as zeros.
            if (method == PPS_EMPTY)
            {
                EXPECT_EQ(Pixels(decoded), std::vector<u8>(image.size, 0));
            }
            else
            {
                EXPECT_EQ(Pixels(decoded), Pixels(image)) << kind.name << " method " << int(method);
            }
        }
    }
}

TEST_F(PpsCodecTest, ImageWithoutAlphaDecodesOpaqueExceptRaw)
{
    const ImageRecord image = MakeImage(9, 5, 1, 0, 7);
    for (u8 method = PPS_RAW; method <= PPS_BEST; ++method)
    {
        // Its pixels decode to zeros, alpha included, so the opaque rule does not apply.
        if (method == PPS_EMPTY)
        {
            continue;
        }
        const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, method);
        ImageRecord decoded;
        ASSERT_NE(DecodePps(file, decoded), 0u);
        for (u32 i = 0; i < image.size; ++i)
        {
            const u8 expected = method != PPS_RAW && i % 4 == 3 ? 255 : image.pixels[i];
            ASSERT_EQ(decoded.pixels[i], expected) << "method " << int(method) << " byte " << i;
        }
    }
}

TEST_F(PpsCodecTest, RepeatedFramesAreStoredAsDeltas)
{
    // Frames 0 to 2 differ in a few pixels, frame 3 repeats frame 2. Without an alpha
    // plane the delta frames still come back opaque (or transparent on the colour key).
    for (const u32 flags : {IMG_ALPHA, 0u, IMG_COLORKEY})
    {
        const ImageRecord image = MakeImage(40, 20, 4, flags, 5);
        // Starts after the raw and the empty method, which are left out of the check for deltas.
        for (u8 method = PPS_RLE; method <= PPS_BEST; ++method)
        {
            const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, method);
            const std::vector<PpsFrameHeader> frames = FrameHeaders(file);
            ASSERT_EQ(frames.size(), 4u);
            // The first frame has nothing before it to differ from.
            EXPECT_EQ(frames[0].frameFlags & PPS_FRAME_DELTA, 0u);
            EXPECT_NE(frames[3].frameFlags & PPS_FRAME_DELTA, 0u) << "method " << int(method);
            for (const PpsFrameHeader& frame : frames)
            {
                // The full 3200 bytes, also for a delta frame and for one stored without an alpha
                // plane.
                EXPECT_EQ(frame.decodedSize, 40u * 20u * 4u);
                EXPECT_EQ(frame.frameFlags & PPS_FRAME_ALPHA, flags == IMG_ALPHA ? PPS_FRAME_ALPHA : 0u);
            }
            ImageRecord decoded;
            ASSERT_NE(DecodePps(file, decoded), 0u);
            EXPECT_EQ(Pixels(decoded), Pixels(image)) << flags << " method " << int(method);
        }
    }
}

TEST_F(PpsCodecTest, SingleFrameIsWrittenWithDelayZero)
{
    ImageRecord image = MakeImage(3, 3, 1, IMG_ALPHA | IMG_DELAYS, 1);
    image.delays[0] = 500;
    const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, PPS_RLE);
    // A delay means nothing for a lone frame: the 500 is written as 0 and comes back as 0.
    EXPECT_EQ(FrameHeaders(file)[0].delay, 0u);
    ImageRecord decoded;
    ASSERT_NE(DecodePps(file, decoded), 0u);
    EXPECT_EQ(decoded.delays[0], 0u);
}

TEST_F(PpsCodecTest, DecodesAKnownFile)
{
    // 2 x 1, 32-bit with alpha, method 3: colour plane a run of two (B 1, G 2, R 3), alpha
    // plane a literal of two (0x80, 0xFF); hot spot x 5, y 6.
    const std::vector<u8> file = {
        'p',  'p',  's',  3, 0x28, 0,    0,    0, 1,  0, 2, 0, 1, 0, 0, 0, // method, flags, frames, size
        0x11, 0x22, 0x33, 0, 8,    0,    0,    0, 67, 0, 0, 0, 0, 0, 0, 0, // key, decoded, file size
        0x04, 0,    0,    0, 0,    0,    0,    0, 4,  0, 0, 0, 3, 0, 0, 0, 8, 0, 0, 0, // frame header
        0x08, 1,    2,    3, 0x09, 0x80, 0xFF,                                         // parts
        6,    0,    5,    0,                                                           // hot spot
    };
    ImageRecord decoded;
    ASSERT_EQ(DecodePps(file, decoded), 8u);
    // The two planes are woven together again: the run gives 1, 2, 3 to both pixels and the
    // literal gives each its own alpha.
    const std::vector<u8> expected = {1, 2, 3, 0x80, 1, 2, 3, 0xFF};
    EXPECT_EQ(Pixels(decoded), expected);
    // The file's bytes 0x11, 0x22, 0x33, 0 are read with the low byte first.
    EXPECT_EQ(decoded.colorKey, 0x332211u);
    // The hot spot's y is stored before its x, as the bytes 6, 0, 5, 0 show.
    EXPECT_EQ(decoded.hotX, 5);
    EXPECT_EQ(decoded.hotY, 6);
    EXPECT_EQ(decoded.palette, nullptr);
    EXPECT_EQ(decoded.delays, nullptr);
}

// MakeImage gives the record the key 7, but without IMG_COLORKEY that value must not come back as
// a transparent index.
TEST_F(PpsCodecTest, FormatBlockWithoutColourKeyHasNoTransparentIndex)
{
    ImageRecord image = MakeImage(4, 4, 1, IMG_FORMAT_BLOCK, 2);
    const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, PPS_ZLIB);
    ImageRecord decoded;
    ASSERT_NE(DecodePps(file, decoded), 0u);
    EXPECT_EQ(decoded.colorKey, IMG_NO_TRANSPARENT_INDEX);
}

TEST_F(PpsCodecTest, DamagedOrCutFilesAreRefusedAndLeaveTheRecordAlone)
{
    const ImageRecord image = MakeImage(12, 7, 3, IMG_PALETTE | IMG_ALPHA | IMG_HOTSPOT | IMG_DELAYS, 4);
    for (u8 method : {PPS_RAW, PPS_EMPTY, PPS_RLE, PPS_RLE_ZALPHA, PPS_ZLIB, PPS_BEST})
    {
        const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, method);
        // Tries every length from 0 to one byte short, so the cut falls in the header, the
        // palette, the frames and the hot spot in turn. The width 77 marks the record: a refusal
        // must come before anything is written to it.
        for (size_t cut = 0; cut < file.size(); ++cut)
        {
            ImageRecord decoded;
            decoded.width = 77;
            ASSERT_EQ(DecodePps(std::span<const u8>(file.data(), cut), decoded), 0u) << cut;
            ASSERT_EQ(decoded.width, 77);
            ASSERT_EQ(decoded.pixels, nullptr);
        }
    }

    const std::vector<u8> good = EncodePps(image, ZERO_BLOCK, PPS_RLE);
    struct Damage
    {
        const char* name;
        size_t offset;
        u8 value;
    };
    // The header is followed by 256 palette entries of three bytes, then by the first frame's
    // header.
    const size_t firstFrame = sizeof(PpsHeader) + 256 * 3;
    // Each entry changes one byte. The decoded size is 12 * 7 * 2 * 3 = 504 = 0x01F8, and a low
    // byte of 0x01 makes it 257. At firstFrame + 11 lies the top byte of the first part's size, so
    // 0x40 claims over a gigabyte. The frame header takes 20 bytes, so + 20 is the first code of
    // the data.
    const Damage damages[] = {
        {"not pps", 1, 'q'},
        {"decoded size does not match the frames", 20, 0x01},
        {"no frames", 8, 0},
        {"frame of another size", firstFrame + 16, 0x7F},
        {"frame of another kind", firstFrame, PPS_FRAME_ALPHA},
        {"part sizes past the file", firstFrame + 11, 0x40},
        {"run past the plane", firstFrame + 20, 0xFE},
    };
    for (const Damage& d : damages)
    {
        // A new copy for each entry, so the damages do not add up.
        std::vector<u8> file = good;
        file[d.offset] = d.value;
        ImageRecord decoded;
        EXPECT_EQ(DecodePps(file, decoded), 0u) << d.name;
        EXPECT_EQ(decoded.pixels, nullptr) << d.name;
    }
}

TEST_F(PpsCodecTest, EncoderRefusesUnknownMethodsAndShortRecords)
{
    const ImageRecord image = MakeImage(4, 4, 1, IMG_ALPHA, 1);
    // 0 and 7 lie just outside the methods the format knows.
    EXPECT_TRUE(EncodePps(image, ZERO_BLOCK, 0).empty());
    EXPECT_TRUE(EncodePps(image, ZERO_BLOCK, 7).empty());
    ImageRecord shortRecord = MakeImage(4, 4, 1, IMG_ALPHA, 1);
    // 4 x 4 pixels of four bytes need 64, so the encoder would read past what the record says it
    // has.
    shortRecord.size = 10;
    EXPECT_TRUE(EncodePps(shortRecord, ZERO_BLOCK, PPS_RAW).empty());
}

TEST_F(PpsCodecTest, SaveWritesTheWholeImageOnly)
{
    const ImageRecord image = MakeImage(5, 5, 1, IMG_ALPHA, 9);
    const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, PPS_BEST);
    const std::string path = m_folder.GetPath() + "/saved.pps";
    std::vector<u8> padded = file;
    // The ten extra bytes must not reach the disk: the length comes from the file's own header,
    // not from the span.
    padded.resize(file.size() + 10, 0xEE);
    ASSERT_EQ(SavePpsFile(padded, path), 1);
    std::ifstream in(path, std::ios::binary);
    const std::vector<u8> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, file);
    ImageRecord decoded;
    EXPECT_EQ(DecodePps(written, decoded), image.size);

    const std::string other = m_folder.GetPath() + "/other.pps";
    std::vector<u8> notPps = file;
    notPps[0] = 'x';
    EXPECT_EQ(SavePpsFile(notPps, other), 0);
    // A header that claims more bytes than there are is not written either.
    EXPECT_EQ(SavePpsFile(std::span<const u8>(file.data(), file.size() - 1), other), 0);
    // Both refusals above used this path, so neither may leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(other));
}

namespace
{

// The file behind a deferred image, as the paint module hands over a resource's bytes.
std::shared_ptr<const u8[]> SharedFile(const std::vector<u8>& file)
{
    // Left uninitialised because the copy fills it completely; ownership then moves into the
    // shared pointer, which keeps the bytes alive for as long as a deferred image needs them.
    auto pFile = std::make_unique_for_overwrite<u8[]>(file.size());
    std::memcpy(pFile.get(), file.data(), file.size());
    return std::shared_ptr<const u8[]>(std::move(pFile));
}

} // namespace

TEST_F(PpsCodecTest, DeferredImagesDecodeTheirPixelsAtTheFirstRead)
{
    const ImageRecord image = MakeImage(9, 5, 3, IMG_ALPHA | IMG_HOTSPOT | IMG_DELAYS, 6);
    for (u8 method : {PPS_RAW, PPS_EMPTY, PPS_RLE, PPS_ZLIB, PPS_BEST})
    {
        const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, method);
        ImageRecord eager;
        ASSERT_NE(DecodePps(file, eager), 0u);
        ImageRecord deferred;
        // The size is known from the header, so the result equals the one of a full decode
        // although no pixel exists yet.
        ASSERT_EQ(DecodePpsDeferred(SharedFile(file), file.size(), deferred), eager.size) << int(method);
        EXPECT_TRUE(deferred.pixels.IsDeferred());
        EXPECT_EQ(deferred.width, eager.width);
        EXPECT_EQ(deferred.height, eager.height);
        EXPECT_EQ(deferred.frameCount, eager.frameCount);
        EXPECT_EQ(deferred.hotX, eager.hotX);
        EXPECT_EQ(deferred.delays[2], eager.delays[2]);
        // This read decodes the pixels. The checks before it use fields that must be filled in
        // without one.
        EXPECT_EQ(Pixels(deferred), Pixels(eager)) << int(method);
        EXPECT_FALSE(deferred.pixels.IsDeferred());
    }
}

TEST_F(PpsCodecTest, ImagesDecodedAheadGiveWhatTheFirstReadWouldHave)
{
    const ImageRecord image = MakeImage(31, 17, 2, IMG_ALPHA, 5);
    const std::vector<u8> file = EncodePps(image, ZERO_BLOCK, PPS_ZLIB);
    std::vector<u8> damaged = EncodePps(MakeImage(12, 7, 2, IMG_PALETTE | IMG_ALPHA, 4), ZERO_BLOCK, PPS_RLE);
    // The first code of the first frame's data becomes a run longer than its plane. The header and
    // the sizes stay valid, so the file still passes the check made at the start.
    damaged[sizeof(PpsHeader) + 256 * 3 + 20] = 0xFE;
    ImageRecord eager;
    ASSERT_NE(DecodePps(file, eager), 0u);
    // Read while it may still be decoding, and after; a decoding that fails leaves no pixels.
    ImageRecord ahead;
    ASSERT_NE(DecodePpsDeferred(SharedFile(file), file.size(), ahead), 0u);
    ahead.pixels.DecodeAhead();
    // Stays true even if the decoding has finished in the meantime: it is the first read that
    // takes the pixels over.
    EXPECT_TRUE(ahead.pixels.IsDeferred());
    EXPECT_EQ(Pixels(ahead), Pixels(eager));
    EXPECT_FALSE(ahead.pixels.IsDeferred());
    EXPECT_EQ(Pixels(ahead), Pixels(eager));
    ImageRecord failing;
    ASSERT_NE(DecodePpsDeferred(SharedFile(damaged), damaged.size(), failing), 0u);
    failing.pixels.DecodeAhead();
    // Testing the pixels counts as a read: it waits for the decoding and finds that it left
    // nothing.
    EXPECT_FALSE(failing.pixels);
    // Pixels given while it decodes replace what it makes, and an image let go waits for it.
    ImageRecord replaced;
    ASSERT_NE(DecodePpsDeferred(SharedFile(file), file.size(), replaced), 0u);
    replaced.pixels.DecodeAhead();
    replaced.pixels = std::make_unique<u8[]>(4);
    EXPECT_FALSE(replaced.pixels.IsDeferred());
    // make_unique zeroes the new bytes, so 0 shows that the late result did not overwrite them.
    // The record's size still describes the old pixels, so Pixels() must not be used here.
    EXPECT_EQ(replaced.pixels[0], 0);
    auto pLetGo = std::make_unique<ImageRecord>();
    ASSERT_NE(DecodePpsDeferred(SharedFile(file), file.size(), *pLetGo), 0u);
    pLetGo->pixels.DecodeAhead();
    // Let go with the decoding possibly still running, which has to end before the record's memory
    // is released.
    pLetGo.reset();
}

TEST_F(PpsCodecTest, DeferredImagesRefuseBrokenFilesAtOnceAndDamagedFramesAtTheRead)
{
    const ImageRecord image = MakeImage(12, 7, 2, IMG_PALETTE | IMG_ALPHA, 4);
    const std::vector<u8> good = EncodePps(image, ZERO_BLOCK, PPS_RLE);
    ImageRecord cut;
    cut.width = 77;
    // The buffer is whole and only the length given is one short, so the refusal rests on that
    // argument.
    EXPECT_EQ(DecodePpsDeferred(SharedFile(good), good.size() - 1, cut), 0u);
    EXPECT_EQ(cut.width, 77);

    // A run past its plane is seen only when the frame is decoded: the image stands, without pixels.
    std::vector<u8> damaged = good;
    damaged[sizeof(PpsHeader) + 256 * 3 + 20] = 0xFE;
    ImageRecord decoded;
    ASSERT_NE(DecodePpsDeferred(SharedFile(damaged), damaged.size(), decoded), 0u);
    EXPECT_EQ(decoded.width, 12);
    // The comparison reads the pixels, and here the damage comes to light. The width and the other
    // header fields stay, so code using a deferred image has to allow for null pixels.
    EXPECT_EQ(decoded.pixels, nullptr);
    EXPECT_FALSE(decoded.pixels);
}
