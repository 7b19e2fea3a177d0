#pragma once

#include "host/Socket.h"
#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/FrameHeader.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// A game server at frame level on 127.0.0.1 (port chosen by the kernel) for one client at a
// time: it takes the client's raw greeting or sends its own, reads and checks frames, undoes
// the filter, hands each request to a handler and sends replies and notifications, with the
// faults a test asks for. Everything it does is bounded in time; the destructor stops it.
class TestFrameServer
{
public:
    struct Request
    {
        u32 nCode = 0;
        u32 nMessageId = 0;
        u32 nWantsReply = 0;
        std::vector<u8> data;
        std::vector<FrameHeader> headers; // of every fragment, in order
    };

    enum class Fault
    {
        None,
        BadCrc,          // one data bit flipped after the CRC was taken
        TruncatedFrame,  // a frame whose data-length word exceeds the frame
        ShortFrame,      // a frame of length 24
        BadLength,       // a length word that no rule allows
        NegativeLength,  // a length word that reads as negative
        WrongKind,       // header kind 3
        OlderReplyId,    // the reply carries an id below the awaited one
        NewerReplyId,    // the reply carries an id above the awaited one
        SkippedFragment, // the second fragment is skipped
        Undecodable      // the filter header lies about its stored length
    };

    struct ReplyOptions
    {
        u32 nFragmentSize = 4000;
        Fault fault = Fault::None;
        u32 nDelayMs = 0;
        bool bWithCrc = true;
        u32 nZipFlags = 0; // the server's compression, besides its cipher
    };

    using Handler = std::function<void(TestFrameServer&, const Request&)>;

    // The server's filter uses the server key of the settings and AES, as the client's does.
    explicit TestFrameServer(const CryptKey& key = GetDefaultCryptKey(CryptKeyKind::Server));
    ~TestFrameServer();
    TestFrameServer(const TestFrameServer&) = delete;
    TestFrameServer& operator=(const TestFrameServer&) = delete;

    [[nodiscard]] bool Start();
    void Stop();
    [[nodiscard]] u16 GetPort() const { return m_nPort; }

    // Bytes the server sends right after accepting, before reading anything (greeting mode).
    void SetOpeningBytes(std::vector<u8> bytes) { m_openingBytes = std::move(bytes); }
    // Replaces the default handler, which answers every request that wants a reply with code
    // 10 and the request's own data.
    void SetHandler(Handler handler);

    // Whether the requests a handler takes are queued for WaitRequest too; they are unless a
    // caller that keeps them itself says not.
    enum class HandledRequests
    {
        Queued,
        Dropped
    };
    void SetHandledRequests(HandledRequests handled);

    // Waits for the client's greeting / the next request.
    [[nodiscard]] bool WaitGreeting(std::vector<u8>& out, u32 nTimeoutMs);
    [[nodiscard]] bool WaitRequest(Request& out, u32 nTimeoutMs);
    [[nodiscard]] bool WaitClientGone(u32 nTimeoutMs);
    [[nodiscard]] u32 GetProtocolErrors() const { return m_nProtocolErrors.load(); }

    // Called from the handler or from the test's thread.
    void SendReply(u32 nMessageId, u32 nCode, std::span<const u8> data, const ReplyOptions& options);
    void SendNotification(u32 nCode, std::span<const u8> data, const ReplyOptions& options);
    void SendRawBytes(std::span<const u8> bytes);
    void DropClient();

    // The frames of one message as a server sends them: filtered with the key, cut at
    // nFragmentSize, with the fault applied.
    [[nodiscard]] static std::vector<u8> BuildFrames(const CryptKey& key, u32 nKind, u32 nMessageId,
                                                     u32 nCode, std::span<const u8> data,
                                                     const ReplyOptions& options);

private:
    void Run();
    void ServeClient();
    [[nodiscard]] bool ParseClientBytes();
    void HandleFrame(const FrameHeader& header, std::span<const u8> data);

    CryptKey m_key;
    host::SocketHandle m_hListen = host::INVALID_SOCKET_HANDLE;
    std::atomic<host::SocketHandle> m_hClient{host::INVALID_SOCKET_HANDLE};
    u16 m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
    std::vector<u8> m_openingBytes;
    Handler m_handler;
    std::mutex m_sendLock;

    std::vector<u8> m_input;
    bool m_bGreetingTaken = false;
    Request m_partial;
    std::vector<u8> m_partialChunks;

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<u8>> m_greetings;
    std::deque<Request> m_requests;
    HandledRequests m_handledRequests = HandledRequests::Queued;
    bool m_bClientGone = false;
    std::atomic<u32> m_nProtocolErrors{0};
};
