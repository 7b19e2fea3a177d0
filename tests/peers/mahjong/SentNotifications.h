#pragma once

#include "platform/frame/GameNotifyHandler.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/WaitUntil.h"

#include <cstddef>
#include <span>

// Every notification the table has sent since nDelivered goes through the client's handler
// chain, as the frame window hands them on; false when one did not arrive in time.
[[nodiscard]] inline bool DeliverSentNotifications(const TestMahjongTable& table, MessageQueueTarget& owner,
                                                   CGameNotifyHandler& handler, std::size_t& nDelivered)
{
    while (nDelivered < table.GetSentCount())
    {
        MessageQueueTarget::Delivery delivery;
        if (!owner.WaitDelivery(delivery, CONDITION_WAIT_MS))
            return false;
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        (void)handler.OnNotify(delivery.pRecord->head.nCode, data);
        handler.AfterNotify(delivery.pRecord->head.nCode, data);
        ++nDelivered;
    }
    return true;
}
