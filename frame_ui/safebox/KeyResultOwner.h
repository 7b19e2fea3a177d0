#pragma once

#include "host/Types.h"

// Whoever owns the key-result dialog (the input bar, found by its name): opens it for a
// challenge and hands out the answer typed at its last OK.
class IKeyResultOwner
{
public:
    // Key-result modes: the answer goes to the take dialog, or back to the owner.
    static constexpr i32 MODE_TAKE_DIALOG = 0;
    static constexpr i32 MODE_OWNER = 1;

    virtual ~IKeyResultOwner() = default;
    virtual void OpenKeyResult(i32 nShow, i32 nChallenge, i32 nMode) = 0;
    // The answer typed at the dialog's last OK, until the next OK; 0 without the dialog.
    [[nodiscard]] virtual i32 GetPendingAmount() = 0;
};
