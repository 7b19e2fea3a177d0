/*
 * Tells the user about the C runtime's last error in a message box and passes attention requests
 * to the host window layer.
 */
#include "engine/core/UserNotice.h"

#include "host/MessageBox.h"
#include "host/WindowAttention.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine
{

void ShowLastError(const char* pOperation)
{
    // Read first, because later library calls may overwrite errno.
    const int nError = errno;
    char text[1024] = {};
    std::snprintf(text, sizeof text, "%s 由于以下错误而失败: %s", pOperation, std::strerror(nError));
    host::ShowMessageBox(text, "错误", host::MessageBoxIcon::Error);
}

void FlashMainWindow()
{
    host::RequestWindowAttention();
}

} // namespace engine
