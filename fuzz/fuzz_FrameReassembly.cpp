// Raw stream bytes from a server, cut into reads, through the socket's frame loop, message and
// reply reassembly and delivery (chunks, filter, record).
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/MessageTarget.h"

#include <cstddef>
#include <cstdint>

namespace
{

class DiscardingTarget final : public IMessageTarget
{
public:
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease) override
    {
        if (nMessage == WM_COMM_DATA)
            (void)TakeCommData(wParam, lParam);
        return true;
    }
};

class FuzzSocket final : public CCommSocket
{
public:
    using CCommSocket::CCommSocket;
    using CCommSocket::SetPendingReply;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bLogQuiet = (InitCommLog(nullptr, COMMLOG_FLAG_CRLF), true);
    (void)s_bLogQuiet;
    if (nSize < 2)
        return 0;
    static const CryptKey s_key = GetDefaultCryptKey(CryptKeyKind::Server);
    DiscardingTarget owner;
    FuzzSocket socket(s_key.data(), 128, FILTER_AES, FILTER_ZLIB, 1, 4000);
    socket.SetOwner(nullptr, &owner);
    const auto pRecord = socket.AddConnection("", 0);
    // The first byte says which reply is awaited and how the rest is cut into reads.
    socket.SetPendingReply(pData[0] & 0x0F, *pRecord);
    const std::size_t nPiece = 1 + (pData[1] % 97) * 64;
    for (std::size_t nOffset = 2; nOffset < nSize; nOffset += nPiece)
    {
        const std::size_t nBytes = std::min(nPiece, nSize - nOffset);
        pRecord->receiveBuffer.Append({pData + nOffset, nBytes});
        if (!socket.ProcessReceiveBuffer(*pRecord))
            break;
    }
    return 0;
}
