#include "platform/comm/PacketFilter.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

namespace
{

constexpr std::size_t HEADER_SIZE = sizeof(PacketFilterHeader);
// The largest head EncodeJoined puts together with the compression header (a record's head and
// length take 28 bytes); a larger one is copied in front of the body.
constexpr std::size_t MAX_JOINED_HEAD = 44;

// Writes a step's header into the room before nStart and moves nStart onto it.
void PutHeader(std::vector<u8>& buffer, std::size_t& nStart, u32 nFlags, u32 nInputLength, u32 nStoredLength)
{
    PacketFilterHeader header;
    header.nFlags = nFlags;
    header.nInputLength = nInputLength;
    header.nStoredLength = nStoredLength;
    nStart -= HEADER_SIZE;
    host::ByteWriter writer(std::span<u8>(buffer).subspan(nStart, HEADER_SIZE));
    writer.WriteRecord(header);
}

template <typename Byte>
[[nodiscard]] bool TakeHeader(std::span<Byte> bytes, PacketFilterHeader& header, std::span<Byte>& rest)
{
    host::ByteReader reader(bytes);
    if (!reader.ReadRecord(header))
        return false;
    rest = bytes.subspan(HEADER_SIZE);
    return true;
}

// Room for the headers of nSteps steps in front of a whole-buffer message.
std::size_t MakeRoom(std::vector<u8>& buffer, std::size_t nSteps)
{
    buffer.insert(buffer.begin(), nSteps * HEADER_SIZE, 0);
    return nSteps * HEADER_SIZE;
}

// The decoded view, which lies in buffer or in the filter's own, becomes the whole buffer.
void AssignView(std::vector<u8>& buffer, std::span<const u8> view)
{
    const std::less_equal<const u8*> notAfter;
    if (notAfter(buffer.data(), view.data()) && notAfter(view.data(), buffer.data() + buffer.size()))
    {
        std::memmove(buffer.data(), view.data(), view.size());
        buffer.resize(view.size());
        return;
    }
    buffer.assign(view.begin(), view.end());
}

} // namespace

CPacketFilter::CPacketFilter(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags)
{
    (void)Init(pKey, nKeyBits, nCipherFlags, nZipFlags);
}

int CPacketFilter::Init(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags)
{
    m_pKey = pKey;
    m_nKeyBits = nKeyBits;
    m_nCipherFlags = nCipherFlags;
    m_nZipFlags = nZipFlags;
    return 1;
}

bool CPacketFilter::Process(std::vector<u8>& buffer, u32 nMode)
{
    if (nMode == FILTER_MODE_ENCODE)
    {
        std::size_t nStart = MakeRoom(buffer, 2);
        return EncodeInPlace(buffer, nStart);
    }
    std::span<const u8> message;
    if (nMode != FILTER_MODE_DECODE || !DecodeInPlace(buffer, message))
        return false;
    AssignView(buffer, message);
    return true;
}

bool CPacketFilter::EncodeInPlace(std::vector<u8>& buffer, std::size_t& nStart)
{
    if (nStart < FILTER_HEAD_ROOM || nStart > buffer.size())
        return false;
    ZipEncode(buffer, nStart);
    return CipherEncode(buffer, nStart);
}

bool CPacketFilter::EncodeJoined(std::span<const u8> head, std::span<const u8> body, std::vector<u8>& buffer,
                                 std::size_t& nStart)
{
    if (nStart < FILTER_HEAD_ROOM)
        return false;
    if (m_nZipFlags == 0 && (m_nCipherFlags & FILTER_AES) != 0 && head.size() <= MAX_JOINED_HEAD)
        return CipherEncodeJoined(head, body, buffer, nStart);
    // Compression reads the message whole, and without the cipher the bytes go as they are.
    buffer.resize(nStart + head.size() + body.size());
    std::ranges::copy(head, buffer.begin() + static_cast<std::ptrdiff_t>(nStart));
    std::ranges::copy(body, buffer.begin() + static_cast<std::ptrdiff_t>(nStart + head.size()));
    return EncodeInPlace(buffer, nStart);
}

bool CPacketFilter::DecodeInPlace(std::span<u8> bytes, std::span<const u8>& message)
{
    message = {};
    std::span<u8> plain;
    return CipherDecode(bytes, plain) && ZipDecode(plain, message);
}

bool CPacketFilter::ZipTransform(std::vector<u8>& buffer, u32 nMode)
{
    if (nMode & FILTER_ENCODE)
    {
        std::size_t nStart = MakeRoom(buffer, 1);
        ZipEncode(buffer, nStart);
        return true;
    }
    std::span<const u8> plain;
    if ((nMode & FILTER_DECODE) == 0 || !ZipDecode(buffer, plain))
        return false;
    AssignView(buffer, plain);
    return true;
}

bool CPacketFilter::CipherTransform(std::vector<u8>& buffer, u32 nMode)
{
    if (nMode & FILTER_ENCODE)
    {
        std::size_t nStart = MakeRoom(buffer, 1);
        if (CipherEncode(buffer, nStart))
            return true;
        buffer.erase(buffer.begin(), buffer.begin() + HEADER_SIZE);
        return false;
    }
    std::span<u8> plain;
    if ((nMode & FILTER_DECODE) == 0 || !CipherDecode(buffer, plain))
        return false;
    AssignView(buffer, plain);
    return true;
}

void CPacketFilter::ZipEncode(std::vector<u8>& buffer, std::size_t& nStart)
{
    const std::span<const u8> message(buffer.data() + nStart, buffer.size() - nStart);
    const auto nLength = static_cast<u32>(message.size());
    // A compression that fails sends the bytes as they are.
    if (m_nZipFlags != 0 && m_zip.Process(message, m_zipped, m_nZipFlags | FILTER_ENCODE))
    {
        buffer.resize(nStart + m_zipped.size());
        std::memcpy(buffer.data() + nStart, m_zipped.data(), m_zipped.size());
        PutHeader(buffer, nStart, m_nZipFlags, nLength, static_cast<u32>(m_zipped.size()));
        return;
    }
    PutHeader(buffer, nStart, 0, nLength, nLength);
}

bool CPacketFilter::CipherEncode(std::vector<u8>& buffer, std::size_t& nStart)
{
    const auto nLength = static_cast<u32>(buffer.size() - nStart);
    if (m_nCipherFlags == 0)
    {
        PutHeader(buffer, nStart, 0, nLength, nLength);
        return true;
    }
    u32 nSize = 0;
    if (m_aes.Process(m_pKey, m_nKeyBits, buffer.data() + nStart, nLength, nullptr, nSize,
                      m_nCipherFlags | FILTER_ENCODE) == 0)
        return false;
    // Growing the buffer to the output size puts zeros behind the bytes: they fill a ragged last
    // block before it is enciphered, or make the block left as it is after a whole one.
    buffer.resize(nStart + nSize);
    const std::size_t nBlocks = (nLength + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
    if (!m_aes.ProcessBlocks(m_pKey, m_nKeyBits, std::span<u8>(buffer).subspan(nStart, nBlocks),
                             m_nCipherFlags | FILTER_ENCODE))
    {
        buffer.resize(nStart + nLength);
        return false;
    }
    PutHeader(buffer, nStart, m_nCipherFlags, nLength, nSize);
    return true;
}

bool CPacketFilter::CipherEncodeJoined(std::span<const u8> head, std::span<const u8> body,
                                       std::vector<u8>& buffer, std::size_t& nStart)
{
    // The compression step's header goes in front of the head, which is small: the two are
    // put together here, the body is read where it lies.
    std::array<u8, HEADER_SIZE + MAX_JOINED_HEAD> front{};
    const auto nMessage = static_cast<u32>(head.size() + body.size());
    PacketFilterHeader zipHeader;
    zipHeader.nInputLength = nMessage;
    zipHeader.nStoredLength = nMessage;
    host::ByteWriter writer{std::span<u8>(front)};
    writer.WriteRecord(zipHeader);
    writer.WriteBytes(head);
    const std::span<const u8> pieces[] = {std::span<const u8>(front).first(HEADER_SIZE + head.size()), body};

    const auto nLength = static_cast<u32>(HEADER_SIZE + nMessage);
    u32 nSize = 0;
    (void)m_aes.Process(m_pKey, m_nKeyBits, nullptr, nLength, nullptr, nSize, m_nCipherFlags | FILTER_ENCODE);
    nStart -= HEADER_SIZE;
    buffer.resize(nStart + nSize);
    // A whole last block is followed by one of zeros, which is not enciphered.
    const std::size_t nBlocks = (nLength + AES_BLOCK_SIZE - 1) / AES_BLOCK_SIZE * AES_BLOCK_SIZE;
    std::memset(buffer.data() + nStart + nBlocks, 0, nSize - nBlocks);
    if (!m_aes.ProcessJoined(m_pKey, m_nKeyBits, pieces, buffer.data() + nStart,
                             m_nCipherFlags | FILTER_ENCODE))
    {
        buffer.resize(nStart);
        return false;
    }
    PutHeader(buffer, nStart, m_nCipherFlags, nLength, nSize);
    return true;
}

bool CPacketFilter::ZipDecode(std::span<const u8> bytes, std::span<const u8>& plain)
{
    PacketFilterHeader header;
    std::span<const u8> rest;
    if (!TakeHeader(bytes, header, rest))
        return false;
    if (header.nFlags == 0)
    {
        plain = rest;
        return true;
    }
    if (rest.size() != header.nStoredLength || !m_zip.Process(rest, m_zipped, header.nFlags | FILTER_DECODE))
        return false;
    plain = m_zipped;
    return true;
}

bool CPacketFilter::CipherDecode(std::span<u8> bytes, std::span<u8>& plain)
{
    PacketFilterHeader header;
    std::span<u8> rest;
    if (!TakeHeader(bytes, header, rest))
        return false;
    if (header.nFlags == 0)
    {
        plain = rest;
        return true;
    }
    if (rest.size() != header.nStoredLength || static_cast<i32>(header.nInputLength) < 0 ||
        header.nInputLength > rest.size())
        return false;
    // Only whole blocks are deciphered; a ragged end cannot come from an encoder and is refused
    // rather than read past.
    if (rest.size() % AES_BLOCK_SIZE != 0)
        return false;
    u32 nSize = 0;
    if (m_aes.Process(m_pKey, m_nKeyBits, rest.data(), static_cast<u32>(rest.size()), nullptr, nSize,
                      header.nFlags | FILTER_DECODE) == 0 ||
        !m_aes.ProcessBlocks(m_pKey, m_nKeyBits, rest, header.nFlags | FILTER_DECODE))
        return false;
    plain = rest.first(header.nInputLength);
    return true;
}

bool CPacketFilter::DecipherBlocks(std::span<const u8> blocks, u8* pOut, u32 nStepFlags) const
{
    return m_aes.ProcessBlocks(m_pKey, m_nKeyBits, blocks, pOut, nStepFlags | FILTER_DECODE);
}

bool CPacketFilter::FileTransform(std::string_view sourcePath, std::string_view targetPath, u32 nChunkSize,
                                  u32 nMode)
{
    std::vector<u8> source;
    if (nChunkSize == 0 || !host::ReadWholeFile(sourcePath, source))
        return false;
    std::vector<u8> target;
    for (std::size_t nOffset = 0; nOffset < source.size(); nOffset += nChunkSize)
    {
        const std::size_t nPiece = std::min<std::size_t>(nChunkSize, source.size() - nOffset);
        std::vector<u8> piece(source.begin() + static_cast<std::ptrdiff_t>(nOffset),
                              source.begin() + static_cast<std::ptrdiff_t>(nOffset + nPiece));
        if (!CipherTransform(piece, nMode))
            return false;
        host::ByteWriter writer(target);
        writer.WriteU32(static_cast<u32>(piece.size()));
        writer.WriteBytes(piece);
    }
    return host::WriteWholeFile(targetPath, target);
}
