// A reassembled buffer (context and chunk list) as a server could make it, through
// DecomposePacket, the filter's decode and the record read.
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/PacketChunks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bLogQuiet = (InitCommLog(nullptr, COMMLOG_FLAG_CRLF), true);
    (void)s_bLogQuiet;
    static const CryptKey s_key = GetDefaultCryptKey(CryptKeyKind::Server);
    std::vector<u8> source(pData, pData + nSize);
    std::vector<u8> joined;
    (void)DecomposePacket(source, joined, 4000);

    std::unique_ptr<MessageContext> pContext;
    std::unique_ptr<RequestRecord> pRecord;
    (void)BuildDelivery({pData, nSize}, pContext, pRecord, s_key.data(), 128, FILTER_AES, 0, 4000);
    return 0;
}
