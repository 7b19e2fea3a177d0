/*
 * Plays the server side of a framed protocol for tests. One thread accepts a client, gathers its
 * bytes, splits them into frames, joins fragments into a request and passes that to the handler,
 * the queue or both. Replies go back through BuildFrames, which encodes and frames a message with
 * the chosen fault, and SendRawBytes. The parsing state belongs to the server thread alone, m_lock
 * guards the queues and the handler, and m_sendLock guards sending and the closing of the client
 * socket. The opening bytes have no lock, so they must be set before Start.
 */
#include "tests/peers/TestFrameServer.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/CommSocket.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/MessageBuilder.h"
#include "platform/comm/PacketFilter.h"
#include "tests/support/WireWords.h"

#include <cstring>

namespace
{

constexpr u32 LISTEN_POLL_MS = 20;
constexpr u32 READ_POLL_MS = 10;

// Lays out a length word, the header, a data-length word and the data. The CRC covers the whole
// frame, length word included, while both CRC fields are still zero; they are patched in
// afterwards. A checker must therefore zero both fields first, as ParseClientBytes does.
std::vector<u8> MakeFrame(const FrameHeader& header, std::span<const u8> data, bool bWithCrc)
{
    std::vector<u8> frame;
    host::ByteWriter writer(frame);
    writer.WriteU32(static_cast<u32>(data.size()) + FRAME_OVERHEAD);
    FrameHeader copy = header;
    copy.nHasCrc = 0;
    copy.nCrc = 0;
    writer.WriteRecord(copy);
    writer.WriteU32(static_cast<u32>(data.size()));
    writer.WriteBytes(data);
    if (bWithCrc)
    {
        const u32 nCrc = ComputeCrc32(frame.data(), frame.size());
        SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 1);
        SetWordAt(frame, FRAME_CRC_OFFSET, nCrc);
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

void TestFrameServer::SetHandledRequests(HandledRequests handled)
{
    const std::lock_guard lock(m_lock);
    m_handledRequests = handled;
}

bool TestFrameServer::Start()
{
    m_hListen = host::ListenOnLoopback(m_nPort);
    if (m_hListen == host::INVALID_SOCKET_HANDLE)
        return false;
    // Cleared before the thread exists; after an earlier Stop, Run would otherwise leave at once.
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
        const host::SocketHandle hClient = host::AcceptSocket(m_hListen, LISTEN_POLL_MS);
        if (hClient == host::INVALID_SOCKET_HANDLE)
            continue;
        m_hClient = hClient;
        ServeClient();
        {
            // A sender holds this lock for its whole send, so the socket cannot be closed, and its
            // handle reused, in the middle of one.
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
    // When the server speaks first, the client's first frame is already a request; otherwise that
    // frame is the greeting.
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

// Takes every whole frame off the front of m_input and leaves an incomplete tail for the next
// read. With a frame of 4 + 50 bytes followed by 10 bytes of a longer one, nOffset ends at 54 and
// the 10 bytes stay. False means a broken frame, on which ServeClient drops the client.
bool TestFrameServer::ParseClientBytes()
{
    std::size_t nOffset = 0;
    bool bOk = true;
    while (m_input.size() - nOffset >= 4)
    {
        host::ByteReader stream(std::span<const u8>(m_input).subspan(nOffset));
        u32 nLength = 0;
        (void)stream.ReadU32(nLength);
        // Tested before CanRead, so that an absurd length counts as an error at once instead of
        // waiting for bytes that may never come.
        if (nLength > 1024 * 1024)
        {
            bOk = false;
            break;
        }
        if (!stream.CanRead(nLength))
            break;
        // A copy, because the CRC check overwrites two fields. The data view points into it and is
        // valid only until this pass of the loop ends, so HandleFrame copies what it keeps.
        std::vector<u8> frame(m_input.begin() + static_cast<std::ptrdiff_t>(nOffset),
                              m_input.begin() + static_cast<std::ptrdiff_t>(nOffset + 4 + nLength));
        nOffset += frame.size();
        if (!m_bGreetingTaken)
        {
            m_bGreetingTaken = true;
            {
                const std::lock_guard lock(m_lock);
                // The greeting is stored without its length word, and is neither parsed as a
                // header nor checked.
                m_greetings.emplace_back(frame.begin() + 4, frame.end());
            }
            m_changed.notify_all();
            continue;
        }
        host::ByteReader reader(frame);
        FrameHeader header;
        u32 nData = 0;
        std::span<const u8> data;
        if (!reader.Skip(4) || !reader.ReadRecord(header) || !reader.ReadU32(nData) ||
            !reader.ReadView(nData, data))
        {
            bOk = false;
            break;
        }
        if (header.nHasCrc != 0)
        {
            // The header was read before this, so header.nCrc still holds the value the client
            // sent.
            SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 0);
            SetWordAt(frame, FRAME_CRC_OFFSET, 0);
            if (ComputeCrc32(frame.data(), frame.size()) != header.nCrc)
            {
                bOk = false;
                break;
            }
        }
        HandleFrame(header, data);
    }
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(nOffset));
    return bOk;
}

void TestFrameServer::HandleFrame(const FrameHeader& header, std::span<const u8> data)
{
    // Fragment 1 starts a new message and discards whatever an unfinished one had gathered. The id
    // and the wish for a reply are taken from this fragment only.
    if (header.nFragment == 1)
    {
        m_partial = {};
        m_partialChunks.clear();
        m_partial.nMessageId = header.nMessageId;
        m_partial.nWantsReply = header.nWantsReply;
    }
    m_partial.headers.push_back(header);
    m_partialChunks.insert(m_partialChunks.end(), data.begin(), data.end());
    if (header.nLastFragment == 0)
        return;
    // Decoding waits for the last fragment because the filter works on the joined message, not on
    // single pieces. A failure here is counted but keeps the connection, unlike a bad frame.
    CPacketFilter filter(m_key.data(), 128, FILTER_AES, 0);
    if (!filter.Process(m_partialChunks, FILTER_MODE_DECODE))
    {
        ++m_nProtocolErrors;
        return;
    }
    host::ByteReader reader(m_partialChunks);
    RequestHead head;
    u32 nLength = 0;
    std::span<const u8> requestData;
    // The length word may claim more than arrived, so it is capped: a claim of 20 with 12 bytes
    // left yields 12.
    if (!reader.ReadRecord(head) || !reader.ReadU32(nLength) ||
        !reader.ReadView(std::min<std::size_t>(nLength, reader.GetRemaining()), requestData))
    {
        ++m_nProtocolErrors;
        return;
    }
    m_partial.nCode = head.nCode;
    m_partial.data.assign(requestData.begin(), requestData.end());
    Handler handler;
    {
        // The handler is copied under the lock and called after its release, so it may itself call
        // SetHandler or WaitRequest without locking m_lock twice. It runs on the server thread,
        // and no further frame is read until it returns.
        const std::lock_guard lock(m_lock);
        handler = m_handler;
        // Without a handler the request is queued whatever the setting, as nobody else would
        // receive it.
        if (!handler || m_handledRequests == HandledRequests::Queued)
            m_requests.push_back(m_partial);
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
    // Sleeps on the calling thread; from a handler this also holds up the reading of further
    // requests.
    if (options.nDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options.nDelayMs));
    SendRawBytes(BuildFrames(m_key, FRAME_KIND_REPLY, nMessageId, nCode, data, options));
}

void TestFrameServer::SendNotification(u32 nCode, std::span<const u8> data, const ReplyOptions& options)
{
    // Shared by all servers in the process, so ids keep rising across instances.
    static std::atomic<u32> s_nNextId{1};
    SendRawBytes(BuildFrames(m_key, FRAME_KIND_MESSAGE, s_nNextId++, nCode, data, options));
}

void TestFrameServer::SendRawBytes(std::span<const u8> bytes)
{
    // Held over the whole loop, so that messages from the handler and the test's thread do not mix
    // when a send takes only part of the bytes. With no client, nothing is sent and no error is
    // reported.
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
    // Does not close the socket, because the server thread may be reading from it; Run closes it
    // once ServeClient returns.
    if (hClient != host::INVALID_SOCKET_HANDLE)
        host::ShutdownSending(hClient);
}

// Encodes the message, cuts it into chunks and wraps each in a frame. Three chunks give fragments
// 1, 2 and 3 with last-fragment flags 0, 0 and 1. Faults that spoil the bytes of a frame touch the
// first one only.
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
    // Every thread that builds frames keeps its builder, so that its buffers serve the next
    // message as the socket's do.
    thread_local CMessageBuilder t_builder;
    (void)t_builder.Encode(record, key.data(), 128, FILTER_AES, options.nZipFlags);
    const std::span<u8> message = t_builder.GetMessage();
    // Done before chunking, so that frame lengths and CRCs match the altered bytes and only
    // decoding can notice. A stored length of 64 becomes 80.
    if (options.fault == Fault::Undecodable)
        SetWordAt(message, offsetof(PacketFilterHeader, nStoredLength),
                  GetWordAt(message, offsetof(PacketFilterHeader, nStoredLength)) + 16);
    const std::span<const u8> chunks = t_builder.Chunk(options.nFragmentSize);

    std::vector<u8> stream;
    FrameHeader header;
    header.nKind = options.fault == Fault::WrongKind ? 3 : nKind;
    header.nMessageId = nMessageId;
    if (options.fault == Fault::OlderReplyId)
        header.nMessageId = nMessageId - 1;
    if (options.fault == Fault::NewerReplyId)
        header.nMessageId = nMessageId + 1;
    host::ByteReader walk(chunks);
    u32 nChunk = 0;
    std::span<const u8> chunk;
    // Each chunk is preceded by its length word. Four bytes or fewer cannot hold such a word with
    // data behind it, so the walk ends there, and the same test below marks the last fragment.
    while (walk.GetRemaining() > 4 && walk.ReadU32(nChunk) && walk.ReadView(nChunk, chunk))
    {
        header.nSequence = s_nSequence++;
        ++header.nFragment;
        header.nLastFragment = walk.GetRemaining() <= 4 ? 1 : 0;
        std::vector<u8> frame = MakeFrame(header, chunk, options.bWithCrc);
        const bool bFirst = header.nFragment == 1;
        // The frame's sequence and fragment numbers are already used up, so the client sees
        // fragment 1 followed by 3. A message of one fragment is not affected.
        if (options.fault == Fault::SkippedFragment && header.nFragment == 2)
            continue;
        if (bFirst && options.fault == Fault::BadCrc)
            frame.back() ^= 0x01;
        // Only the inner data length grows: a chunk of 4000 bytes claims 5000, while the outer
        // length word stays true.
        if (bFirst && options.fault == Fault::TruncatedFrame)
            SetWordAt(frame, 4 + FRAME_HEADER_SIZE, nChunk + 1000);
        if (bFirst && options.fault == Fault::ShortFrame)
        {
            frame.resize(4 + FRAME_SHORT_LENGTH);
            SetWordAt(frame, 0, FRAME_SHORT_LENGTH);
            // The flag is cleared so that the short length is what the client trips over, not a
            // CRC mismatch.
            SetWordAt(frame, FRAME_HAS_CRC_OFFSET, 0);
        }
        if (bFirst && options.fault == Fault::BadLength)
            SetWordAt(frame, 0, 5000);
        // As a signed 32-bit value this is -2147483648.
        if (bFirst && options.fault == Fault::NegativeLength)
            SetWordAt(frame, 0, 0x80000000u);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}
