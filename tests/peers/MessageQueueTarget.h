#pragma once

#include "host/Types.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/MessageTarget.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

// An owner of a socket for tests: keeps what is posted to it, frees the records of every
// WM_COMM_DATA it took, and can refuse posts as a receiver that has gone away does.
class MessageQueueTarget final : public IMessageTarget
{
public:
    struct Delivery
    {
        std::unique_ptr<MessageContext> pContext;
        std::unique_ptr<RequestRecord> pRecord;
    };

    ~MessageQueueTarget() override = default;

    [[nodiscard]] bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam,
                                   host::MessageRelease release) override;

    void SetRefusing(bool bRefusing);

    // The next WM_COMM_DATA within nTimeoutMs; false when none came.
    [[nodiscard]] bool WaitDelivery(Delivery& out, u32 nTimeoutMs);
    [[nodiscard]] std::size_t GetPendingCount();
    [[nodiscard]] u32 GetOtherMessageCount();
    // Posts refused while refusing.
    [[nodiscard]] u32 GetRefusedCount();

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Delivery> m_deliveries;
    u32 m_nOtherMessages = 0;
    u32 m_nRefused = 0;
    bool m_bRefusing = false;
};
