#include "host/HttpClient.h"

#include "host/Socket.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace host
{
namespace
{

bool Collect(std::string& out, std::span<const u8> piece)
{
    out.append(reinterpret_cast<const char*>(piece.data()), piece.size());
    return true;
}

TEST(HttpClientTest, OnlyWebAddressesAreFetched)
{
    for (const char* pszUrl :
         {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "/etc/passwd"})
    {
        std::string body;
        EXPECT_EQ(HttpGet(
                      pszUrl, [&](std::span<const u8> piece) { return Collect(body, piece); }, nullptr),
                  HttpResult::Failed)
            << pszUrl;
        EXPECT_TRUE(body.empty()) << pszUrl;
    }
    // Nobody listens there.
    u16 nPort = 0;
    const SocketHandle hListener = ListenOnLoopback(nPort);
    CloseSocket(hListener);
    EXPECT_EQ(HttpGet(
                  "http://127.0.0.1:" + std::to_string(nPort) + "/", [](std::span<const u8>) { return true; },
                  nullptr),
              HttpResult::Failed);
}

TEST(HttpClientTest, TheCancelFlagStopsATransferThatHangs)
{
    u16 nPort = 0;
    const SocketHandle hListener = ListenOnLoopback(nPort);
    ASSERT_NE(hListener, INVALID_SOCKET_HANDLE);
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bReturned{false};
    std::atomic<bool> bClosed{false};
    std::thread server(
        [&]
        {
            // It takes the connection and answers nothing until the client has given up.
            const SocketHandle hClient = AcceptSocket(hListener, 5000);
            bCancel = true;
            (void)WaitUntil([&] { return bReturned.load(); }, 60000);
            bClosed = true;
            CloseSocket(hClient);
        });
    EXPECT_EQ(HttpGet(
                  "http://127.0.0.1:" + std::to_string(nPort) + "/", [](std::span<const u8>) { return true; },
                  &bCancel),
              HttpResult::Stopped);
    EXPECT_FALSE(bClosed);
    bReturned = true;
    server.join();
    CloseSocket(hListener);
}

} // namespace
} // namespace host
