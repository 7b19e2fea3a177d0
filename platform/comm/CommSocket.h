#pragma once

#include "host/Socket.h"
#include "host/SocketNotifier.h"
#include "host/SyncEvent.h"
#include "host/Types.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/ConnectionRecord.h"
#include "platform/comm/CryptKeys.h"
#include "platform/comm/FrameHeader.h"
#include "platform/comm/PacketFilter.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class IMessageTarget;

enum class GreetingMode : u32
{
    ClientSends = 0, // we send the greeting as a raw frame before any message
    ServerSends = 1  // we wait for the server's first bytes and drop them
};

// The TCP client of the communication library: one worker thread per connection reads and
// reassembles frames and posts every complete message to the owner as WM_COMM_DATA; sending
// is synchronous on the caller's thread, optionally waiting for the matching reply.
class CCommSocket
{
public:
    static constexpr u32 RECEIVE_CHUNK_SIZE = 4096;
    // So many delivered records may wait for their receiver before the worker stops reading.
    static constexpr u32 MAX_UNDELIVERED_RECORDS = 512;

    CCommSocket(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags, u32 nAlwaysCrc,
                u32 nMaxFragment);
    virtual ~CCommSocket();
    CCommSocket(const CCommSocket&) = delete;
    CCommSocket& operator=(const CCommSocket&) = delete;

    // Connects (at most nTimeoutSeconds), sends or awaits the greeting and starts the worker.
    [[nodiscard]] virtual bool Connect(std::string_view host, u32 nPort, u32 nTimeoutSeconds,
                                       IMessageTarget* pOwnerWindow, IMessageTarget* pOwnerThread,
                                       GreetingMode greetingMode, std::span<const u8> greeting,
                                       u32 nGreetingWaitMs);
    // The same over a socket that is already connected (through a proxy, say); it becomes ours.
    [[nodiscard]] virtual bool Attach(host::SocketHandle hSocket, IMessageTarget* pOwnerWindow,
                                      IMessageTarget* pOwnerThread, GreetingMode greetingMode,
                                      std::span<const u8> greeting, u32 nGreetingWaitMs,
                                      std::string_view host, u32 nPort, u32 nTimeoutSeconds);
    // Joins the worker, closes the socket and frees the connection records; waiting requests
    // return at once with noReply set.
    virtual void Close();

    // Filters, frames and sends the request; with context.nWantsReply waits at most nTimeoutMs
    // for the reply, which then lands in reply (its data block is the caller's). nNoReply is 1
    // when the reply did not come in time or the socket closed meanwhile. Flags of 0 take the
    // socket's own filter settings.
    [[nodiscard]] virtual bool SendRequest(const MessageContext& context, const RequestRecord& request,
                                           RequestRecord& reply, u32& nNoReply, u32 nTimeoutMs,
                                           u32 nCipherFlags, u32 nZipFlags, u32 nForceCrc,
                                           std::string_view host = {}, u32 nPort = 0);

    [[nodiscard]] host::SocketHandle GetSocket() const { return m_hSocket.load(); }
    [[nodiscard]] u32 GetSerial() const { return m_nSerial.load(); }
    u32 SetSerial(u32 nSerial) { return m_nSerial.exchange(nSerial); }
    [[nodiscard]] bool IsConnected() const;
    // The filter settings of later messages, in either direction; the socket keeps its own copy
    // of the key, so the caller's bytes may go at once. Safe while the worker runs.
    int SetCrypt(const u8* pKey, u32 nKeyBits, u32 nCipherFlags, u32 nZipFlags);

    // The frame loop over the record's receive buffer; false on a protocol error. Runs on the
    // worker thread; public so that a harness can feed it bytes.
    [[nodiscard]] bool ProcessReceiveBuffer(ConnectionRecord& record);
    // Makes the record of host:port (replacing one stored under the same key).
    [[nodiscard]] std::shared_ptr<ConnectionRecord> AddConnection(std::string_view host, u32 nPort);
    void SetOwner(IMessageTarget* pOwnerWindow, IMessageTarget* pOwnerThread);

    // Frames of one filtered message's chunk list.
    [[nodiscard]] virtual bool SendFragments(std::span<const u8> chunks, u32 nWantsReply, u32 nForceCrc,
                                             std::string_view host, u32 nPort);
    [[nodiscard]] virtual bool SendRaw(std::span<const u8> data, std::string_view host, u32 nPort);

    [[nodiscard]] u64 GetTotalReceived() const { return m_nTotalReceived.load(); }

protected:
    [[nodiscard]] virtual bool Start(host::SocketHandle hSocket, IMessageTarget* pOwnerWindow,
                                     IMessageTarget* pOwnerThread, GreetingMode greetingMode,
                                     std::span<const u8> greeting, u32 nGreetingWaitMs, std::string_view host,
                                     u32 nPort, u32 nTimeoutSeconds, bool bAlreadyConnected);
    [[nodiscard]] virtual bool ConnectSocket(std::string_view host, u32 nPort, u32 nTimeoutSeconds,
                                             bool bAlreadyConnected);
    [[nodiscard]] virtual bool WaitWorkerReady();
    virtual void WorkerLoop();
    [[nodiscard]] virtual bool CheckFrame(std::span<u8> frame);
    [[nodiscard]] virtual bool ReassembleFrame(std::span<u8> frame, ConnectionRecord& record);
    // Finish the message or reply that is complete in the decoder and hand its records on.
    virtual void PostMessageRecord(CFragmentDecoder& message);
    virtual void DeliverReply(CFragmentDecoder& reply, ConnectionRecord& record);
    virtual int OnError();
    virtual int OnClosed();
    [[nodiscard]] virtual bool OnRead();
    virtual int OnWrite();
    [[nodiscard]] virtual bool SendFrame(std::span<const u8> data, FrameHeader& header, u32 nForceCrc);
    [[nodiscard]] virtual std::size_t SendAll(std::span<const u8> buffer);
    [[nodiscard]] virtual int OnRawData(ConnectionRecord& record, std::span<const u8> data);
    [[nodiscard]] virtual bool OnFirstData(ConnectionRecord& record);
    [[nodiscard]] virtual bool WaitServerGreeting(u32 nTimeoutMs, std::string_view host, u32 nPort);
    void SetPendingReply(u32 nId, ConnectionRecord& record);
    void GetPendingReply(u32& nId, u32& nFragments, ConnectionRecord& record);
    // The frame (up to its data's end) into the decoder; a first fragment begins the message
    // with its context and takes the receiving side's current filter settings.
    void AppendFragment(CFragmentDecoder& decoder, const FrameHeader& header, std::span<u8> fragment);
    void MarkClosing();
    void FreeConnections();
    [[nodiscard]] std::shared_ptr<ConnectionRecord> FindConnection(std::string_view host, u32 nPort);
    [[nodiscard]] std::shared_ptr<ConnectionRecord> GetFirstConnection();
    // The record a request goes to: the only one, else host:port's, else the first. Called under
    // the send lock, which every change of the records takes too, so the entry stays while it is
    // held.
    [[nodiscard]] const std::shared_ptr<ConnectionRecord>* FindSendConnection(std::string_view host,
                                                                              u32 nPort) const;

private:
    // The filter settings with the socket's own copy of the key (null key: none given).
    struct CryptSettings
    {
        CryptKey key{};
        bool bHasKey = false;
        u32 nKeyBits = 0;
        u32 nCipherFlags = 0;
        u32 nZipFlags = 0;
        u32 nVersion = 0; // counts the changes from 1; 0 = never taken

        [[nodiscard]] const u8* GetKey() const { return bHasKey ? key.data() : nullptr; }
    };

    // Brings one side's copy of the settings up to date; the lock is taken only after a change.
    void RefreshCrypt(CryptSettings& copy) const;
    // The request's message bytes, filtered in place in the send buffer behind the room the
    // first frame's head takes; nStart ends at the filtered message.
    [[nodiscard]] bool EncodeRequest(const RequestRecord& request, u32 nCipherFlags, u32 nZipFlags,
                                     std::size_t& nStart);
    // The frames of the filtered message from nStart in the send buffer, cut where it lies into
    // the chunks of the largest fragment.
    [[nodiscard]] bool SendMessageFrames(ConnectionRecord& record, std::size_t nStart, u32 nWantsReply,
                                         u32 nForceCrc);
    // A new message id in a header of kind message, and the reply registered when one is wanted.
    [[nodiscard]] FrameHeader BeginMessage(ConnectionRecord& record, u32 nWantsReply);
    static void NextFragment(ConnectionRecord& record, FrameHeader& header, u32 nLastFragment);
    // Writes length, header and data length into the frame's first bytes, its CRC when asked
    // for, and sends it.
    [[nodiscard]] bool WriteFrame(std::span<u8> frame, FrameHeader& header, u32 nForceCrc);
    void PostLocalRecord(u32 nCode);
    void PostCommData(std::unique_ptr<MessageContext> pContext, std::unique_ptr<RequestRecord> pRecord);
    // False when the socket closes while the receiver is behind.
    [[nodiscard]] bool WaitForReceiver(ConnectionRecord& record);
    void DispatchSocketMessage(const host::QueuedMessage& message);

    std::atomic<host::SocketHandle> m_hSocket{host::INVALID_SOCKET_HANDLE};
    std::atomic<u32> m_nSerial{0};
    // SetCrypt may run on the owner's thread while the worker decodes with the settings.
    mutable std::mutex m_cryptLock;
    CryptSettings m_crypt;
    std::atomic<u32> m_nCryptVersion{0};
    u32 m_nAlwaysCrc = 0;
    u32 m_nMaxFragment = 0;
    GreetingMode m_greetingMode = GreetingMode::ClientSends;
    std::atomic<IMessageTarget*> m_pOwnerWindow{nullptr};
    std::atomic<IMessageTarget*> m_pOwnerThread{nullptr};
    CDeliveryCount::Holder m_pUndelivered = CDeliveryCount::Create();
    std::thread m_worker;
    host::SyncEvent m_stopEvent{host::EventReset::Manual};
    host::SyncEvent m_writableEvent{host::EventReset::Automatic};
    host::SyncEvent m_readyEvent{host::EventReset::Manual};
    host::SocketNotifier m_notifier;
    std::atomic<u64> m_nTotalReceived{0};
    u32 m_nReadNotifications = 0;
    // The records are read under this lock or the send lock and changed under both, the send
    // lock taken first.
    std::mutex m_mapLock;
    std::map<std::string, std::shared_ptr<ConnectionRecord>> m_connections;
    std::atomic<int> m_nBusy{0};
    // One message's frames go out together, never interleaved with another sender's. The lock
    // also guards the sending side's filter, its settings and the buffer that every message is
    // filtered and framed in; all three are kept from one message to the next.
    std::mutex m_sendLock;
    CryptSettings m_sendCrypt;
    CPacketFilter m_sendFilter{nullptr, 0, 0, 0};
    std::vector<u8> m_sendBuffer;
    // The receiving side's piece for bytes no record takes, filter and settings (worker
    // thread), kept from one message to the next.
    std::vector<u8> m_readPiece = std::vector<u8>(RECEIVE_CHUNK_SIZE);
    CryptSettings m_receiveCrypt;
    CPacketFilter m_receiveFilter{nullptr, 0, 0, 0};
};

// "%s:%d" of host and port.
[[nodiscard]] std::string MakeConnectionKey(std::string_view host, u32 nPort);

// The process-wide serial of a new start, from 1 upward.
[[nodiscard]] u32 NextConnectionSerial();

// An empty host (any case) is the any-address 0; otherwise the dotted form or the first
// address of the name (cut to 127 characters). Port into network order.
[[nodiscard]] bool ResolveAddress(std::string_view host, u32 nPort, u32& nAddress, u16& nNetPort);

// Turns a reassembled buffer (context prefix and chunk list) into the two records of a
// delivery: decompose, decode, read head, length and data. On failure both stay null.
[[nodiscard]] bool BuildDelivery(std::span<const u8> buffer, std::unique_ptr<MessageContext>& pContext,
                                 std::unique_ptr<RequestRecord>& pRecord, const u8* pKey, u32 nKeyBits,
                                 u32 nCipherFlags, u32 nZipFlags, u32 nMaxChunk);
// The same with a filter the caller has set up and keeps, and a buffer it keeps, in which the
// chunks are joined and then decoded where they lie.
[[nodiscard]] bool BuildDelivery(std::span<const u8> buffer, std::unique_ptr<MessageContext>& pContext,
                                 std::unique_ptr<RequestRecord>& pRecord, CPacketFilter& filter,
                                 std::vector<u8>& message, u32 nMaxChunk);

// The request's message (head, u32 length, data) filtered into buffer from nStart, which leaves
// FILTER_HEAD_ROOM before it (the bytes in front of that room are kept); nStart ends at the
// filtered message. The data is read where it lies.
[[nodiscard]] bool EncodeRequestMessage(CPacketFilter& filter, const RequestRecord& request,
                                        std::vector<u8>& buffer, std::size_t& nStart);

// The frame-length rule: 24, or 57 up to nMaxFragment + 56.
[[nodiscard]] bool IsFrameLengthAllowed(u32 nLength, u32 nMaxFragment);
