#pragma once

#include "host/Types.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/ZipHelper.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// Put in front of the bytes one filter step produced.
struct PacketFilterHeader
{
    u32 nFlags = 0; // 0: the step left the bytes unchanged
    u32 nInputLength = 0;
    u32 nReserved2 = 0;
    u32 nReserved3 = 0;
    u32 nStoredLength = 0; // bytes that follow the header
};
static_assert(sizeof(PacketFilterHeader) == 20 && std::is_trivially_copyable_v<PacketFilterHeader>);

constexpr u32 FILTER_MODE_ENCODE = 1;
constexpr u32 FILTER_MODE_DECODE = 2;

// The room the two steps' headers take in front of a message encoded in place.
constexpr std::size_t FILTER_HEAD_ROOM = 2 * sizeof(PacketFilterHeader);

// Compresses (optionally) and enciphers (optionally) a message, each step behind its header;
// decoding follows the headers' flags, whatever the filter's own flags are. A filter keeps its
// cipher contexts, compression streams and buffers from one message to the next, so one
// filter serves one thread at a time.
class CPacketFilter
{
public:
    CPacketFilter(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);
    virtual ~CPacketFilter() = default;
    CPacketFilter(const CPacketFilter&) = delete;
    CPacketFilter& operator=(const CPacketFilter&) = delete;

    // FILTER_MODE_ENCODE or FILTER_MODE_DECODE, in place; other modes fail.
    [[nodiscard]] virtual bool Process(std::vector<u8>& buffer, u32 nMode);
    virtual int Init(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);
    [[nodiscard]] virtual bool ZipTransform(std::vector<u8>& buffer, u32 nMode);
    [[nodiscard]] virtual bool CipherTransform(std::vector<u8>& buffer, u32 nMode);
    // Reads the source in pieces of nChunkSize bytes and writes each piece through the cipher
    // step: [u32 filtered length][filtered piece] per piece.
    [[nodiscard]] virtual bool FileTransform(std::string_view sourcePath, std::string_view targetPath,
                                             u32 nChunkSize, u32 nMode);

    // Encodes the message that fills buffer from nStart where it lies: each step's header goes
    // into the room before it and the cipher works on the bytes in place. nStart must leave
    // FILTER_HEAD_ROOM bytes before the message; it ends at the filtered message's first byte.
    [[nodiscard]] bool EncodeInPlace(std::vector<u8>& buffer, std::size_t& nStart);
    // The same for the message that is head followed by body, written into buffer from nStart
    // with the same room before it (the bytes in front of the room are kept, the buffer grows
    // to hold them). Without compression the cipher reads the bytes where they lie and writes
    // them into buffer, so that the message is not copied there first.
    [[nodiscard]] bool EncodeJoined(std::span<const u8> head, std::span<const u8> body,
                                    std::vector<u8>& buffer, std::size_t& nStart);
    // Decodes filtered bytes where they lie; message views the result, inside bytes or, after
    // decompression, inside the filter's own buffer, until the next call.
    [[nodiscard]] bool DecodeInPlace(std::span<u8> bytes, std::span<const u8>& message);
    // The decoding of the cipher step whose header holds nStepFlags, over whole blocks from
    // blocks into pOut (which may be blocks.data()): for a reader that takes a message apart
    // as it arrives. False where decoding the message whole would fail for the flags or the key.
    [[nodiscard]] bool DecipherBlocks(std::span<const u8> blocks, u8* pOut, u32 nStepFlags) const;

private:
    // The steps. An encoding step takes the bytes from nStart to the end and moves nStart back
    // over its header; a decoding step views what follows the header.
    void ZipEncode(std::vector<u8>& buffer, std::size_t& nStart);
    [[nodiscard]] bool CipherEncode(std::vector<u8>& buffer, std::size_t& nStart);
    // The cipher step over a plain compression header and the two pieces, read where they lie;
    // the head is small enough to be put together with that header (a record's head is).
    [[nodiscard]] bool CipherEncodeJoined(std::span<const u8> head, std::span<const u8> body,
                                          std::vector<u8>& buffer, std::size_t& nStart);
    [[nodiscard]] bool ZipDecode(std::span<const u8> bytes, std::span<const u8>& plain);
    [[nodiscard]] bool CipherDecode(std::span<u8> bytes, std::span<u8>& plain);

    const u8* m_pKey = nullptr;
    u32 m_nKeyBits = 0;
    u32 m_nCipherFlags = 0;
    u32 m_nZipFlags = 0;
    CZipHelper m_zip;
    CAesHelper m_aes;
    // What the compression step produced, kept for the next message.
    std::vector<u8> m_zipped;
};
