#pragma once

#include "engine/objects/QuarvelWnd.h"
#include "host/Types.h"

#include <cstdint>

// The engine window of the stage tests: it keeps the close requests it gets instead of closing,
// so a stage command that asks the window to close leaves it open for the test.
class StageWindow : public engine::CQuarvelWnd
{
public:
    using CQuarvelWnd::CQuarvelWnd;
    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam) override;

    int nCloseRequests = 0;
};
