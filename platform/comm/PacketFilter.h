#pragma once

#include "host/Types.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/ZipHelper.h"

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

// Compresses (optionally) and enciphers (optionally) a message, each step behind its header;
// decoding follows the headers' flags, whatever the filter's own flags are.
class CPacketFilter
{
public:
    CPacketFilter(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);
    virtual ~CPacketFilter() = default;

    // FILTER_MODE_ENCODE or FILTER_MODE_DECODE, in place; other modes fail.
    [[nodiscard]] virtual bool Process(std::vector<u8>& buffer, u32 nMode);
    virtual int Init(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);
    [[nodiscard]] virtual bool ZipTransform(std::vector<u8>& buffer, u32 nMode);
    [[nodiscard]] virtual bool CipherTransform(std::vector<u8>& buffer, u32 nMode);
    // Reads the source in pieces of nChunkSize bytes and writes each piece through the cipher
    // step: [u32 filtered length][filtered piece] per piece.
    [[nodiscard]] virtual bool FileTransform(std::string_view sourcePath, std::string_view targetPath,
                                             u32 nChunkSize, u32 nMode);

private:
    const u8* m_pKey = nullptr;
    u32 m_nKeyBits = 0;
    u32 m_nCipherFlags = 0;
    u32 m_nZipFlags = 0;
    CZipHelper m_zip;
    CAesHelper m_aes;
};
