#pragma once

#include "host/Types.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/ResultCodes.h"

#include <atomic>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

// A game connection that counts the requests that left it: those that went (posted or answered)
// and those whose reply never came. A test compares the count with the requests its server took,
// to know that nothing the client sent is still on its way.
template <class Connection>
class CountedConnection : public Connection
{
public:
    using Connection::Connection;
    using Connection::SendRequest;

    [[nodiscard]] bool SendRequest(std::string& text, u32 nCode, std::span<const u8> data, u32& nResult,
                                   std::vector<u8>& reply, ReplyWait wait) override
    {
        const bool bSent = Connection::SendRequest(text, nCode, data, nResult, reply, wait);
        if (bSent || nResult == ERR_REQUEST_TIMEOUT)
            ++m_nSent;
        return bSent;
    }

    [[nodiscard]] std::size_t GetSentCount() const { return m_nSent.load(); }

private:
    std::atomic<std::size_t> m_nSent{0};
};
