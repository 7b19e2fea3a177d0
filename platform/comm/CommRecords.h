#pragma once

#include "host/Messages.h"
#include "host/Types.h"
#include "platform/comm/DeliveryCount.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// What travels with every delivered message: six words in this order.
struct MessageContext
{
    u32 nSocket = 0;
    u32 nMessageId = 0; // 0 for local events
    u32 nWantsReply = 0;
    u32 nSerial = 0; // the connection serial when the message was received
    u32 nReserved1 = 0;
    u32 nReserved2 = 0;
};
static_assert(sizeof(MessageContext) == 24 && std::is_trivially_copyable_v<MessageContext>);

// The 24-byte head of a request, reply or notification; word 1 is its code.
struct RequestHead
{
    u32 nReserved0 = 0;
    u32 nCode = 0;
    u32 nReserved2 = 0;
    u32 nReserved3 = 0;
    u32 nReserved4 = 0;
    u32 nReserved5 = 0;
};
static_assert(sizeof(RequestHead) == 24 && std::is_trivially_copyable_v<RequestHead>);

// A request, a reply or a notification with its data block, which the record owns. A record a
// socket delivered counts against its bound until it goes.
struct RequestRecord
{
    RequestHead head;
    u32 nLength = 0;
    std::unique_ptr<u8[]> pData;
    CDeliveryTicket ticket;
};

// Gives target a copy of source with its own data block.
void CopyRecord(RequestRecord& target, const RequestRecord& source);
void FreeRecordData(RequestRecord& record);

// The receiver's side of WM_COMM_DATA: takes ownership of the two records of the message.
[[nodiscard]] inline std::pair<std::unique_ptr<MessageContext>, std::unique_ptr<RequestRecord>>
TakeCommData(uintptr_t wParam, uintptr_t lParam)
{
    return {std::unique_ptr<MessageContext>(reinterpret_cast<MessageContext*>(wParam)),
            std::unique_ptr<RequestRecord>(reinterpret_cast<RequestRecord*>(lParam))};
}

// The release of a WM_COMM_DATA that was dropped before a receiver took it.
void ReleaseCommData(const host::Message& message);
