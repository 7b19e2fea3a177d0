// Filtered message bytes through the decode of the filter (cipher, then zlib).
#include "platform/comm/CryptKeys.h"
#include "platform/comm/PacketFilter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const CryptKey s_key = GetDefaultCryptKey(CryptKeyKind::Server);
    std::vector<u8> buffer(pData, pData + nSize);
    CPacketFilter filter(s_key.data(), 128, FILTER_AES, FILTER_ZLIB);
    (void)filter.Process(buffer, FILTER_MODE_DECODE);
    std::vector<u8> plain;
    (void)UncompressBuffer({pData, nSize}, plain);
    return 0;
}
