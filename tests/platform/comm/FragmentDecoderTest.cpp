/*
 * Builds filtered messages, damages some of them, cuts them into fragments and sends the same
 * bytes down two paths. DecodeJoined lays the fragments out as one reassembled buffer for
 * BuildDelivery, while DecodeByFrames feeds them to CFragmentDecoder through Begin, one Add per
 * fragment and Finish. The main test compares the success flag, context, head and data of both.
 * The others cover a filter without a key and a message abandoned halfway.
 */
#include "platform/comm/FragmentDecoder.h"

#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/FrameHeader.h"
#include "platform/comm/PacketChunks.h"
#include "platform/comm/PacketFilter.h"
#include "tests/support/WireWords.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// The decoder that takes messages apart frame by frame, held to BuildDelivery over the same
// fragments joined as chunks: the same records, or a failure where it fails.
namespace
{

constexpr u32 NO_FAULT = 0xFFFFFFFF;

// The i / 253 term stops the bytes from repeating every 256: with seed 0, byte 0 is 0 but byte 256
// is 1792 + 1, which is 1 in a byte. A block put in the wrong place therefore shows up, and the
// seed tells one message from another.
std::vector<u8> Pattern(std::size_t nBytes, u32 nSeed)
{
    std::vector<u8> bytes(nBytes);
    for (std::size_t i = 0; i < nBytes; ++i)
        bytes[i] = static_cast<u8>(i * 7 + i / 253 + nSeed);
    return bytes;
}

// A message as a server filters it; plainFault may change the record before the filter,
// filteredFault the filter's output.
struct MessageCase
{
    std::string name;
    std::size_t nData = 0;
    // Zero leaves the message unenciphered.
    u32 nCipherFlags = FILTER_AES;
    u32 nZipFlags = 0;
    std::function<void(std::vector<u8>&)> plainFault;
    std::function<void(std::vector<u8>&)> filteredFault;
};

MessageCase Unfaulted(std::string name, std::size_t nData, u32 nZipFlags = 0)
{
    return {std::move(name), nData, FILTER_AES, nZipFlags, {}, {}};
}

std::vector<u8> FilteredMessage(const CryptKey& key, const MessageCase& message, u32 nSeed)
{
    std::vector<u8> plain;
    host::ByteWriter writer(plain);
    RequestHead head;
    // The seed goes into the head as well as the data, so a head left from an earlier message
    // cannot pass for this one.
    head.nCode = 300000 + nSeed;
    head.nReserved5 = nSeed;
    writer.WriteRecord(head);
    writer.WriteU32(static_cast<u32>(message.nData));
    writer.WriteBytes(Pattern(message.nData, nSeed));
    // A fault made here is enciphered along with the rest, so the filter's own header stays
    // consistent and the damage appears after deciphering. The later filteredFault hits the header
    // words or the cipher text directly.
    if (message.plainFault)
        message.plainFault(plain);
    CPacketFilter filter(key.data(), 128, message.nCipherFlags, message.nZipFlags);
    EXPECT_TRUE(filter.Process(plain, FILTER_MODE_ENCODE));
    if (message.filteredFault)
        message.filteredFault(plain);
    return plain;
}

// The fragments' sizes: the pattern over and over, the last one taking what is left.
std::vector<std::size_t> Cut(std::size_t nBytes, const std::vector<std::size_t>& pattern)
{
    std::vector<std::size_t> sizes;
    // The sizes.empty() test gives an empty input one fragment of size 0. Zeros in the pattern
    // give empty fragments: 250 bytes cut by {100, 0} become 100, 0, 100, 0, 50. A pattern of
    // zeros alone would never finish on a non-empty input.
    for (std::size_t nOffset = 0, i = 0; nOffset < nBytes || sizes.empty(); ++i)
    {
        const std::size_t nSize = std::min(pattern[i % pattern.size()], nBytes - nOffset);
        sizes.push_back(nSize);
        nOffset += nSize;
    }
    return sizes;
}

MessageContext MakeContext(u32 nSeed)
{
    MessageContext context;
    context.nSocket = 7;
    context.nMessageId = nSeed;
    // Odd seeds ask for a reply and even ones do not, so both values pass through the comparison.
    context.nWantsReply = nSeed & 1;
    context.nSerial = 99;
    return context;
}

// What reassembly hands BuildDelivery: the context, then one chunk per fragment.
bool DecodeJoined(const std::vector<u8>& filtered, const std::vector<std::size_t>& sizes,
                  CPacketFilter& filter, const MessageContext& context,
                  std::unique_ptr<MessageContext>& pContext, std::unique_ptr<RequestRecord>& pRecord)
{
    std::vector<u8> buffer;
    host::ByteWriter writer(buffer);
    writer.WriteRecord(context);
    std::size_t nOffset = 0;
    for (const std::size_t nSize : sizes)
    {
        // A u32 size stands before each fragment's bytes, and an empty fragment still writes its
        // size.
        writer.WriteU32(static_cast<u32>(nSize));
        writer.WriteBytes(std::span<const u8>(filtered).subspan(nOffset, nSize));
        nOffset += nSize;
    }
    std::vector<u8> message;
    return BuildDelivery(buffer, pContext, pRecord, filter, message, 1u << 20);
}

// Each fragment behind a frame head of filler, as the receive buffer holds it.
bool DecodeByFrames(CFragmentDecoder& decoder, const std::vector<u8>& filtered,
                    const std::vector<std::size_t>& sizes, CPacketFilter& filter,
                    const MessageContext& context, std::unique_ptr<MessageContext>& pContext,
                    std::unique_ptr<RequestRecord>& pRecord)
{
    decoder.Begin(context);
    std::size_t nOffset = 0;
    // The decoder reports the size the joined buffer would have, although it is not handed such a
    // buffer: the context first, then 4 bytes of length plus the data per fragment. Fragments of
    // 100 and 0 bytes add 104 and 4.
    std::size_t nReassembled = sizeof(MessageContext);
    for (const std::size_t nSize : sizes)
    {
        // The filler is not zero, so a decoder that took head bytes for message data would give a
        // different result.
        std::vector<u8> frame(FRAME_DATA_OFFSET, 0xA5);
        frame.insert(frame.end(), filtered.begin() + static_cast<std::ptrdiff_t>(nOffset),
                     filtered.begin() + static_cast<std::ptrdiff_t>(nOffset + nSize));
        decoder.Add(frame, filter);
        nOffset += nSize;
        nReassembled += 4 + nSize;
        EXPECT_EQ(decoder.GetReassembledSize(), nReassembled);
    }
    const bool bDecoded = decoder.Finish(filter, pContext, pRecord);
    // Finish ends the message whether it succeeded or not, which lets one decoder go straight on
    // to the next case after a damaged one.
    EXPECT_EQ(decoder.GetReassembledSize(), 0u);
    return bDecoded;
}

std::vector<u8> RecordData(const RequestRecord& record)
{
    // A record without data has a null pData and length 0, which makes an empty range and so an
    // empty vector.
    return {record.pData.get(), record.pData.get() + record.nLength};
}

void SetPlainLength(std::vector<u8>& plain, u32 nLength)
{
    SetWordAt(plain, sizeof(RequestHead), nLength);
}

std::vector<MessageCase> MessageCases()
{
    std::vector<MessageCase> cases;
    // 15, 16 and 17 lie around the AES block of 16 bytes; the large sizes spread over many frames.
    for (const std::size_t nData : {0u, 1u, 15u, 16u, 17u, 20u, 100u, 3952u, 4000u, 9000u, 65536u})
    {
        cases.push_back(Unfaulted("plain record", nData));
        cases.push_back(Unfaulted("compressed", nData, FILTER_ZLIB));
    }
    auto add = [&](std::string name, std::function<void(std::vector<u8>&)> plainFault,
                   std::function<void(std::vector<u8>&)> filteredFault)
    {
        for (const std::size_t nData : {0u, 5u, 40u, 4000u, 9000u})
            cases.push_back({name, nData, FILTER_AES, 0, plainFault, filteredFault});
    };
    // Changes one 32-bit word of the filtered message by its index. As the faults below use them,
    // word 0 holds the flags, word 1 the input length and word 4, at byte 16, the stored length;
    // the cipher text starts behind them at byte 20.
    auto word = [](std::size_t nWord, std::function<u32(u32)> change) {
        return [=](std::vector<u8>& bytes)
        { SetWordAt(bytes, 4 * nWord, change(GetWordAt(bytes, 4 * nWord))); };
    };
    // Read as a signed number this length is -1.
    add("negative length", [](std::vector<u8>& plain) { SetPlainLength(plain, 0xFFFFFFFF); }, {});
    // A length of 40 becomes 20 and 5 becomes 2, while 0 stays 0, so the empty record comes
    // through this fault unchanged.
    add("short length", [](std::vector<u8>& plain) { SetPlainLength(plain, GetWordAt(plain, 24) / 2); }, {});
    add("long length", [](std::vector<u8>& plain) { SetPlainLength(plain, GetWordAt(plain, 24) + 100); }, {});
    // A step of 16 keeps the stored length a multiple of the cipher block, so it is wrong just in
    // not matching the bytes present. The ragged case below, off by one, breaks the block rule as
    // well.
    add("stored length over", {}, word(4, [](u32 n) { return n + 16; }));
    add("stored length under", {}, word(4, [](u32 n) { return n - 16; }));
    add("stored length ragged", {}, word(4, [](u32 n) { return n - 1; }));
    add("input beyond stored", {}, word(1, [](u32) { return 0x7FFFFFF0u; }));
    add("input just past stored", {},
        [](std::vector<u8>& bytes) { SetWordAt(bytes, 4, GetWordAt(bytes, 16) + 1); });
    add("negative input", {}, word(1, [](u32) { return 0x80000000u; }));
    // 47 and 48 sit on either side of the smallest input that can hold a record without data.
    add("input short of a record", {}, word(1, [](u32) { return 47u; }));
    add("input of a head alone", {}, word(1, [](u32) { return 48u; }));
    add("input cut", {}, word(1, [](u32 n) { return n - 3; }));
    add("encode bit", {}, word(0, [](u32 n) { return n | FILTER_ENCODE; }));
    add("no cipher flag", {}, word(0, [](u32) { return FILTER_ZLIB; }));
    // The length words still count the byte that is gone. The next case lowers the stored length
    // too, so there the lengths agree but the cipher text is no longer whole blocks.
    add("bytes missing", {}, [](std::vector<u8>& bytes) { bytes.pop_back(); });
    add("ragged as stored", {},
        [](std::vector<u8>& bytes)
        {
            bytes.pop_back();
            SetWordAt(bytes, 16, GetWordAt(bytes, 16) - 1);
        });
    add("bytes over", {}, [](std::vector<u8>& bytes) { bytes.insert(bytes.end(), 16, 0x33); });
    add("compression header flagged", {}, {});
    // The add helper pushes its sizes in order, so back() is the 9000-byte case and this fault
    // goes to that one alone.
    cases.back().filteredFault = [](std::vector<u8>& bytes)
    {
        // Deciphers to garbage from the first block: a compression header with flags.
        bytes[20] ^= 0x01;
    };
    for (const std::size_t nData : {0u, 30u, 5000u})
        cases.push_back({"not enciphered", nData, 0, 0, {}, {}});
    return cases;
}

TEST(FragmentDecoderTest, GivesWhatBuildDeliveryGivesOverTheJoinedFragments)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    // 68 is the 20 bytes ahead of the cipher text plus the 48 of a record without data, so 67 and
    // 69 cut one byte to either side of that point. {1u << 20} keeps any of these messages in one
    // fragment, and {100, 0} slips empty fragments in between.
    const std::vector<std::vector<std::size_t>> patterns = {
        {4000}, {1u << 20}, {67}, {68}, {69}, {1}, {7}, {16}, {100, 0}, {3, 4093}, {84, 12, 3980}};
    // One decoder and one filter for every case, as a connection keeps them.
    CFragmentDecoder decoder;
    CPacketFilter filter(key.data(), 128, FILTER_AES, 0);
    u32 nSeed = 0;
    int nDecoded = 0;
    for (const MessageCase& message : MessageCases())
    {
        for (const std::vector<std::size_t>& pattern : patterns)
        {
            // Tiny first pieces are left out for the large messages to bound the work: 65536 bytes
            // in pieces of 1 would need more than 65536 frames for one case.
            if (pattern[0] < 16 && message.nData > 4000)
                continue;
            // A new seed for each comparison makes data left over from the previous message
            // visible.
            ++nSeed;
            const std::vector<u8> filtered = FilteredMessage(key, message, nSeed);
            const std::vector<std::size_t> sizes = Cut(filtered.size(), pattern);
            const MessageContext context = MakeContext(nSeed);
            std::unique_ptr<MessageContext> pExpectedContext;
            std::unique_ptr<RequestRecord> pExpected;
            const bool bExpected =
                DecodeJoined(filtered, sizes, filter, context, pExpectedContext, pExpected);
            std::unique_ptr<MessageContext> pContext;
            std::unique_ptr<RequestRecord> pRecord;
            const std::string what = message.name + " " + std::to_string(message.nData) + " in pieces of " +
                                     std::to_string(pattern[0]);
            ASSERT_EQ(DecodeByFrames(decoder, filtered, sizes, filter, context, pContext, pRecord), bExpected)
                << what;
            // A refused message must leave both pointers null, so a caller is not handed half a
            // delivery.
            ASSERT_EQ(pRecord != nullptr, bExpected) << what;
            ASSERT_EQ(pContext != nullptr, bExpected) << what;
            if (!bExpected)
                continue;
            ++nDecoded;
            EXPECT_EQ(std::memcmp(pContext.get(), pExpectedContext.get(), sizeof(MessageContext)), 0) << what;
            EXPECT_EQ(std::memcmp(&pRecord->head, &pExpected->head, sizeof(RequestHead)), 0) << what;
            EXPECT_EQ(pRecord->nLength, pExpected->nLength) << what;
            EXPECT_EQ(RecordData(*pRecord), RecordData(*pExpected)) << what;
            // RecordData gives an empty vector for a null pointer and for an empty array alike, so
            // whether pData is null is compared separately.
            EXPECT_EQ(pRecord->pData == nullptr, pExpected->pData == nullptr) << what;
        }
    }
    // The faults above leave enough cases that decode for the comparison to mean something.
    EXPECT_GT(nDecoded, 300);
}

TEST(FragmentDecoderTest, FilterWithoutAKeyRefusesWhatItCannotDecipher)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    // The first size fits in one 4000-byte fragment and the second needs two, so the refusal is
    // checked both within a frame and across frames.
    for (const std::size_t nData : {10u, 5000u})
    {
        const std::vector<u8> filtered = FilteredMessage(key, Unfaulted("plain record", nData), 1);
        CPacketFilter noKey(nullptr, 128, 0, 0);
        CFragmentDecoder decoder;
        std::unique_ptr<MessageContext> pContext;
        std::unique_ptr<RequestRecord> pRecord;
        EXPECT_FALSE(DecodeByFrames(decoder, filtered, Cut(filtered.size(), {4000}), noKey, MakeContext(1),
                                    pContext, pRecord));
        EXPECT_FALSE(
            DecodeJoined(filtered, Cut(filtered.size(), {4000}), noKey, MakeContext(1), pContext, pRecord));
    }
}

TEST(FragmentDecoderTest, BeginDropsTheMessageUnderWay)
{
    const CryptKey key = GetDefaultCryptKey(CryptKeyKind::Server);
    CPacketFilter filter(key.data(), 128, FILTER_AES, 0);
    CFragmentDecoder decoder;
    // The same decoder serves both rounds, so anything the first leaves behind would disturb the
    // second.
    for (const u32 nZipFlags : {0u, FILTER_ZLIB})
    {
        const std::vector<u8> dropped = FilteredMessage(key, Unfaulted("dropped", 9000, nZipFlags), 1);
        decoder.Begin(MakeContext(1));
        std::vector<u8> frame(FRAME_DATA_OFFSET, 0);
        frame.insert(frame.end(), dropped.begin(), dropped.begin() + 4000);
        decoder.Add(frame, filter);

        const std::vector<u8> kept = FilteredMessage(key, Unfaulted("kept", 100), 2);
        std::unique_ptr<MessageContext> pContext;
        std::unique_ptr<RequestRecord> pRecord;
        // DecodeByFrames opens with Begin while the first message is still unfinished. The id and
        // data checked below carry seed 2, so nothing of the dropped one may remain.
        ASSERT_TRUE(DecodeByFrames(decoder, kept, Cut(kept.size(), {4000}), filter, MakeContext(2), pContext,
                                   pRecord));
        EXPECT_EQ(pContext->nMessageId, 2u);
        EXPECT_EQ(RecordData(*pRecord), Pattern(100, 2));

        decoder.Begin(MakeContext(3));
        decoder.Add(frame, filter);
        // After Clear no message is under way: the size is back to 0 and Finish has nothing to
        // deliver.
        decoder.Clear();
        EXPECT_EQ(decoder.GetReassembledSize(), 0u);
        EXPECT_FALSE(decoder.Finish(filter, pContext, pRecord));
    }
}

} // namespace
