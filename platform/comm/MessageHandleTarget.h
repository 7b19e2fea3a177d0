#pragma once

#include "host/Messages.h"
#include "platform/comm/MessageTarget.h"

#include <cstdint>

// A receiver reached through a window or thread handle of host/. The message keeps its
// release in the handle's queue, so one dropped there (its receiver destroyed, its thread
// ended) frees its blocks.
class CMessageHandleTarget final : public IMessageTarget
{
public:
    explicit CMessageHandleTarget(host::MessageHandle handle) : m_handle(handle) {}

    [[nodiscard]] bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam,
                                   host::MessageRelease release) override
    {
        return host::PostMessage(m_handle, nMessage, wParam, static_cast<std::intptr_t>(lParam), release);
    }

    [[nodiscard]] host::MessageHandle GetHandle() const { return m_handle; }

private:
    host::MessageHandle m_handle = 0;
};
