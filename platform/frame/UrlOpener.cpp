/*
 * Opens a web address on a thread of its own and posts the block back to the window that asked.
 * The block has one owner at a time: the caller, the thread, then the posted message, whose
 * receiver takes it over with TakeUrlOpenBlock.
 */
#include "platform/frame/UrlOpener.h"

#include "host/Browser.h"
#include "host/MessageIds.h"
#include "platform/comm/CommLog.h"

#include <system_error>
#include <thread>
#include <utility>

namespace
{

void ReleaseBlock(const host::Message& message)
{
    (void)TakeUrlOpenBlock(message.lParam);
}

// Only the host opener opens addresses: web addresses only, handed to the desktop's opener as
// its one argument, never through a shell.
void OpenUrlThread(std::unique_ptr<UrlOpenBlock> pBlock)
{
    if (!host::OpenUrlInBrowser(pBlock->url))
        CommLog("address not opened: %s", host::UrlWithoutQuery(pBlock->url).c_str());
    // The window handle is copied first, because pBlock is null after the release.
    const host::MessageHandle hWindow = pBlock->hWindow;
    UrlOpenBlock* pPosted = pBlock.release();
    if (!host::PostMessage(hWindow, host::WM_URL_OPENED, 0, reinterpret_cast<std::intptr_t>(pPosted),
                           ReleaseBlock))
        delete pPosted;
}

} // namespace

bool StartUrlOpener(std::unique_ptr<UrlOpenBlock> pBlock)
{
    try
    {
        std::thread(OpenUrlThread, std::move(pBlock)).detach();
    }
    catch (const std::system_error& error)
    {
        CommLog("address opener not started: %s", error.what());
        return false;
    }
    return true;
}

std::unique_ptr<UrlOpenBlock> TakeUrlOpenBlock(std::intptr_t lParam)
{
    // Call it once per message: a second owner would free the same block again.
    return std::unique_ptr<UrlOpenBlock>(reinterpret_cast<UrlOpenBlock*>(lParam));
}
