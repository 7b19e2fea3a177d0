/*
 * Runs HttpGet against loopback sockets served by a thread of the test itself and checks which
 * HttpResult comes back. The cases cover refused schemes, a port without a listener, a cancelled
 * transfer and bodies at or above the size cap. The body reaches the test piece by piece through a
 * callback, which either gathers the bytes or counts them. Each server thread is joined before its
 * listener is closed, because the thread still uses that handle.
 */
#include "host/HttpClient.h"

#include "host/Socket.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace host
{
namespace
{

constexpr HttpLimits LIMITS{1024 * 1024, 30};

// Appends, since a body may come in several pieces.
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
        EXPECT_EQ(
            HttpGet(
                pszUrl, [&](std::span<const u8> piece) { return Collect(body, piece); }, LIMITS, nullptr),
            HttpResult::Failed)
            << pszUrl;
        EXPECT_TRUE(body.empty()) << pszUrl;
    }
    // Nobody listens there.
    u16 nPort = 0;
    // Opening a listener fills in nPort; closing it again leaves a port number on which a
    // connection finds nobody.
    const SocketHandle hListener = ListenOnLoopback(nPort);
    CloseSocket(hListener);
    EXPECT_EQ(HttpGet(
                  "http://127.0.0.1:" + std::to_string(nPort) + "/", [](std::span<const u8>) { return true; },
                  LIMITS, nullptr),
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
            // Raised only after the accept has returned, so the client is normally connected and
            // waiting for an answer when the flag changes. It is raised after an accept timeout
            // too, so the client is released in that case as well.
            bCancel = true;
            (void)WaitUntil([&] { return bReturned.load(); }, 60000);
            // Set before the socket is closed, so a false value seen by the test means the server
            // had not yet ended the connection.
            bClosed = true;
            CloseSocket(hClient);
        });
    EXPECT_EQ(HttpGet(
                  "http://127.0.0.1:" + std::to_string(nPort) + "/", [](std::span<const u8>) { return true; },
                  LIMITS, &bCancel),
              HttpResult::Stopped);
    // Shows that the flag ended the transfer and not a closing server. It has to come before
    // bReturned is set, since from then on the server thread may set bClosed at any moment.
    EXPECT_FALSE(bClosed);
    bReturned = true;
    server.join();
    CloseSocket(hListener);
}

// Serves one answer: the head, then the body in pieces until the client stops taking them (a
// closed connection) or the body is all sent.
class OneAnswerServer
{
public:
    OneAnswerServer(std::string head, std::size_t nBodyBytes)
    {
        // Opened before the thread starts, so the port is known and GetUrl is usable as soon as
        // the constructor returns.
        m_hListener = ListenOnLoopback(m_nPort);
        m_thread = std::thread(
            [this, head = std::move(head), nBodyBytes]
            {
                const SocketHandle hClient = AcceptSocket(m_hListener, 10000);
                if (hClient == INVALID_SOCKET_HANDLE)
                    return;
                (void)SetSocketBlocking(hClient, true);
                // The request is read first: closing on unread bytes would reset the connection.
                std::string request;
                std::array<u8, 1024> buffer{};
                // The blank line that ends the request head may be split between two reads, so the
                // search runs over all the text gathered so far. A closed connection or an error
                // ends the loop too.
                while (request.find("\r\n\r\n") == std::string::npos)
                {
                    const long nRead = ReceiveBytes(hClient, buffer);
                    if (nRead <= 0)
                        break;
                    request.append(reinterpret_cast<const char*>(buffer.data()),
                                   static_cast<std::size_t>(nRead));
                }
                (void)SendBytes(hClient, {reinterpret_cast<const u8*>(head.data()), head.size()});
                const std::vector<u8> piece(16 * 1024, 'a');
                for (std::size_t nSent = 0; nSent < nBodyBytes; nSent += piece.size())
                {
                    // The last piece may be shorter: a 10-byte body is sent as one piece of 10,
                    // while 65536 bytes make four full pieces of 16384.
                    const std::size_t nBytes = std::min(piece.size(), nBodyBytes - nSent);
                    // A failed send is how the server learns that the client has hung up; without
                    // this exit it would go on through all 512 MB of a huge body.
                    if (SendBytes(hClient, std::span(piece).first(nBytes)) <= 0)
                        break;
                    bodySent += nBytes;
                }
                CloseSocket(hClient);
            });
    }
    ~OneAnswerServer()
    {
        // Waits for the thread first, as it works on this object's members. If no client ever
        // connects, the wait lasts until the accept gives up after 10 seconds.
        m_thread.join();
        CloseSocket(m_hListener);
    }
    OneAnswerServer(const OneAnswerServer&) = delete;
    OneAnswerServer& operator=(const OneAnswerServer&) = delete;

    [[nodiscard]] std::string GetUrl() const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + "/n.txt";
    }

    std::atomic<std::size_t> bodySent{0};

private:
    u16 m_nPort = 0;
    SocketHandle m_hListener = INVALID_SOCKET_HANDLE;
    std::thread m_thread;
};

TEST(HttpClientTest, ABodyPastItsCapIsRefusedWithOrWithoutALength)
{
    constexpr HttpLimits CAPPED{64 * 1024, 30};
    // 536870912 bytes, the same number as the announced length in the third case, and 8192 times
    // the cap of 65536.
    constexpr std::size_t HUGE_BODY = 512 * 1024 * 1024;
    struct Case
    {
        std::string head;
        std::size_t nBodyBytes;
        HttpResult expected;
    };
    const Case cases[] = {
        // Exactly the cap is taken whole.
        {"HTTP/1.1 200 OK\r\nContent-Length: 65536\r\nConnection: close\r\n\r\n", 64 * 1024,
         HttpResult::Complete},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", 64 * 1024, HttpResult::Complete},
        // Announced above the cap, and no length or a false one with a body without end.
        {"HTTP/1.1 200 OK\r\nContent-Length: 536870912\r\nConnection: close\r\n\r\n", HUGE_BODY,
         HttpResult::TooLarge},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", HUGE_BODY, HttpResult::TooLarge},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\n", 10, HttpResult::Complete},
    };
    for (const Case& c : cases)
    {
        // A new server for each case, as one server answers a single connection. Its destructor
        // runs at the end of the round and returns once the sending loop has stopped.
        OneAnswerServer server(c.head, c.nBodyBytes);
        std::size_t nTaken = 0;
        EXPECT_EQ(HttpGet(
                      server.GetUrl(),
                      [&](std::span<const u8> piece)
                      {
                          nTaken += piece.size();
                          return true;
                      },
                      CAPPED, nullptr),
                  c.expected)
            << c.head;
        // Holds for refused bodies too: the callback is never given more than the cap, even when
        // the excess shows only while the body arrives.
        EXPECT_LE(nTaken, CAPPED.nMaxBodyBytes) << c.head;
        if (c.expected == HttpResult::Complete)
        {
            EXPECT_EQ(nTaken, c.nBodyBytes) << c.head;
        }
    }
}

} // namespace
} // namespace host
