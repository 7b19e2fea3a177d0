#pragma once

#include "host/Messages.h"
#include "host/Types.h"

#include <cstdint>
#include <memory>
#include <string>

// The job of the thread that opens an address in the desktop's browser: the window it tells
// when it is done (WM_URL_OPENED, lParam this block, which the window frees) and the address.
struct UrlOpenBlock
{
    host::MessageHandle hWindow = 0;
    std::string url;
};

// Starts the thread and lets it go; false when no thread could be made (the block is gone then).
bool StartUrlOpener(std::unique_ptr<UrlOpenBlock> pBlock);

// The receiver's side of WM_URL_OPENED.
[[nodiscard]] std::unique_ptr<UrlOpenBlock> TakeUrlOpenBlock(std::intptr_t lParam);
