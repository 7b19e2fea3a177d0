#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <cstdint>

// A receiver of posted messages: the owner window or thread of a socket, the window that a
// CRC job reports to. A post that returns false was not taken, and whatever its parameters
// point at stays the sender's to free. A post that is taken carries release, with which the
// receiver frees the blocks of a message it drops unhandled (null when they point at nothing).
class IMessageTarget
{
public:
    virtual ~IMessageTarget() = default;
    [[nodiscard]] virtual bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam,
                                           host::MessageRelease release) = 0;
};
