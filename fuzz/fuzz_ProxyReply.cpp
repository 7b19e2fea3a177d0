// What a proxy answers: the SOCKS5 reply length rule, the HTTP reply check byte by byte as the
// socket reads it, and Base64 text.
#include "platform/comm/Base64Coder.h"
#include "platform/comm/ProxySocket.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    (void)CProxySocket::GetSocks5ReplyLength(pData, static_cast<u32>(nSize));
    (void)CProxySocket::GetSocks5BindReplyLength(pData, static_cast<u32>(nSize));
    std::string reply;
    for (std::size_t i = 0; i < nSize && reply.size() < PROXY_HTTP_REPLY_LIMIT; ++i)
    {
        reply += static_cast<char>(pData[i]);
        if (!CProxySocket::IsHttpReplyAcceptable(reply) || reply.ends_with("\r\n\r\n"))
            break;
    }
    CBase64Coder coder;
    std::vector<u8> bytes;
    if (coder.Decode({pData, nSize}, bytes))
    {
        // What decodes must encode to a text that decodes to the same bytes.
        std::vector<u8> again;
        if (!coder.DecodeText(CBase64Coder::Encode(bytes), again) || again != bytes)
            __builtin_trap();
    }
    return 0;
}
