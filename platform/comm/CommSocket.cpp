#include "platform/comm/CommSocket.h"

#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Paths.h"
#include "host/StartupMarks.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/Crc32.h"
#include "platform/comm/MessageTarget.h"
#include "platform/comm/PacketChunks.h"
#include "platform/comm/PacketFilter.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace
{

std::atomic<u32> g_nNextSerial{1};

constexpr u32 MAX_HOST_LENGTH = 127;
// The longest a worker may take to start watching its socket, however loaded the machine.
constexpr u32 WORKER_READY_WAIT_MS = 10000;
constexpr u32 SEND_WAIT_MS = 1000;
// How often a worker that waits for its receiver looks whether the socket closes or a reply is
// awaited.
constexpr u32 RECEIVER_WAIT_SLICE_MS = 50;
constexpr int CLOSE_BUSY_POLLS = 30;
constexpr u32 CONTEXT_SIZE = sizeof(MessageContext);

// The next value of a message or frame counter. Only a sender that holds the send lock counts,
// so senders never share a number with a plain load and store (no locked increment).
u32 CountUnderSendLock(std::atomic<u32>& nCounter)
{
    const u32 nNext = nCounter.load(std::memory_order_relaxed) + 1;
    nCounter.store(nNext, std::memory_order_relaxed);
    return nNext;
}

// The frame's head as it goes out: length word, the header's words, data-length word. The
// header's words are read one by one: its counters were stored a moment ago, and copying the
// record whole would load them wider than they were stored, which waits for the stores.
std::array<u32, FRAME_DATA_OFFSET / 4> MakeFrameHead(const FrameHeader& header, u32 nDataLength)
{
    return {nDataLength + FRAME_OVERHEAD,
            header.nKind,
            header.nSequence,
            header.nHasCrc,
            header.nCrc,
            header.nReserved4,
            header.nReserved5,
            header.nMessageId,
            header.nFragment,
            header.nLastFragment,
            header.nReserved9,
            header.nWantsReply,
            header.nReserved11,
            header.nReserved12,
            nDataLength};
}

// A frame's words as the stream holds them: up to its CRC, and all in front of its data.
struct FrameCrcWords
{
    u32 nLength = 0;
    u32 nKind = 0;
    u32 nSequence = 0;
    u32 nHasCrc = 0;
    u32 nCrc = 0;
};
static_assert(sizeof(FrameCrcWords) == FRAME_CRC_OFFSET + 4 && std::is_trivially_copyable_v<FrameCrcWords>);

struct FrameHead
{
    u32 nLength = 0;
    FrameHeader header;
    u32 nDataLength = 0;
};
static_assert(sizeof(FrameHead) == FRAME_DATA_OFFSET && std::is_trivially_copyable_v<FrameHead>);

// Counts a request that waits for its reply, for as long as it waits: Close gives those time to
// leave before the records and the socket go.
class BusyGuard
{
public:
    explicit BusyGuard(std::atomic<int>& nBusy) : m_nBusy(nBusy) { ++m_nBusy; }
    ~BusyGuard() { --m_nBusy; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    std::atomic<int>& m_nBusy;
};

// Drops what is still owed of a refused frame from the front of nAvailable bytes; answers
// how many bytes went.
std::size_t SkipRefusedBytes(ConnectionRecord& record, std::size_t nAvailable)
{
    const auto nSkipped = static_cast<std::size_t>(std::min<u64>(record.nRefusedBytesLeft, nAvailable));
    record.nRefusedBytesLeft -= nSkipped;
    return nSkipped;
}

} // namespace

std::string MakeConnectionKey(std::string_view host, u32 nPort)
{
    char port[16];
    const std::string_view digits(port,
                                  std::to_chars(port, port + sizeof(port), static_cast<int>(nPort)).ptr);
    std::string key;
    key.reserve(host.size() + 1 + digits.size());
    key.append(host);
    key.push_back(':');
    key.append(digits);
    return key;
}

u32 NextConnectionSerial()
{
    return g_nNextSerial.fetch_add(1);
}

bool ResolveAddress(std::string_view host, u32 nPort, u32& nAddress, u16& nNetPort)
{
    nAddress = 0;
    nNetPort = host::HostToNetwork16(static_cast<u16>(nPort));
    const std::string_view name = host.substr(0, std::min<std::size_t>(host.size(), MAX_HOST_LENGTH));
    if (name.empty() || host::EqualsNoCase(name, ""))
        return true;
    return host::ResolveIpv4Address(name, nAddress);
}

bool IsFrameLengthAllowed(u32 nLength, u32 nMaxFragment)
{
    if (nLength == FRAME_SHORT_LENGTH)
        return true;
    return nLength > FRAME_OVERHEAD && nLength <= static_cast<u64>(nMaxFragment) + FRAME_OVERHEAD;
}

bool EncodeRequestMessage(CPacketFilter& filter, const RequestRecord& request, std::vector<u8>& buffer,
                          std::size_t& nStart)
{
    const u32 nLength = request.pData ? request.nLength : 0;
    std::array<u8, sizeof(RequestHead) + 4> head{};
    host::ByteWriter writer{std::span<u8>(head)};
    writer.WriteRecord(request.head);
    writer.WriteU32(nLength);
    return filter.EncodeJoined(head, {request.pData.get(), nLength}, buffer, nStart);
}

bool BuildDelivery(std::span<const u8> buffer, std::unique_ptr<MessageContext>& pContext,
                   std::unique_ptr<RequestRecord>& pRecord, const u8* pKey, u32 nKeyBits, u32 nCipherFlags,
                   u32 nZipFlags, u32 nMaxChunk)
{
    CPacketFilter filter(pKey, nKeyBits, nCipherFlags, nZipFlags);
    std::vector<u8> message;
    return BuildDelivery(buffer, pContext, pRecord, filter, message, nMaxChunk);
}

bool BuildDelivery(std::span<const u8> buffer, std::unique_ptr<MessageContext>& pContext,
                   std::unique_ptr<RequestRecord>& pRecord, CPacketFilter& filter, std::vector<u8>& message,
                   u32 nMaxChunk)
{
    pContext.reset();
    pRecord.reset();
    host::ByteReader prefix(buffer);
    MessageContext context;
    if (!prefix.ReadRecord(context))
        return false;

    std::span<const u8> decoded;
    RequestRecord record;
    if (DecomposePacket(prefix.GetRest(), message, nMaxChunk) == 0 ||
        !filter.DecodeInPlace(message, decoded) || !ReadDeliveryRecord(decoded, record))
        return false;
    pRecord = std::make_unique<RequestRecord>(std::move(record));
    pContext = std::make_unique<MessageContext>(context);
    return true;
}

CCommSocket::CCommSocket(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags, u32 nAlwaysCrc,
                         u32 nMaxFragment)
    : m_nAlwaysCrc(nAlwaysCrc), m_nMaxFragment(nMaxFragment)
{
    (void)SetCrypt(pKey, nKeyBits, nCipherFlags, nZipFlags);
}

CCommSocket::~CCommSocket()
{
    CCommSocket::Close();
}

int CCommSocket::SetCrypt(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags)
{
    CryptSettings settings;
    if (pKey != nullptr)
    {
        // Never more than the key the bits announce, nor more than a key holds.
        std::memcpy(settings.key.data(), pKey, std::min<std::size_t>(nKeyBits / 8, settings.key.size()));
        settings.bHasKey = true;
    }
    settings.nKeyBits = nKeyBits;
    settings.nCipherFlags = nCipherFlags;
    settings.nZipFlags = nZipFlags;
    const std::lock_guard lock(m_cryptLock);
    settings.nVersion = m_nCryptVersion.load() + 1;
    m_crypt = settings;
    m_nCryptVersion = settings.nVersion;
    return 1;
}

void CCommSocket::RefreshCrypt(CryptSettings& copy) const
{
    if (copy.nVersion == m_nCryptVersion.load())
        return;
    const std::lock_guard lock(m_cryptLock);
    copy = m_crypt;
}

void CCommSocket::SetOwner(IMessageTarget* pOwnerWindow, IMessageTarget* pOwnerThread)
{
    m_pOwnerWindow = pOwnerWindow;
    m_pOwnerThread = pOwnerThread;
}

bool CCommSocket::IsConnected() const
{
    const host::SocketHandle hSocket = m_hSocket.load();
    return hSocket != 0 && hSocket != host::INVALID_SOCKET_HANDLE && host::IsSocketConnected(hSocket);
}

bool CCommSocket::Connect(std::string_view host, u32 nPort, u32 nTimeoutSeconds, IMessageTarget* pOwnerWindow,
                          IMessageTarget* pOwnerThread, GreetingMode greetingMode,
                          std::span<const u8> greeting, u32 nGreetingWaitMs)
{
    const host::SocketHandle hSocket = host::CreateTcpSocket();
    if (hSocket == host::INVALID_SOCKET_HANDLE)
        return false;
    return Start(hSocket, pOwnerWindow, pOwnerThread, greetingMode, greeting, nGreetingWaitMs, host, nPort,
                 nTimeoutSeconds, false);
}

bool CCommSocket::Attach(host::SocketHandle hSocket, IMessageTarget* pOwnerWindow,
                         IMessageTarget* pOwnerThread, GreetingMode greetingMode,
                         std::span<const u8> greeting, u32 nGreetingWaitMs, std::string_view host, u32 nPort,
                         u32 nTimeoutSeconds)
{
    if (hSocket == 0 || hSocket == host::INVALID_SOCKET_HANDLE)
        return false;
    // The socket travels blocking until the worker selects it, as a fresh one does.
    (void)host::SetSocketBlocking(hSocket, true);
    return Start(hSocket, pOwnerWindow, pOwnerThread, greetingMode, greeting, nGreetingWaitMs, host, nPort,
                 nTimeoutSeconds, true);
}

bool CCommSocket::Start(host::SocketHandle hSocket, IMessageTarget* pOwnerWindow,
                        IMessageTarget* pOwnerThread, GreetingMode greetingMode, std::span<const u8> greeting,
                        u32 nGreetingWaitMs, std::string_view host, u32 nPort, u32 nTimeoutSeconds,
                        bool bAlreadyConnected)
{
    SetOwner(pOwnerWindow, pOwnerThread);
    m_greetingMode = greetingMode;
    m_stopEvent.Reset();
    m_writableEvent.Reset();
    m_readyEvent.Reset();
    m_notifier.Reopen();
    m_nReadNotifications = 0;
    m_hSocket = hSocket;
    SetSerial(NextConnectionSerial());

    if (!ConnectSocket(host, nPort, nTimeoutSeconds, bAlreadyConnected) || !AddConnection(host, nPort) ||
        (greetingMode == GreetingMode::ClientSends && !SendRaw(greeting, host, nPort)))
    {
        Close();
        return false;
    }
    host::NoteStartupMark("socket-connected");
    m_worker = std::thread([this] { WorkerLoop(); });
    const bool bReady = WaitWorkerReady();
    host::NoteStartupMark("socket-worker-ready");
    if (!bReady ||
        (greetingMode == GreetingMode::ServerSends && !WaitServerGreeting(nGreetingWaitMs, host, nPort)))
    {
        Close();
        return false;
    }
    return true;
}

bool CCommSocket::ConnectSocket(std::string_view host, u32 nPort, u32 nTimeoutSeconds, bool bAlreadyConnected)
{
    if (bAlreadyConnected)
        return true;
    u32 nAddress = 0;
    u16 nNetPort = 0;
    if (!ResolveAddress(host, nPort, nAddress, nNetPort))
        return false;
    return host::ConnectSocket(m_hSocket.load(), nAddress, nNetPort, nTimeoutSeconds * 1000);
}

std::shared_ptr<ConnectionRecord> CCommSocket::AddConnection(std::string_view host, u32 nPort)
{
    auto pRecord = std::make_shared<ConnectionRecord>();
    const std::lock_guard sending(m_sendLock);
    const std::lock_guard lock(m_mapLock);
    m_connections[MakeConnectionKey(host, nPort)] = pRecord;
    return pRecord;
}

std::shared_ptr<ConnectionRecord> CCommSocket::FindConnection(std::string_view host, u32 nPort)
{
    const std::string key = MakeConnectionKey(host, nPort);
    const std::lock_guard lock(m_mapLock);
    const auto found = m_connections.find(key);
    return found == m_connections.end() ? nullptr : found->second;
}

std::shared_ptr<ConnectionRecord> CCommSocket::GetFirstConnection()
{
    const std::lock_guard lock(m_mapLock);
    return m_connections.empty() ? nullptr : m_connections.begin()->second;
}

const std::shared_ptr<ConnectionRecord>* CCommSocket::FindSendConnection(std::string_view host,
                                                                         u32 nPort) const
{
    // A socket's one record is the answer whatever the key (every request looks it up).
    if (m_connections.size() == 1)
        return &m_connections.begin()->second;
    const auto found = m_connections.find(MakeConnectionKey(host, nPort));
    if (found != m_connections.end())
        return &found->second;
    return m_connections.empty() ? nullptr : &m_connections.begin()->second;
}

void CCommSocket::MarkClosing()
{
    const std::lock_guard lock(m_mapLock);
    for (auto& entry : m_connections)
        ++entry.second->nClosing;
}

void CCommSocket::FreeConnections()
{
    const std::lock_guard sending(m_sendLock);
    const std::lock_guard lock(m_mapLock);
    m_connections.clear();
}

bool CCommSocket::WaitWorkerReady()
{
    // The worker takes its ping only once it watches the socket, which is what the first records
    // need: the ping goes at once and the worker is waited for, never taken as ready on a pause.
    if (!m_notifier.Post(WM_SOCKET_PING, 0, 0))
        return false;
    return host::SyncEvent::WaitEither(m_readyEvent, m_stopEvent, WORKER_READY_WAIT_MS) == 0;
}

void CCommSocket::WorkerLoop()
{
    if (!m_notifier.Select(m_hSocket.load(), WM_SOCKET_SELECT,
                           host::SOCKET_EVENT_READ | host::SOCKET_EVENT_WRITE | host::SOCKET_EVENT_CLOSE,
                           false))
        return;
    host::QueuedMessage message;
    while (m_notifier.TakeMessage(message, host::WAIT_FOREVER) != host::SocketNotifier::Take::Quit)
    {
        if (message.nMessage == WM_SOCKET_PING)
            m_readyEvent.Set();
        else if (message.nMessage == WM_SOCKET_SELECT)
            DispatchSocketMessage(message);
    }
    m_notifier.Unselect();
}

void CCommSocket::DispatchSocketMessage(const host::QueuedMessage& message)
{
    if (host::GetSocketEventError(message.lParam) != 0)
    {
        OnError();
        return;
    }
    switch (host::GetSocketEvent(message.lParam))
    {
    case host::SOCKET_EVENT_READ:
        if (!OnRead())
            OnError();
        break;
    case host::SOCKET_EVENT_WRITE:
        OnWrite();
        break;
    case host::SOCKET_EVENT_CLOSE:
        OnClosed();
        break;
    default:
        break;
    }
}

bool CCommSocket::OnRead()
{
    bool bFirstNotification = ++m_nReadNotifications == 1;
    for (;;)
    {
        const auto pRecord = GetFirstConnection();
        if (!pRecord)
        {
            // Bytes that no record takes are read and dropped.
            const long nDropped = host::ReceiveBytes(m_hSocket.load(), m_readPiece);
            if (nDropped <= 0)
                return true;
            m_nTotalReceived += static_cast<u64>(nDropped);
            continue;
        }
        if (!WaitForReceiver(*pRecord))
            return true;
        // The read goes straight into room behind the bytes the record holds.
        CReceiveBuffer& buffer = pRecord->receiveBuffer;
        const std::span<u8> room = buffer.Reserve(RECEIVE_CHUNK_SIZE);
        const long nRead = host::ReceiveBytes(m_hSocket.load(), room);
        if (nRead <= 0)
        {
            buffer.Commit(0);
            return true;
        }
        m_nTotalReceived += static_cast<u64>(nRead);
        const std::span<const u8> data = room.first(static_cast<std::size_t>(nRead));
        if (OnRawData(*pRecord, data) != 0)
        {
            buffer.Commit(0);
            continue;
        }
        buffer.Commit(data.size());
        // The server's greeting comes whole in the first notification and is not framed; what
        // follows it, read in the same notification, is the server's first frames.
        if (std::exchange(bFirstNotification, false) && OnFirstData(*pRecord))
        {
            buffer.Clear();
            continue;
        }
        if (!ProcessReceiveBuffer(*pRecord))
            return false;
    }
}

bool CCommSocket::WaitForReceiver(ConnectionRecord& record)
{
    // TCP holds the server back meanwhile. A request's reply comes behind what waits, so while
    // one is awaited the reading goes on, piece after piece without a pause: its sender does
    // not take what waits until then.
    while (m_pUndelivered->GetCount() >= MAX_UNDELIVERED_RECORDS)
    {
        {
            const std::lock_guard lock(record.replyLock);
            if (record.nAwaitedReply != 0)
                return true;
        }
        if (m_pUndelivered->WaitBelow(MAX_UNDELIVERED_RECORDS, RECEIVER_WAIT_SLICE_MS))
            return true;
        if (m_stopEvent.Wait(0))
            return false;
    }
    return true;
}

int CCommSocket::OnRawData(ConnectionRecord&, std::span<const u8>)
{
    return 0;
}

bool CCommSocket::OnFirstData(ConnectionRecord& record)
{
    if (m_greetingMode != GreetingMode::ServerSends)
        return false;
    record.replyEvent.Set();
    return true;
}

bool CCommSocket::WaitServerGreeting(u32 nTimeoutMs, std::string_view host, u32 nPort)
{
    const auto pRecord = FindConnection(host, nPort);
    if (!pRecord || !pRecord->replyEvent.Wait(nTimeoutMs))
        return false;
    pRecord->replyEvent.Reset();
    return true;
}

int CCommSocket::OnWrite()
{
    m_writableEvent.Set();
    return 1;
}

int CCommSocket::OnError()
{
    PostLocalRecord(COMM_CODE_ERROR);
    return 1;
}

int CCommSocket::OnClosed()
{
    PostLocalRecord(COMM_CODE_CLOSED);
    return 1;
}

void CCommSocket::PostLocalRecord(u32 nCode)
{
    if (m_pOwnerWindow.load() == nullptr && m_pOwnerThread.load() == nullptr)
        return;
    auto pContext = std::make_unique<MessageContext>();
    pContext->nSocket = static_cast<u32>(m_hSocket.load());
    pContext->nSerial = GetSerial();
    auto pRecord = std::make_unique<RequestRecord>();
    pRecord->head.nCode = nCode;
    PostCommData(std::move(pContext), std::move(pRecord));
}

void CCommSocket::PostCommData(std::unique_ptr<MessageContext> pContext,
                               std::unique_ptr<RequestRecord> pRecord)
{
    // A window owner takes precedence, so the records never reach two receivers.
    IMessageTarget* pTarget = m_pOwnerWindow.load();
    if (pTarget == nullptr)
        pTarget = m_pOwnerThread.load();
    if (pTarget == nullptr)
        return;
    pRecord->ticket = CDeliveryTicket(*m_pUndelivered);
    if (pTarget->PostMessage(WM_COMM_DATA, reinterpret_cast<uintptr_t>(pContext.get()),
                             reinterpret_cast<uintptr_t>(pRecord.get()), ReleaseCommData))
    {
        (void)pContext.release();
        (void)pRecord.release();
    }
}

bool CCommSocket::ProcessReceiveBuffer(ConnectionRecord& record)
{
    const std::span<u8> buffer = record.receiveBuffer.GetHeld();
    std::size_t nOffset = SkipRefusedBytes(record, buffer.size());
    bool bOk = true;
    while (buffer.size() - nOffset > FRAME_LENGTH_SIZE)
    {
        host::ByteReader stream(buffer.subspan(nOffset));
        u32 nLength = 0;
        (void)stream.ReadU32(nLength);
        // A length beyond any frame is refused at once, not waited for, and with it every byte
        // it announces: those still to come are skipped as they arrive, so nothing inside the
        // refused frame is ever read as a frame. Past a length of 0 or below the stream cannot
        // be followed at all: nothing more of it is read. A short length the rule refuses is
        // removed with its frame below, and what follows it stays for the next read.
        if (static_cast<i32>(nLength) <= 0 || nLength > static_cast<u64>(m_nMaxFragment) + FRAME_OVERHEAD)
        {
            record.nRefusedBytesLeft =
                static_cast<i32>(nLength) <= 0 ? UINT64_MAX : u64{nLength} + FRAME_LENGTH_SIZE;
            nOffset += SkipRefusedBytes(record, buffer.size() - nOffset);
            bOk = false;
            break;
        }
        if (!stream.CanRead(nLength))
            break;
        const std::span<u8> frame = buffer.subspan(nOffset, nLength + FRAME_LENGTH_SIZE);
        nOffset += frame.size();
        if (!CheckFrame(frame) || !ReassembleFrame(frame, record))
        {
            bOk = false;
            break;
        }
    }
    record.receiveBuffer.Consume(nOffset);
    return bOk;
}

bool CCommSocket::CheckFrame(std::span<u8> frame)
{
    host::ByteReader reader(frame);
    FrameCrcWords words;
    // A frame the length rule lets through holds the words up to its CRC.
    if (!reader.ReadRecord(words) || words.nLength != frame.size() - FRAME_LENGTH_SIZE ||
        !IsFrameLengthAllowed(words.nLength, m_nMaxFragment))
        return false;
    if (words.nHasCrc == 0)
        return true;
    host::ByteWriter crcWords(frame.subspan(FRAME_HAS_CRC_OFFSET));
    crcWords.WriteU64(0);
    return ComputeCrc32(frame.data(), frame.size()) == words.nCrc;
}

bool CCommSocket::ReassembleFrame(std::span<u8> frame, ConnectionRecord& record)
{
    // A frame shorter than its header and data-length word, or whose data would run past its
    // end, cannot be read as one.
    host::ByteReader reader(frame);
    FrameHead head;
    if (!reader.ReadRecord(head) || !reader.CanRead(head.nDataLength))
        return false;
    const FrameHeader& header = head.header;
    const u32 nDataLength = head.nDataLength;
    if (header.nKind != FRAME_KIND_MESSAGE && header.nKind != FRAME_KIND_REPLY)
        return false;
    if (static_cast<i32>(header.nMessageId) <= 0 || static_cast<i32>(header.nFragment) <= 0)
        return false;
    const std::span<u8> fragment = frame.first(FRAME_DATA_OFFSET + nDataLength);

    if (header.nKind == FRAME_KIND_MESSAGE)
    {
        if (record.nMessageId != 0 &&
            (header.nMessageId != record.nMessageId || header.nFragment != record.nLastFragment + 1))
        {
            record.messageDecoder.Clear();
            record.nMessageId = 0;
            record.nLastFragment = 0;
        }
        // With nothing under way only a first fragment starts a message; this also lets a new
        // message whose first fragment displaced a partial one begin at once.
        if (record.nMessageId == 0)
        {
            if (header.nFragment != 1)
                return true;
            record.nMessageId = header.nMessageId;
        }
        if (record.messageDecoder.GetReassembledSize() + 4 + nDataLength >
            COMM_MAX_MESSAGE_SIZE + CONTEXT_SIZE)
        {
            record.messageDecoder.Clear();
            record.nMessageId = 0;
            record.nLastFragment = 0;
            return false;
        }
        record.nLastFragment = header.nFragment;
        AppendFragment(record.messageDecoder, header, fragment);
        if (header.nLastFragment != 0)
        {
            PostMessageRecord(record.messageDecoder);
            record.nMessageId = 0;
            record.nLastFragment = 0;
        }
        return true;
    }

    bool bComplete = false;
    {
        const std::lock_guard lock(record.replyLock);
        if (record.nAwaitedReply == 0)
            return false;
        if (header.nMessageId < record.nAwaitedReply)
            return true;
        const bool bTooLarge =
            record.replyDecoder.GetReassembledSize() + 4 + nDataLength > COMM_MAX_MESSAGE_SIZE + CONTEXT_SIZE;
        if (header.nMessageId > record.nAwaitedReply || header.nFragment > record.nReplyFragments + 1 ||
            bTooLarge)
        {
            record.replyDecoder.Clear();
            record.nAwaitedReply = 0;
            record.nReplyFragments = 0;
            return false;
        }
        if (header.nFragment < record.nReplyFragments + 1)
            return true;
        ++record.nReplyFragments;
        AppendFragment(record.replyDecoder, header, fragment);
        if (header.nLastFragment != 0)
        {
            // Taken while still locked, so a request that registers a newer id meanwhile is
            // never cleared by this delivery.
            std::swap(record.replyDelivery, record.replyDecoder);
            record.nAwaitedReply = 0;
            record.nReplyFragments = 0;
            bComplete = true;
        }
    }
    if (bComplete)
        DeliverReply(record.replyDelivery, record);
    return true;
}

void CCommSocket::AppendFragment(CFragmentDecoder& decoder, const FrameHeader& header, std::span<u8> fragment)
{
    if (header.nFragment == 1)
    {
        MessageContext context;
        context.nSocket = static_cast<u32>(m_hSocket.load());
        context.nMessageId = header.nMessageId;
        context.nWantsReply = header.nWantsReply;
        context.nSerial = GetSerial();
        // A message is decoded with the settings of the moment its first fragment arrives.
        RefreshCrypt(m_receiveCrypt);
        (void)m_receiveFilter.Init(m_receiveCrypt.GetKey(), m_receiveCrypt.nKeyBits,
                                   m_receiveCrypt.nCipherFlags, m_receiveCrypt.nZipFlags);
        decoder.Begin(context);
    }
    decoder.Add(fragment, m_receiveFilter);
}

void CCommSocket::PostMessageRecord(CFragmentDecoder& message)
{
    std::unique_ptr<MessageContext> pContext;
    std::unique_ptr<RequestRecord> pRecord;
    if (message.Finish(m_receiveFilter, pContext, pRecord))
        PostCommData(std::move(pContext), std::move(pRecord));
}

void CCommSocket::DeliverReply(CFragmentDecoder& reply, ConnectionRecord& record)
{
    std::unique_ptr<MessageContext> pContext;
    std::unique_ptr<RequestRecord> pRecord;
    if (!reply.Finish(m_receiveFilter, pContext, pRecord))
        return;
    // The reply was complete before it got here, so a request may have registered since: a
    // stale reply is dropped under the lock that registering takes, never stored.
    const std::lock_guard lock(record.replyLock);
    if (pContext->nMessageId != record.nRegisteredReply)
        return;
    record.storedReply = std::move(*pRecord);
    record.bHasStoredReply = true;
    record.replyEvent.Set();
}

void CCommSocket::SetPendingReply(u32 nId, ConnectionRecord& record)
{
    // Every older reply, even one complete and on its way to delivery, is stale from here on;
    // an earlier reply or greeting signal goes too, so a late one cannot pass as this one's.
    const std::lock_guard lock(record.replyLock);
    record.replyDecoder.Clear();
    record.nAwaitedReply = nId;
    record.nReplyFragments = 0;
    record.nRegisteredReply = nId;
    record.storedReply = {};
    record.bHasStoredReply = false;
    record.replyEvent.Reset();
}

void CCommSocket::GetPendingReply(u32& nId, u32& nFragments, ConnectionRecord& record)
{
    const std::lock_guard lock(record.replyLock);
    nId = record.nAwaitedReply;
    nFragments = record.nReplyFragments;
}

bool CCommSocket::SendRequest(const MessageContext& context, const RequestRecord& request,
                              RequestRecord& reply, u32& nNoReply, u32 nTimeoutMs, u32 nCipherFlags,
                              u32 nZipFlags, u32 nForceCrc, std::string_view host, u32 nPort)
{
    // One lock for the message: the record is looked up under the send lock, which Close takes
    // before it frees the records. Only a request that waits for its reply past the lock counts
    // as busy, from inside the lock, and holds the record.
    std::optional<BusyGuard> busy;
    std::shared_ptr<ConnectionRecord> pRecord;
    {
        const std::lock_guard sending(m_sendLock);
        const std::shared_ptr<ConnectionRecord>* pFound = FindSendConnection(host, nPort);
        if (pFound == nullptr || (*pFound)->nClosing.load() > 0)
            return false;
        nNoReply = 0;
        std::size_t nStart = 0;
        if (!EncodeRequest(request, nCipherFlags, nZipFlags, nStart) ||
            !SendMessageFrames(**pFound, nStart, context.nWantsReply, nForceCrc))
            return false;
        if (context.nWantsReply == 0)
            return true;
        busy.emplace(m_nBusy);
        pRecord = *pFound;
    }

    if (host::SyncEvent::WaitEither(m_stopEvent, pRecord->replyEvent, nTimeoutMs) != 1)
    {
        nNoReply = 1;
        return false;
    }
    const std::lock_guard lock(pRecord->replyLock);
    if (!pRecord->bHasStoredReply)
    {
        nNoReply = 1;
        return false;
    }
    reply = std::move(pRecord->storedReply);
    pRecord->storedReply = {};
    pRecord->bHasStoredReply = false;
    return true;
}

bool CCommSocket::EncodeRequest(const RequestRecord& request, u32 nCipherFlags, u32 nZipFlags,
                                std::size_t& nStart)
{
    nStart = FRAME_DATA_OFFSET + FILTER_HEAD_ROOM;
    RefreshCrypt(m_sendCrypt);
    (void)m_sendFilter.Init(m_sendCrypt.GetKey(), m_sendCrypt.nKeyBits,
                            nCipherFlags != 0 ? nCipherFlags : m_sendCrypt.nCipherFlags,
                            nZipFlags != 0 ? nZipFlags : m_sendCrypt.nZipFlags);
    return EncodeRequestMessage(m_sendFilter, request, m_sendBuffer, nStart);
}

bool CCommSocket::SendMessageFrames(ConnectionRecord& record, std::size_t nStart, u32 nWantsReply,
                                    u32 nForceCrc)
{
    // A socket that is gone fails at once. A connection the peer has lost is not probed for
    // (that costs a system call per message, as much as enciphering a few hundred bytes): its
    // socket refuses the first frame, so the message fails just the same.
    const host::SocketHandle hSocket = m_hSocket.load();
    if (record.nClosing.load() > 0 || hSocket == 0 || hSocket == host::INVALID_SOCKET_HANDLE)
        return false;
    FrameHeader header = BeginMessage(record, nWantsReply);
    if (m_nMaxFragment == 0)
        return true;
    const std::size_t nEnd = m_sendBuffer.size();
    for (std::size_t nOffset = nStart; nOffset < nEnd; nOffset += m_nMaxFragment)
    {
        const std::size_t nPiece = std::min<std::size_t>(m_nMaxFragment, nEnd - nOffset);
        NextFragment(record, header, nOffset + nPiece == nEnd ? 1 : 0);
        // The frame's head is written over the end of the previous frame's data, which is on
        // the wire already (before the first frame lies the room left for it).
        const std::span<u8> frame(m_sendBuffer.data() + nOffset - FRAME_DATA_OFFSET,
                                  FRAME_DATA_OFFSET + nPiece);
        if (!WriteFrame(frame, header, nForceCrc))
            return false;
    }
    return true;
}

FrameHeader CCommSocket::BeginMessage(ConnectionRecord& record, u32 nWantsReply)
{
    FrameHeader header;
    header.nKind = FRAME_KIND_MESSAGE;
    header.nWantsReply = nWantsReply;
    header.nMessageId = CountUnderSendLock(record.nMessageCounter);
    // Registered before anything is sent, so that a fast reply is expected.
    if (nWantsReply != 0)
        SetPendingReply(header.nMessageId, record);
    return header;
}

void CCommSocket::NextFragment(ConnectionRecord& record, FrameHeader& header, u32 nLastFragment)
{
    header.nSequence = CountUnderSendLock(record.nSequenceCounter);
    header.nLastFragment = nLastFragment;
    ++header.nFragment;
}

bool CCommSocket::SendFragments(std::span<const u8> chunks, u32 nWantsReply, u32 nForceCrc,
                                std::string_view host, u32 nPort)
{
    const std::lock_guard sending(m_sendLock);
    const std::shared_ptr<ConnectionRecord>* pFound = FindSendConnection(host, nPort);
    if (pFound == nullptr || (*pFound)->nClosing.load() > 0 || !IsConnected())
        return false;
    ConnectionRecord* const pRecord = pFound->get();
    FrameHeader header = BeginMessage(*pRecord, nWantsReply);
    host::ByteReader walk(chunks);
    while (walk.GetRemaining() > 4)
    {
        u32 nChunk = 0;
        std::span<const u8> chunk;
        if (!walk.ReadU32(nChunk) || !walk.ReadView(nChunk, chunk))
            return false;
        NextFragment(*pRecord, header, walk.GetRemaining() <= 4 ? 1 : 0);
        if (!SendFrame(chunk, header, nForceCrc))
            return false;
    }
    return true;
}

bool CCommSocket::SendFrame(std::span<const u8> data, FrameHeader& header, u32 nForceCrc)
{
    const host::SocketHandle hSocket = m_hSocket.load();
    if (hSocket == 0 || hSocket == host::INVALID_SOCKET_HANDLE || !IsConnected())
        return false;
    m_sendBuffer.resize(FRAME_DATA_OFFSET + data.size());
    std::copy(data.begin(), data.end(), m_sendBuffer.begin() + FRAME_DATA_OFFSET);
    return WriteFrame(m_sendBuffer, header, nForceCrc);
}

bool CCommSocket::WriteFrame(std::span<u8> frame, FrameHeader& header, u32 nForceCrc)
{
    header.nHasCrc = 0;
    header.nCrc = 0;
    const auto nDataLength = static_cast<u32>(frame.size() - FRAME_DATA_OFFSET);
    // In one piece, the words as they lie.
    host::ByteWriter writer(frame);
    writer.WriteRecord(MakeFrameHead(header, nDataLength));
    if (nForceCrc == 1 || m_nAlwaysCrc != 0)
    {
        header.nCrc = ComputeCrc32(frame.data(), frame.size());
        header.nHasCrc = 1;
        host::ByteWriter crcWords(frame.subspan(FRAME_HAS_CRC_OFFSET));
        crcWords.WriteU32(header.nHasCrc);
        crcWords.WriteU32(header.nCrc);
    }
    return SendAll(frame) == frame.size();
}

bool CCommSocket::SendRaw(std::span<const u8> data, std::string_view, u32)
{
    const host::SocketHandle hSocket = m_hSocket.load();
    if (hSocket == 0 || hSocket == host::INVALID_SOCKET_HANDLE || !IsConnected())
        return false;
    const std::lock_guard sending(m_sendLock);
    m_sendBuffer.resize(FRAME_LENGTH_SIZE + data.size());
    host::ByteWriter writer{std::span<u8>(m_sendBuffer)};
    writer.WriteU32(static_cast<u32>(data.size()));
    writer.WriteBytes(data);
    return SendAll(m_sendBuffer) == m_sendBuffer.size();
}

std::size_t CCommSocket::SendAll(std::span<const u8> buffer)
{
    std::size_t nSent = 0;
    while (nSent < buffer.size())
    {
        const long nResult = host::SendBytes(m_hSocket.load(), buffer.subspan(nSent));
        if (nResult > 0)
        {
            nSent += static_cast<std::size_t>(nResult);
            continue;
        }
        if (nResult == 0 || host::GetLastSocketError() != host::SOCKET_ERROR_WOULD_BLOCK)
            break;
        m_notifier.RequestWrite();
        if (host::SyncEvent::WaitEither(m_writableEvent, m_stopEvent, SEND_WAIT_MS) != 0)
            break;
    }
    return nSent;
}

void CCommSocket::Close()
{
    m_stopEvent.Set();
    m_notifier.PostQuit();
    // The worker reads the socket, the records and the owner: it ends before any of them goes.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
    else if (m_worker.joinable())
        m_worker.detach();
    m_notifier.Shut();
    {
        const std::lock_guard sending(m_sendLock);
        const host::SocketHandle hSocket = m_hSocket.exchange(host::INVALID_SOCKET_HANDLE);
        if (hSocket != host::INVALID_SOCKET_HANDLE)
            host::CloseSocket(hSocket);
    }
    SetSerial(0);
    m_nTotalReceived = 0;
    m_nReadNotifications = 0;
    MarkClosing();
    for (int nPoll = 0; nPoll < CLOSE_BUSY_POLLS && m_nBusy.load() > 0; ++nPoll)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FreeConnections();
}
