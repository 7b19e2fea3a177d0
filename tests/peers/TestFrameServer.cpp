#include "tests/peers/TestFrameServer.h"

#include "platform/comm/CommRecords.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/PacketChunks.h"
#include "platform/comm/PacketFilter.h"
#include "platform/comm/WireBytes.h"

#include <cstring>

namespace
{

constexpr u32 ACCEPT_POLL_MS = 20;
constexpr u32 READ_POLL_MS = 10;

void StoreHeaderWords(u8* pOut, const FrameHeader& header)
{
    u32 words[13];
    std::memcpy(words, &header, sizeof(words));
    for (u32 i = 0; i < 13; ++i)
        StoreU32(pOut + 4 * i, words[i]);
}

FrameHeader LoadHeaderWords(const u8* pIn)
{
    u32 words[13];
    for (u32 i = 0; i < 13; ++i)
        words[i] = LoadU32(pIn + 4 * i);
    FrameHeader header;
    std::memcpy(&header, words, sizeof(header));
    return header;
}

std::vector<u8> MakeFrame(const FrameHeader& header, std::span<const u8> data, bool bWithCrc)
{
    std::vector<u8> frame(4 + FRAME_OVERHEAD);
    StoreU32(frame.data(), static_cast<u32>(data.size()) + FRAME_OVERHEAD);
    FrameHeader copy = header;
    copy.nHasCrc = 0;
    copy.nCrc = 0;
    StoreHeaderWords(frame.data() + 4, copy);
    StoreU32(frame.data() + 4 + FRAME_HEADER_SIZE, static_cast<u32>(data.size()));
    AppendBytes(frame, data);
    if (bWithCrc)
    {
        const u32 nCrc = ComputeCrc32(frame.data(), frame.size());
        StoreU32(frame.data() + FRAME_HAS_CRC_OFFSET, 1);
        StoreU32(frame.data() + FRAME_CRC_OFFSET, nCrc);
    }
    return frame;
}

} // namespace

TestFrameServer::TestFrameServer(const CryptKey& key) : m_key(key)
{
    m_handler = [](TestFrameServer& server, const Request& request)
    {
        if (request.nWantsReply != 0)
            server.SendReply(request.nMessageId, 10, request.data, {});
    };
}

TestFrameServer::~TestFrameServer()
{
    Stop();
}

void TestFrameServer::SetHandler(Handler handler)
{
    const std::lock_guard lock(m_lock);
    m_handler = std::move(handler);
}

bool TestFrameServer::Start()
{
    m_hListen = host::ListenOnLoopback(m_nPort);
    if (m_hListen == host::INVALID_SOCKET_HANDLE)
        return false;
    m_bStop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void TestFrameServer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    host::CloseSocket(m_hListen);
    m_hListen = host::INVALID_SOCKET_HANDLE;
}

void TestFrameServer::Run()
{
    while (!m_bStop)
    {
        const host::SocketHandle hClient = host::AcceptSocket(m_hListen, ACCEPT_POLL_MS);
        if (hClient == host::INVALID_SOCKET_HANDLE)
            continue;
        m_hClient = hClient;
        ServeClient();
        {
            const std::lock_guard sending(m_sendLock);
            host::CloseSocket(m_hClient.exchange(host::INVALID_SOCKET_HANDLE));
        }
        {
            const std::lock_guard lock(m_lock);
            m_bClientGone = true;
        }
        m_changed.notify_all();
    }
}

void TestFrameServer::ServeClient()
{
    m_input.clear();
    m_partial = {};
    m_partialChunks.clear();
    m_bGreetingTaken = !m_openingBytes.empty();
    if (!m_openingBytes.empty())
        SendRawBytes(m_openingBytes);
    std::vector<u8> piece(65536);
    while (!m_bStop)
    {
        const host::SocketHandle hClient = m_hClient.load();
        if (hClient == host::INVALID_SOCKET_HANDLE)
            return;
        if (!host::WaitReadable(hClient, READ_POLL_MS))
            continue;
        const long nRead = host::ReceiveBytes(hClient, piece);
        if (nRead <= 0)
            return;
        m_input.insert(m_input.end(), piece.begin(), piece.begin() + nRead);
        if (!ParseClientBytes())
        {
            ++m_nProtocolErrors;
            return;
        }
    }
}

bool TestFrameServer::ParseClientBytes()
{
    std::size_t nOffset = 0;
    bool bOk = true;
    while (m_input.size() - nOffset >= 4)
    {
        const u32 nLength = LoadU32(m_input.data() + nOffset);
        if (nLength > 1024 * 1024)
        {
            bOk = false;
            break;
        }
        if (m_input.size() - nOffset - 4 < nLength)
            break;
        std::vector<u8> frame(m_input.begin() + static_cast<std::ptrdiff_t>(nOffset),
                              m_input.begin() + static_cast<std::ptrdiff_t>(nOffset + 4 + nLength));
        nOffset += frame.size();
        if (!m_bGreetingTaken)
        {
            m_bGreetingTaken = true;
            {
                const std::lock_guard lock(m_lock);
                m_greetings.emplace_back(frame.begin() + 4, frame.end());
            }
            m_changed.notify_all();
            continue;
        }
        if (nLength < FRAME_OVERHEAD)
        {
            bOk = false;
            break;
        }
        const FrameHeader header = LoadHeaderWords(frame.data() + 4);
        if (header.nHasCrc != 0)
        {
            StoreU32(frame.data() + FRAME_HAS_CRC_OFFSET, 0);
            StoreU32(frame.data() + FRAME_CRC_OFFSET, 0);
            if (ComputeCrc32(frame.data(), frame.size()) != header.nCrc)
            {
                bOk = false;
                break;
            }
        }
        const u32 nData = LoadU32(frame.data() + 4 + FRAME_HEADER_SIZE);
        if (nData > nLength - FRAME_OVERHEAD)
        {
            bOk = false;
            break;
        }
        HandleFrame(header, std::span<const u8>(frame).subspan(4 + FRAME_OVERHEAD, nData));
    }
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(nOffset));
    return bOk;
}

void TestFrameServer::HandleFrame(const FrameHeader& header, std::span<const u8> data)
{
    if (header.nFragment == 1)
    {
        m_partial = {};
        m_partialChunks.clear();
        m_partial.nMessageId = header.nMessageId;
        m_partial.nWantsReply = header.nWantsReply;
    }
    m_partial.headers.push_back(header);
    AppendBytes(m_partialChunks, data);
    if (header.nLastFragment == 0)
        return;
    CPacketFilter filter(m_key.data(), 128, FILTER_AES, 0);
    if (!filter.Process(m_partialChunks, FILTER_MODE_DECODE) || m_partialChunks.size() < 28)
    {
        ++m_nProtocolErrors;
        return;
    }
    m_partial.nCode = LoadU32(m_partialChunks.data() + 4);
    const u32 nLength = std::min<u32>(LoadU32(m_partialChunks.data() + 24), m_partialChunks.size() - 28);
    m_partial.data.assign(m_partialChunks.begin() + 28, m_partialChunks.begin() + 28 + nLength);
    Handler handler;
    {
        const std::lock_guard lock(m_lock);
        m_requests.push_back(m_partial);
        handler = m_handler;
    }
    m_changed.notify_all();
    if (handler)
        handler(*this, m_partial);
}

bool TestFrameServer::WaitGreeting(std::vector<u8>& out, u32 nTimeoutMs)
{
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                            [this] { return !m_greetings.empty(); }))
        return false;
    out = std::move(m_greetings.front());
    m_greetings.pop_front();
    return true;
}

bool TestFrameServer::WaitRequest(Request& out, u32 nTimeoutMs)
{
    std::unique_lock lock(m_lock);
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                            [this] { return !m_requests.empty(); }))
        return false;
    out = std::move(m_requests.front());
    m_requests.pop_front();
    return true;
}

bool TestFrameServer::WaitClientGone(u32 nTimeoutMs)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_bClientGone; });
}

void TestFrameServer::SendReply(u32 nMessageId, u32 nCode, std::span<const u8> data,
                                const ReplyOptions& options)
{
    if (options.nDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options.nDelayMs));
    SendRawBytes(BuildFrames(m_key, FRAME_KIND_REPLY, nMessageId, nCode, data, options));
}

void TestFrameServer::SendNotification(u32 nCode, std::span<const u8> data, const ReplyOptions& options)
{
    static std::atomic<u32> s_nNextId{1};
    SendRawBytes(BuildFrames(m_key, FRAME_KIND_MESSAGE, s_nNextId++, nCode, data, options));
}

void TestFrameServer::SendRawBytes(std::span<const u8> bytes)
{
    const std::lock_guard sending(m_sendLock);
    const host::SocketHandle hClient = m_hClient.load();
    std::size_t nSent = 0;
    while (hClient != host::INVALID_SOCKET_HANDLE && nSent < bytes.size())
    {
        const long nResult = host::SendBytes(hClient, bytes.subspan(nSent));
        if (nResult <= 0)
            return;
        nSent += static_cast<std::size_t>(nResult);
    }
}

void TestFrameServer::DropClient()
{
    const std::lock_guard sending(m_sendLock);
    const host::SocketHandle hClient = m_hClient.load();
    if (hClient != host::INVALID_SOCKET_HANDLE)
        host::ShutdownSending(hClient);
}

std::vector<u8> TestFrameServer::BuildFrames(const CryptKey& key, u32 nKind, u32 nMessageId, u32 nCode,
                                             std::span<const u8> data, const ReplyOptions& options)
{
    static std::atomic<u32> s_nSequence{1};
    RequestRecord record;
    record.head.nCode = nCode;
    if (!data.empty())
    {
        record.pData = std::make_unique<u8[]>(data.size());
        std::memcpy(record.pData.get(), data.data(), data.size());
        record.nLength = static_cast<u32>(data.size());
    }
    std::vector<u8> message = BuildMessageBytes(record);
    CPacketFilter filter(key.data(), 128, FILTER_AES, 0);
    (void)filter.Process(message, FILTER_MODE_ENCODE);
    if (options.fault == Fault::Undecodable)
        StoreU32(message.data() + 16, LoadU32(message.data() + 16) + 16);
    std::vector<u8> chunks;
    (void)ComposePacket(message, chunks, options.nFragmentSize);

    std::vector<u8> stream;
    FrameHeader header;
    header.nKind = options.fault == Fault::WrongKind ? 3 : nKind;
    header.nMessageId = nMessageId;
    if (options.fault == Fault::OlderReplyId)
        header.nMessageId = nMessageId - 1;
    if (options.fault == Fault::NewerReplyId)
        header.nMessageId = nMessageId + 1;
    std::size_t nOffset = 0;
    while (chunks.size() - nOffset > 4)
    {
        const u32 nChunk = LoadU32(chunks.data() + nOffset);
        nOffset += 4;
        header.nSequence = s_nSequence++;
        ++header.nFragment;
        header.nLastFragment = chunks.size() - nOffset - nChunk <= 4 ? 1 : 0;
        std::vector<u8> frame =
            MakeFrame(header, std::span<const u8>(chunks).subspan(nOffset, nChunk), options.bWithCrc);
        nOffset += nChunk;
        const bool bFirst = header.nFragment == 1;
        if (options.fault == Fault::SkippedFragment && header.nFragment == 2)
            continue;
        if (bFirst && options.fault == Fault::BadCrc)
            frame.back() ^= 0x01;
        if (bFirst && options.fault == Fault::TruncatedFrame)
            StoreU32(frame.data() + 4 + FRAME_HEADER_SIZE, nChunk + 1000);
        if (bFirst && options.fault == Fault::ShortFrame)
        {
            frame.resize(4 + FRAME_SHORT_LENGTH);
            StoreU32(frame.data(), FRAME_SHORT_LENGTH);
            StoreU32(frame.data() + FRAME_HAS_CRC_OFFSET, 0);
        }
        if (bFirst && options.fault == Fault::BadLength)
            StoreU32(frame.data(), 5000);
        if (bFirst && options.fault == Fault::NegativeLength)
            StoreU32(frame.data(), 0x80000000u);
        AppendBytes(stream, frame);
    }
    return stream;
}
