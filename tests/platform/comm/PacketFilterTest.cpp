/*
 * Checks the message filter and the parts it is built from: AES in CAesHelper, compression in
 * CZipHelper and the byte streams. Encoding puts a 20-byte header before the message, compressed
 * or not, then encrypts that and puts a second 20-byte header in front; decoding undoes both
 * steps, led by the flags in the headers. Much of the checking is by comparison: a helper kept
 * between calls must give the same bytes as a fresh one, and data given in pieces the same as
 * joined data. Padding is with zeros, so the true length has to travel in the header.
 */
#include "platform/comm/PacketFilter.h"

#include "platform/comm/ByteStreams.h"
#include "platform/comm/CommMessages.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

namespace
{

constexpr u8 KEY[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6,
                        0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

// The sequence is the same on each call, so a test can compare against a second call instead of a
// saved copy. As 13 is odd, 256 steps pass before a value repeats, and swapped neighbouring blocks
// show up.
std::vector<u8> FilterPattern(std::size_t nBytes)
{
    std::vector<u8> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<u8>(i * 13 + 1);
    return bytes;
}

std::vector<u32> HeaderWords(const std::vector<u8>& buffer)
{
    std::vector<u32> words;
    for (u32 i = 0; i < 5; ++i)
        words.push_back(GetWordAt(buffer, 4 * i));
    return words;
}

TEST(AesHelperTest, MatchesTheStandardVectorAndPadsWithZeros)
{
    // FIPS-197 appendix example with the key above.
    const u8 plain[16] = {0x32, 0x43, 0xf6, 0xa8, 0x88, 0x5a, 0x30, 0x8d,
                          0x31, 0x31, 0x98, 0xa2, 0xe0, 0x37, 0x07, 0x34};
    const u8 cipher[16] = {0x39, 0x25, 0x84, 0x1d, 0x02, 0xdc, 0x09, 0xfb,
                           0xdc, 0x11, 0x85, 0x97, 0x19, 0x6a, 0x0b, 0x32};
    const CAesHelper aes;
    u8 out[32] = {};
    u32 nLength = 0;
    // Input of exactly 16 bytes still grows by a block, to 32. The added block holds plain zeros,
    // not the cipher of zeros, and nLength reports the size with it.
    ASSERT_EQ(aes.Process(KEY, 128, plain, 16, out, nLength, FILTER_AES | FILTER_ENCODE), 1);
    EXPECT_EQ(nLength, 32u);
    EXPECT_EQ(std::vector<u8>(out, out + 16), std::vector<u8>(cipher, cipher + 16));
    EXPECT_EQ(std::vector<u8>(out + 16, out + 32), std::vector<u8>(16, 0));

    // With a null output the call reports just the size: an empty input still counts as one block,
    // 16.
    EXPECT_EQ(aes.Process(KEY, 128, nullptr, 0, nullptr, nLength, 0x101), 1);
    EXPECT_EQ(nLength, 16u);
    // The flags must name both the cipher and a direction; either one alone is refused.
    EXPECT_EQ(aes.Process(KEY, 128, plain, 16, nullptr, nLength, FILTER_ENCODE), 0);
    EXPECT_EQ(aes.Process(KEY, 128, plain, 16, nullptr, nLength, FILTER_AES), 0);
}

TEST(AesHelperTest, KeptContextsFollowKeyAndDirectionAndMayWorkInPlace)
{
    constexpr u8 OTHER_KEY[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                  0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f};
    const std::vector<u8> input = FilterPattern(40);
    auto run = [&](const CAesHelper& aes, const u8* pKey, u32 nFlags)
    {
        std::vector<u8> out(48);
        u32 nLength = 0;
        EXPECT_EQ(aes.Process(pKey, 128, input.data(), 40, out.data(), nLength, nFlags), 1);
        return out;
    };
    const CAesHelper kept;
    // The steps change the key alone, the direction alone and both at once, and come back to keys
    // used before. A key or direction left over from an earlier step would make the kept helper
    // differ from the fresh one.
    const std::pair<const u8*, u32> steps[] = {{KEY, FILTER_ENCODE},       {OTHER_KEY, FILTER_ENCODE},
                                               {KEY, FILTER_DECODE},       {OTHER_KEY, FILTER_DECODE},
                                               {OTHER_KEY, FILTER_ENCODE}, {KEY, FILTER_ENCODE}};
    for (const auto& [pKey, nDirection] : steps)
    {
        const CAesHelper fresh;
        EXPECT_EQ(run(kept, pKey, FILTER_AES | nDirection), run(fresh, pKey, FILTER_AES | nDirection))
            << (pKey == KEY) << nDirection;
    }

    std::vector<u8> inPlace = input;
    // The result is longer than the 40 input bytes, so the vector must have its full 48 before its
    // pointer is handed over.
    inPlace.resize(48);
    u32 nLength = 0;
    ASSERT_EQ(kept.Process(KEY, 128, inPlace.data(), 40, inPlace.data(), nLength, FILTER_AES | FILTER_ENCODE),
              1);
    EXPECT_EQ(inPlace, run(CAesHelper(), KEY, FILTER_AES | FILTER_ENCODE));
}

// Pieces read where they lie give what the same bytes give joined, wherever the pieces end.
TEST(AesHelperTest, JoinedPiecesGiveWhatTheirJoinedBytesGive)
{
    // Sizes of the pieces, chosen so that they end inside blocks and on block edges, with empty
    // ones between. In {3, 5, 8, 0, 16, 31} three pieces make up the first block, an empty one
    // follows, and the end leaves 15 bytes over.
    const std::vector<std::vector<std::size_t>> splits = {{},
                                                          {0},
                                                          {1},
                                                          {16},
                                                          {17},
                                                          {48, 4000},
                                                          {20, 28, 100},
                                                          {3, 5, 8, 0, 16, 31},
                                                          {15, 1, 15, 1},
                                                          {100, 0, 0},
                                                          {255, 256, 257},
                                                          {300, 5, 300},
                                                          {17, 300},
                                                          {40, 600, 7, 1000, 3},
                                                          {256},
                                                          {0, 512, 0}};
    const CAesHelper joined;
    const CAesHelper whole;
    for (const u32 nDirection : {FILTER_ENCODE, FILTER_DECODE})
    {
        for (const std::vector<std::size_t>& sizes : splits)
        {
            std::vector<u8> bytes;
            std::vector<std::span<const u8>> pieces;
            std::size_t nTotal = 0;
            for (const std::size_t nSize : sizes)
                nTotal += nSize;
            bytes = FilterPattern(nTotal);
            std::size_t nOffset = 0;
            for (const std::size_t nSize : sizes)
            {
                // The spans point into bytes, which must therefore keep its storage until both
                // calls are done.
                pieces.emplace_back(bytes.data() + nOffset, nSize);
                nOffset += nSize;
            }
            // ProcessJoined rounds up without an extra block: 16 bytes give 16, 17 give 32 and 0
            // give 0. Process adds a block to whole-block input, 16 giving 32, so expected is made
            // large enough for that and then cut to nOut.
            const std::size_t nOut = (nTotal + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
            std::vector<u8> out(nOut + 1, 0xEE);
            ASSERT_TRUE(joined.ProcessJoined(KEY, 128, pieces, out.data(), FILTER_AES | nDirection))
                << nTotal;
            std::vector<u8> expected(nTotal - nTotal % AES_BLOCK_SIZE + AES_BLOCK_SIZE);
            u32 nLength = 0;
            ASSERT_EQ(whole.Process(KEY, 128, bytes.data(), static_cast<u32>(nTotal), expected.data(),
                                    nLength, FILTER_AES | nDirection),
                      1);
            expected.resize(nOut);
            expected.push_back(0xEE); // nothing is written past the last block
            EXPECT_EQ(out, expected) << nDirection << " " << nTotal << " in " << sizes.size();
        }
    }
    u8 out[16];
    // One empty piece is valid input, as the {0} split shows, so the two refusals come from the
    // null key and from the missing FILTER_AES.
    const std::span<const u8> none[] = {std::span<const u8>()};
    EXPECT_FALSE(joined.ProcessJoined(nullptr, 128, none, out, FILTER_AES | FILTER_ENCODE));
    EXPECT_FALSE(joined.ProcessJoined(KEY, 128, none, out, FILTER_ENCODE));
}

TEST(AesHelperTest, BlocksGoFromTheirPlaceIntoAnother)
{
    const std::vector<u8> blocks = FilterPattern(64);
    const CAesHelper aes;
    std::vector<u8> inPlace = blocks;
    ASSERT_TRUE(aes.ProcessBlocks(KEY, 128, inPlace, FILTER_AES | FILTER_DECODE));
    std::vector<u8> apart(64);
    ASSERT_TRUE(
        aes.ProcessBlocks(KEY, 128, std::span<const u8>(blocks), apart.data(), FILTER_AES | FILTER_DECODE));
    EXPECT_EQ(apart, inPlace);
    // Whole blocks are required here: 63 bytes are one short of four.
    EXPECT_FALSE(aes.ProcessBlocks(KEY, 128, std::span<const u8>(blocks).first(63), apart.data(),
                                   FILTER_AES | FILTER_DECODE));
}

// Encoding a head and a body read where they lie gives byte for byte what encoding the
// message whole gives, with and without each step; the room before the message is kept.
TEST(PacketFilterTest, JoinedEncodingGivesWhatWholeEncodingGives)
{
    // The message is to start at ROOM, with its headers in the space before it. Seven more bytes
    // lie ahead of that space to show that nothing further forward is touched.
    constexpr std::size_t ROOM = 7 + FILTER_HEAD_ROOM;
    const std::pair<u32, u32> settings[] = {
        {FILTER_AES, 0}, {FILTER_AES, FILTER_ZLIB}, {0, 0}, {0, FILTER_ZLIB}};
    // Without compression the inner 20-byte header precedes the head in the encrypted data, so a
    // head of 28 ends at 48, on a block edge, and one of 45 ends at 65, one byte into a block.
    const std::pair<std::size_t, std::size_t> sizes[] = {{28, 0},    {28, 1},     {28, 4},  {28, 20},
                                                         {28, 4000}, {28, 65536}, {0, 0},   {0, 16},
                                                         {44, 3},    {45, 3},     {300, 7}, {13, 100}};
    for (const auto& [nCipher, nZip] : settings)
    {
        // One filter and one buffer for all, as a socket keeps them.
        CPacketFilter joined(KEY, 128, nCipher, nZip);
        std::vector<u8> buffer;
        for (const auto& [nHead, nBody] : sizes)
        {
            const std::vector<u8> bytes = FilterPattern(nHead + nBody);
            const std::span<const u8> head = std::span<const u8>(bytes).first(nHead);
            const std::span<const u8> body = std::span<const u8>(bytes).subspan(nHead);
            std::vector<u8> whole = bytes;
            CPacketFilter reference(KEY, 128, nCipher, nZip);
            ASSERT_TRUE(reference.Process(whole, FILTER_MODE_ENCODE));

            // The buffer holds just the seven marked bytes here, so EncodeJoined has to grow it up
            // to nStart and beyond. Its storage is reused from the previous size, and nothing of
            // that earlier message may show in the result.
            buffer.assign(ROOM - FILTER_HEAD_ROOM, 0x5C);
            std::size_t nStart = ROOM;
            ASSERT_TRUE(joined.EncodeJoined(head, body, buffer, nStart))
                << nCipher << " " << nZip << " " << nHead << " " << nBody;
            EXPECT_EQ(std::vector<u8>(buffer.begin() + static_cast<std::ptrdiff_t>(nStart), buffer.end()),
                      whole)
                << nCipher << " " << nZip << " " << nHead << " " << nBody;
            // nStart comes back moved to the first header byte. It moves by the whole head room
            // even with cipher and compression both off.
            EXPECT_EQ(nStart, ROOM - FILTER_HEAD_ROOM);
            EXPECT_EQ(std::vector<u8>(buffer.begin(), buffer.begin() + 7), std::vector<u8>(7, 0x5C));
        }
    }
    CPacketFilter noKey(nullptr, 128, FILTER_AES, 0);
    std::vector<u8> buffer;
    std::size_t nStart = FILTER_HEAD_ROOM;
    EXPECT_FALSE(noKey.EncodeJoined(FilterPattern(28), FilterPattern(10), buffer, nStart));
    nStart = FILTER_HEAD_ROOM - 1;
    EXPECT_FALSE(CPacketFilter(KEY, 128, FILTER_AES, 0).EncodeJoined(FilterPattern(28), {}, buffer, nStart));
}

TEST(PacketFilterTest, CipherHeaderAndSizesAreThoseOfTheWire)
{
    // A message of 8 bytes becomes 28 with the inner header and is stored as 32. One of 12 becomes
    // exactly 32 and therefore gains a block, giving 48. An empty one is 20 bytes of header,
    // stored as 32.
    const std::pair<std::size_t, u32> cases[] = {{28 - 20, 32}, {32 - 20, 48}, {0, 32}};
    for (const auto& [nMessage, nStored] : cases)
    {
        CPacketFilter filter(KEY, 128, FILTER_AES, 0);
        std::vector<u8> buffer = FilterPattern(nMessage);
        ASSERT_TRUE(filter.Process(buffer, FILTER_MODE_ENCODE));
        const u32 nPlain = static_cast<u32>(nMessage) + 20;
        EXPECT_EQ(HeaderWords(buffer), (std::vector<u32>{FILTER_AES, nPlain, 0, 0, nStored}));
        ASSERT_EQ(buffer.size(), 20 + nStored);
        ASSERT_TRUE(filter.Process(buffer, FILTER_MODE_DECODE));
        EXPECT_EQ(buffer, FilterPattern(nMessage));
    }
}

TEST(PacketFilterTest, WholeBlockInputEndsWithAZeroBlock)
{
    CPacketFilter filter(KEY, 128, FILTER_AES, 0);
    std::vector<u8> buffer = FilterPattern(32);
    // CipherTransform is the cipher step alone, so no inner header is added: 32 bytes become 48
    // behind one 20-byte header.
    ASSERT_TRUE(filter.CipherTransform(buffer, FILTER_ENCODE));
    ASSERT_EQ(buffer.size(), 20u + 48);
    EXPECT_EQ(std::vector<u8>(buffer.end() - 16, buffer.end()), std::vector<u8>(16, 0));
}

TEST(PacketFilterTest, DecodingRefusesInconsistentHeaders)
{
    CPacketFilter filter(KEY, 128, FILTER_AES, 0);
    std::vector<u8> good = FilterPattern(40);
    ASSERT_TRUE(filter.CipherTransform(good, FILTER_ENCODE));
    auto altered = [&](u32 nWord, u32 nValue)
    {
        std::vector<u8> copy = good;
        // Header words are four bytes each: word 0 holds the flags, word 1 the input length, here
        // 40, and word 4 the stored length, here 48.
        SetWordAt(copy, 4 * nWord, nValue);
        return copy;
    };
    std::vector<u8> ragged = good;
    ragged.pop_back();
    // The stored length is brought in line with the 47 bytes left, so the broken block size is the
    // one thing left to refuse.
    SetWordAt(ragged, 16, static_cast<u32>(ragged.size() - 20));
    const std::vector<std::vector<u8>> cases = {
        altered(1, 49),          // claims more input than the ciphertext holds
        altered(1, 0x80000000u), // negative input length
        altered(4, 47),          // stored length differs from what is there
        altered(0, FILTER_ZLIB), // flags the cipher does not know
        ragged,                  // not whole blocks
        std::vector<u8>(good.begin(), good.begin() + 19),
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        std::vector<u8> buffer = cases[i];
        EXPECT_FALSE(filter.CipherTransform(buffer, FILTER_DECODE)) << i;
    }
}

TEST(PacketFilterTest, DecodingFollowsTheHeadersNotTheFilter)
{
    // Flags 0 pass the bytes through whatever the filter's own flags.
    CPacketFilter plain(nullptr, 128, 0, 0);
    std::vector<u8> buffer = FilterPattern(100);
    // With flags 0 encoding needs no key, yet the headers are still written; they are what tells
    // the second filter to leave the bytes alone.
    ASSERT_TRUE(plain.Process(buffer, FILTER_MODE_ENCODE));
    CPacketFilter aes(KEY, 128, FILTER_AES, FILTER_ZLIB);
    ASSERT_TRUE(aes.Process(buffer, FILTER_MODE_DECODE));
    EXPECT_EQ(buffer, FilterPattern(100));

    // A compressed message reaches a filter made without compression.
    CPacketFilter zip(KEY, 128, FILTER_AES, FILTER_ZLIB);
    std::vector<u8> repetitive(5000, 'a');
    buffer = repetitive;
    ASSERT_TRUE(zip.ZipTransform(buffer, FILTER_ENCODE));
    EXPECT_EQ(GetWordAt(buffer, 0), FILTER_ZLIB);
    EXPECT_LT(buffer.size(), 1000u);
    CPacketFilter noZip(KEY, 128, FILTER_AES, 0);
    ASSERT_TRUE(noZip.ZipTransform(buffer, FILTER_DECODE));
    EXPECT_EQ(buffer, repetitive);

    EXPECT_FALSE(noZip.Process(buffer, 3));
}

TEST(ZipHelperTest, StreamHasNoTrailerAndRoundTrips)
{
    const std::vector<u8> data = FilterPattern(100000);
    std::vector<u8> compressed;
    ASSERT_TRUE(CompressBuffer(data, compressed));
    // A sync flush ends with an empty stored block.
    ASSERT_GE(compressed.size(), 4u);
    EXPECT_EQ(std::vector<u8>(compressed.end() - 4, compressed.end()), (std::vector<u8>{0, 0, 0xFF, 0xFF}));
    std::vector<u8> restored;
    // The stream carries no end mark, so decompression has to accept the end of the input as the
    // end of the stream.
    ASSERT_TRUE(UncompressBuffer(compressed, restored));
    EXPECT_EQ(restored, data);

    std::vector<u8> garbage = {1, 2, 3, 4, 5, 6};
    // A failed call empties the output, which still held the 100000 bytes of the round trip.
    EXPECT_FALSE(UncompressBuffer(garbage, restored));
    EXPECT_TRUE(restored.empty());
    const CZipHelper zip;
    EXPECT_FALSE(zip.Process(data, restored, FILTER_ENCODE));
}

TEST(ZipHelperTest, KeptStreamsGiveWhatFreshStreamsGiveAfterAnyInput)
{
    const CZipHelper zip;
    std::vector<u8> compressed;
    std::vector<u8> restored;
    for (const std::vector<u8>& data :
         {FilterPattern(100000), std::vector<u8>(5000, 'a'), FilterPattern(1), FilterPattern(40000)})
    {
        std::vector<u8> fresh;
        ASSERT_TRUE(CompressBuffer(data, fresh));
        ASSERT_TRUE(zip.Process(data, compressed, FILTER_ZLIB | FILTER_ENCODE)) << data.size();
        EXPECT_EQ(compressed, fresh) << data.size();
        ASSERT_TRUE(zip.Process(compressed, restored, FILTER_ZLIB | FILTER_DECODE)) << data.size();
        EXPECT_EQ(restored, data);
    }

    // A stream that broke off or failed leaves nothing behind for the next one.
    const std::vector<u8> data = FilterPattern(30000);
    ASSERT_TRUE(CompressBuffer(data, compressed));
    const std::vector<u8> cut(compressed.begin(),
                              compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
    const std::vector<u8> garbage = {1, 2, 3, 4, 5, 6};
    // The outcome for the broken input is left open; what counts is that the next good stream
    // comes out whole.
    for (const std::vector<u8>& broken : {cut, garbage})
    {
        (void)zip.Process(broken, restored, FILTER_ZLIB | FILTER_DECODE);
        ASSERT_TRUE(zip.Process(compressed, restored, FILTER_ZLIB | FILTER_DECODE));
        EXPECT_EQ(restored, data);
    }
}

TEST(ZipHelperTest, DecompressionStopsAtTheLargestMessage)
{
    // 64 MiB of zeros shrink to a few tens of kilobytes; inflating them must not.
    std::vector<u8> compressed;
    {
        // The data is 1024 bytes over the limit. The inner block frees it before decompression
        // starts.
        const std::vector<u8> zeros(COMM_MAX_MESSAGE_SIZE + 1024, 0);
        ASSERT_TRUE(CompressBuffer(zeros, compressed));
    }
    std::vector<u8> restored;
    EXPECT_FALSE(UncompressBuffer(compressed, restored));
    EXPECT_TRUE(restored.empty());
}

TEST(ByteStreamsTest, EachStreamRefusesTheOtherDirection)
{
    const u8 data[] = {1, 2, 3};
    CMemoryReadStream reader(data);
    u8 buffer[8] = {};
    u32 nCount = 0;
    EXPECT_EQ(reader.Write(data, 3, &nCount), StreamResult::AccessDenied);
    EXPECT_EQ(reader.Read(buffer, 2, &nCount), StreamResult::Ok);
    EXPECT_EQ(nCount, 2u);
    EXPECT_EQ(reader.Read(buffer, 8, nullptr), StreamResult::NoCount);
    std::vector<u8> array;
    CByteArrayWriteStream writer(array, 4);
    EXPECT_EQ(writer.Read(buffer, 1, &nCount), StreamResult::AccessDenied);
    EXPECT_EQ(writer.Write(data, 3, &nCount), StreamResult::Ok);
    // Three bytes on top of three would pass the limit of 4. The write is refused whole: the array
    // stays at three instead of being filled up.
    EXPECT_EQ(writer.Write(data, 3, &nCount), StreamResult::Full);
    EXPECT_EQ(array.size(), 3u);
}

} // namespace
