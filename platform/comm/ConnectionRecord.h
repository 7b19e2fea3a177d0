#pragma once

#include "host/SyncEvent.h"
#include "host/Types.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/FragmentDecoder.h"
#include "platform/comm/ReceiveBuffer.h"

#include <atomic>
#include <mutex>
#include <vector>

// The state a socket keeps per peer: framing counters, reassembly and the stored reply.
struct ConnectionRecord
{
    // Above 0 once the socket began to close; new requests are then refused.
    std::atomic<int> nClosing{0};
    // Set when the awaited reply (or, in greeting mode, the server's greeting) arrived.
    host::SyncEvent replyEvent{host::EventReset::Manual};

    // Raw stream bytes not yet framed (worker thread only).
    CReceiveBuffer receiveBuffer;
    // Bytes of a refused frame still to come, skipped as they arrive (worker thread only).
    u64 nRefusedBytesLeft = 0;

    // Message reassembly (worker thread only).
    CFragmentDecoder messageDecoder;
    u32 nMessageId = 0; // 0 = none
    u32 nLastFragment = 0;

    // The reply state, shared with the sender that registers the awaited id. One lock guards
    // reassembly, the registered id and the stored reply, so that a reply of an older request
    // can never be stored once a newer one has registered.
    std::mutex replyLock;
    CFragmentDecoder replyDecoder;
    u32 nAwaitedReply = 0; // 0 = none awaited (or the last one complete)
    u32 nReplyFragments = 0;
    u32 nRegisteredReply = 0; // the newest request's id; a reply of any other is stale
    RequestRecord storedReply;
    bool bHasStoredReply = false;
    // A complete reply on its way to delivery (worker thread only). It trades places with the
    // reassembling decoder, so that both keep their room for the next reply.
    CFragmentDecoder replyDelivery;

    // Counted only by a sender that holds the socket's send lock.
    std::atomic<u32> nMessageCounter{0};
    std::atomic<u32> nSequenceCounter{0};
};
