// Filtered message bytes through the decode of the filter (cipher, then zlib), by a filter made
// for this input and by one kept from input to input, which must decide the same.
#include "platform/comm/CryptKeys.h"
#include "platform/comm/PacketFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const CryptKey s_key = GetDefaultCryptKey(CryptKeyKind::Server);
    static CPacketFilter s_kept(s_key.data(), 128, FILTER_AES, FILTER_ZLIB);
    std::vector<u8> buffer(pData, pData + nSize);
    CPacketFilter filter(s_key.data(), 128, FILTER_AES, FILTER_ZLIB);
    const bool bDecoded = filter.Process(buffer, FILTER_MODE_DECODE);
    std::vector<u8> again(pData, pData + nSize);
    if (s_kept.Process(again, FILTER_MODE_DECODE) != bDecoded || (bDecoded && again != buffer))
        std::abort();
    std::vector<u8> plain;
    (void)UncompressBuffer({pData, nSize}, plain);
    return 0;
}
