#include "platform/comm/PacketFilter.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Files.h"

namespace
{

void PutHeader(std::vector<u8>& buffer, u32 nFlags, u32 nInputLength, std::span<const u8> stored)
{
    std::vector<u8> out;
    out.reserve(sizeof(PacketFilterHeader) + stored.size());
    host::ByteWriter writer(out);
    PacketFilterHeader header;
    header.nFlags = nFlags;
    header.nInputLength = nInputLength;
    header.nStoredLength = static_cast<u32>(stored.size());
    writer.WriteRecord(header);
    writer.WriteBytes(stored);
    buffer.swap(out);
}

void PrependPlainHeader(std::vector<u8>& buffer)
{
    const std::vector<u8> plain = std::move(buffer);
    PutHeader(buffer, 0, static_cast<u32>(plain.size()), plain);
}

[[nodiscard]] bool TakeHeader(std::vector<u8>& buffer, PacketFilterHeader& header)
{
    host::ByteReader reader(buffer);
    if (!reader.ReadRecord(header))
        return false;
    buffer.erase(buffer.begin(), buffer.begin() + sizeof(PacketFilterHeader));
    return true;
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
        return ZipTransform(buffer, nMode) && CipherTransform(buffer, nMode);
    if (nMode == FILTER_MODE_DECODE)
        return CipherTransform(buffer, nMode) && ZipTransform(buffer, nMode);
    return false;
}

bool CPacketFilter::ZipTransform(std::vector<u8>& buffer, u32 nMode)
{
    if (nMode & FILTER_ENCODE)
    {
        std::vector<u8> compressed;
        if (m_nZipFlags != 0 && m_zip.Process(buffer, compressed, m_nZipFlags | FILTER_ENCODE))
            PutHeader(buffer, m_nZipFlags, static_cast<u32>(buffer.size()), compressed);
        else
            PrependPlainHeader(buffer);
        return true;
    }
    if ((nMode & FILTER_DECODE) == 0)
        return false;
    PacketFilterHeader header;
    if (!TakeHeader(buffer, header))
        return false;
    if (header.nFlags == 0)
        return true;
    std::vector<u8> plain;
    if (buffer.size() != header.nStoredLength || !m_zip.Process(buffer, plain, header.nFlags | FILTER_DECODE))
        return false;
    buffer.swap(plain);
    return true;
}

bool CPacketFilter::CipherTransform(std::vector<u8>& buffer, u32 nMode)
{
    if (nMode & FILTER_ENCODE)
    {
        if (m_nCipherFlags == 0)
        {
            PrependPlainHeader(buffer);
            return true;
        }
        u32 nSize = 0;
        const u32 nLength = static_cast<u32>(buffer.size());
        if (m_aes.Process(m_pKey, m_nKeyBits, buffer.data(), nLength, nullptr, nSize,
                          m_nCipherFlags | FILTER_ENCODE) == 0)
            return false;
        std::vector<u8> cipher(nSize);
        if (m_aes.Process(m_pKey, m_nKeyBits, buffer.data(), nLength, cipher.data(), nSize,
                          m_nCipherFlags | FILTER_ENCODE) == 0)
            return false;
        PutHeader(buffer, m_nCipherFlags, nLength, cipher);
        return true;
    }
    if ((nMode & FILTER_DECODE) == 0)
        return false;
    PacketFilterHeader header;
    if (!TakeHeader(buffer, header))
        return false;
    if (header.nFlags == 0)
        return true;
    if (buffer.size() != header.nStoredLength || static_cast<i32>(header.nInputLength) < 0 ||
        header.nInputLength > buffer.size())
        return false;
    // Only whole blocks are deciphered; a ragged end cannot come from an encoder and is refused
    // rather than read past.
    if (buffer.size() % AES_BLOCK_SIZE != 0)
        return false;
    u32 nSize = 0;
    const u32 nLength = static_cast<u32>(buffer.size());
    if (m_aes.Process(m_pKey, m_nKeyBits, buffer.data(), nLength, nullptr, nSize,
                      header.nFlags | FILTER_DECODE) == 0)
        return false;
    std::vector<u8> plain(nSize);
    if (m_aes.Process(m_pKey, m_nKeyBits, buffer.data(), nLength, plain.data(), nSize,
                      header.nFlags | FILTER_DECODE) == 0)
        return false;
    plain.resize(header.nInputLength);
    buffer.swap(plain);
    return true;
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
