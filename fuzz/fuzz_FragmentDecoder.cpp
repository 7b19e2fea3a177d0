// A filtered message as a server could send it, cut into fragments as its first two bytes say,
// through the decoder that takes it apart frame by frame. It must give what BuildDelivery gives
// over the same fragments joined as chunks; anything else stops the run.
#include "host/ByteWriter.h"
#include "platform/comm/AesHelper.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/FragmentDecoder.h"
#include "platform/comm/FrameHeader.h"
#include "platform/comm/PacketFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{

bool SameRecords(const MessageContext& expectedContext, const RequestRecord& expected,
                 const MessageContext& context, const RequestRecord& record)
{
    return std::memcmp(&expectedContext, &context, sizeof(MessageContext)) == 0 &&
           std::memcmp(&expected.head, &record.head, sizeof(RequestHead)) == 0 &&
           expected.nLength == record.nLength &&
           (expected.nLength == 0 ||
            std::memcmp(expected.pData.get(), record.pData.get(), expected.nLength) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bLogQuiet = (InitCommLog(nullptr, COMMLOG_FLAG_CRLF), true);
    (void)s_bLogQuiet;
    if (nSize < 2)
        return 0;
    static const CryptKey s_key = GetDefaultCryptKey(CryptKeyKind::Server);
    // Kept from one input to the next, as a connection keeps them.
    static CPacketFilter s_filter(s_key.data(), 128, FILTER_AES, 0);
    static CFragmentDecoder s_decoder;
    const std::size_t nPiece = 1 + (static_cast<std::size_t>(pData[0]) << 8 | pData[1]) % 4100;
    const std::span<const u8> message(pData + 2, nSize - 2);
    MessageContext context;
    context.nMessageId = 1;

    std::vector<u8> joined;
    host::ByteWriter writer(joined);
    writer.WriteRecord(context);
    s_decoder.Begin(context);
    std::vector<u8> frame;
    for (std::size_t nOffset = 0; nOffset < message.size() || nOffset == 0; nOffset += nPiece)
    {
        const std::span<const u8> piece =
            message.subspan(nOffset, std::min(nPiece, message.size() - nOffset));
        writer.WriteU32(static_cast<u32>(piece.size()));
        writer.WriteBytes(piece);
        frame.assign(FRAME_DATA_OFFSET, 0);
        frame.insert(frame.end(), piece.begin(), piece.end());
        s_decoder.Add(frame, s_filter);
        if (piece.empty())
            break;
    }

    std::unique_ptr<MessageContext> pExpectedContext;
    std::unique_ptr<RequestRecord> pExpected;
    std::vector<u8> buffer;
    const bool bExpected = BuildDelivery(joined, pExpectedContext, pExpected, s_filter, buffer, 4100);
    std::unique_ptr<MessageContext> pContext;
    std::unique_ptr<RequestRecord> pRecord;
    const bool bDecoded = s_decoder.Finish(s_filter, pContext, pRecord);
    if (bDecoded != bExpected ||
        (bDecoded && !SameRecords(*pExpectedContext, *pExpected, *pContext, *pRecord)))
        __builtin_trap();
    return 0;
}
