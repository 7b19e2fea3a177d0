/*
 * Runs a real CGameCommThread and checks how it relays server messages, drives its wait dialog and
 * shuts down. The test thread posts heap records and texts to it; the thread either passes server
 * messages on to an announced window or frees them. That window belongs to the test thread, so its
 * messages arrive only while the test pumps, whereas the dialog state is simply polled. Ownership
 * of each posted block moves with the message once the post succeeds.
 */
#include "platform/frame/GameCommThread.h"

#include "host/Clock.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommRecords.h"
#include "platform/frame/WaitDialog.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Posts a server message with the code to the thread; false when the thread refused it (the
// records are then freed here).
bool PostCommData(IMessageTarget& thread, u32 nCode)
{
    // Both blocks stay owned here until the post has succeeded, so the early return frees them. On
    // success the receiver may already have freed them before release() runs; that is harmless
    // because release() only forgets the pointers and never touches the blocks.
    auto pContext = std::make_unique<MessageContext>();
    auto pRecord = std::make_unique<RequestRecord>();
    pRecord->head.nCode = nCode;
    pRecord->nLength = 4;
    pRecord->pData = std::make_unique<u8[]>(4);
    if (!thread.PostMessage(WM_COMM_DATA, reinterpret_cast<uintptr_t>(pContext.get()),
                            reinterpret_cast<uintptr_t>(pRecord.get()), ReleaseCommData))
        return false;
    (void)pContext.release();
    (void)pRecord.release();
    return true;
}

bool PostWaitText(IMessageTarget& thread, const char* pszText, u32 nSeconds)
{
    // The array comes zero-filled and is two longer than the text, so the copy is followed by two
    // zero bytes.
    auto pCopy = std::make_unique<char[]>(std::strlen(pszText) + 2);
    std::strcpy(pCopy.get(), pszText);
    // The cleanup function passed along uses delete[] to match the array allocation above.
    if (!thread.PostMessage(WM_COMMTHREAD_WAIT_TEXT, reinterpret_cast<uintptr_t>(pCopy.get()), nSeconds,
                            [](const host::Message& message)
                            { delete[] reinterpret_cast<char*>(message.wParam); }))
        return false;
    (void)pCopy.release();
    return true;
}

// A window of the test thread that keeps the codes of the server messages relayed to it.
class RelayTarget
{
public:
    RelayTarget()
    {
        // The callback captures this, which is why the class cannot be copied. It runs while the
        // test thread pumps, so codes needs no lock.
        m_hWindow = host::CreateMessageHandle(
            [this](u32 message, std::uintptr_t wParam, std::intptr_t lParam)
            {
                if (message == WM_COMM_DATA)
                {
                    const auto [pContext, pRecord] = TakeCommData(wParam, static_cast<uintptr_t>(lParam));
                    codes.push_back(pRecord->head.nCode);
                }
                return std::intptr_t{0};
            });
    }
    ~RelayTarget() { Destroy(); }
    RelayTarget(const RelayTarget&) = delete;
    RelayTarget& operator=(const RelayTarget&) = delete;

    void Destroy()
    {
        // The handle is cleared afterwards because the destructor calls this again after an
        // explicit Destroy, and must then not pass the old handle.
        host::DestroyMessageHandle(m_hWindow);
        m_hWindow = 0;
    }
    [[nodiscard]] host::MessageHandle GetHandle() const { return m_hWindow; }

    std::vector<u32> codes;

private:
    host::MessageHandle m_hWindow = 0;
};

class GameCommThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window system has to be up before the thread starts, and the dialog must exist by
        // the time Start returns.
        ASSERT_TRUE(host::StartWindowSystem());
        ASSERT_TRUE(thread.Start());
        ASSERT_NE(thread.GetWaitDialog(), nullptr);
    }

    [[nodiscard]] const CWaitDialog& Dialog() const { return *thread.GetWaitDialog(); }

    CGameCommThread thread{""};
};

TEST_F(GameCommThreadTest, ServerMessagesReachTheAnnouncedWindowInArrivalOrderAndOthersAreFreed)
{
    // Before any window is announced the thread frees what comes; the sanitizers' leak check
    // sees any block it would keep.
    for (u32 nCode = 1; nCode <= 3; ++nCode)
        ASSERT_TRUE(PostCommData(thread, nCode));

    RelayTarget target;
    // The announcement goes through the same queue as the messages, so those posted after it find
    // the window set. It owns no memory and needs no cleanup function.
    ASSERT_TRUE(thread.PostMessage(WM_COMMTHREAD_SET_TARGET, target.GetHandle(), 0, nullptr));
    std::vector<u32> expected;
    for (u32 nCode = 100; nCode < 150; ++nCode)
    {
        ASSERT_TRUE(PostCommData(thread, nCode));
        expected.push_back(nCode);
    }
    EXPECT_TRUE(PumpUntil([&] { return target.codes.size() >= expected.size(); }));
    EXPECT_EQ(target.codes, expected);

    // The window goes: what the thread relays after that finds no one and is freed.
    target.Destroy();
    for (u32 nCode = 200; nCode < 210; ++nCode)
        ASSERT_TRUE(PostCommData(thread, nCode));
    // This text is a marker. It is queued behind the ten messages, so once the dialog shows, the
    // thread has dealt with all of them.
    EXPECT_TRUE(PostWaitText(thread, "同步", 0));
    EXPECT_TRUE(WaitUntil([&] { return Dialog().IsShown(); }));
    EXPECT_TRUE(target.codes == expected);
}

TEST_F(GameCommThreadTest, WaitTextsShowHideAndTimeOut)
{
    ASSERT_TRUE(PostWaitText(thread, "正在连接游戏服务器......", 0));
    EXPECT_TRUE(WaitUntil([&] { return Dialog().IsShown(); }));
    EXPECT_EQ(Dialog().GetText(), "正在连接游戏服务器......");

    // A null text hides the dialog.
    ASSERT_TRUE(thread.PostMessage(WM_COMMTHREAD_WAIT_TEXT, 0, 0, nullptr));
    EXPECT_TRUE(WaitUntil([&] { return !Dialog().IsShown(); }));

    // Taken before the post, so the measured span covers the whole second of display. The unsigned
    // difference stays right if the tick count wraps.
    const u32 nStart = host::GetTickCount32();
    ASSERT_TRUE(PostWaitText(thread, "一秒后消失", 1));
    EXPECT_TRUE(WaitUntil([&] { return Dialog().IsShown(); }));
    EXPECT_TRUE(WaitUntil([&] { return !Dialog().IsShown(); }));
    EXPECT_GE(host::GetTickCount32() - nStart, 1000u);
    // Hiding leaves the last text in place.
    EXPECT_EQ(Dialog().GetText(), "一秒后消失");
}

TEST_F(GameCommThreadTest, AQuitEndsTheThreadWithinASecondAndLaterPostsAreRefused)
{
    // Messages still queued when it ends are freed with its queue.
    for (u32 nCode = 1; nCode <= 20; ++nCode)
        ASSERT_TRUE(PostCommData(thread, nCode));
    ASSERT_TRUE(PostWaitText(thread, "再见", 0));
    const u32 nStart = host::GetTickCount32();
    EXPECT_TRUE(thread.Stop(1000));
    EXPECT_LT(host::GetTickCount32() - nStart, 1000u);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(PostCommData(thread, 99));
    // Stopping a thread that has already ended succeeds too.
    EXPECT_TRUE(thread.Stop(1000));

    // It starts again, with a fresh wait window.
    ASSERT_TRUE(thread.Start());
    ASSERT_TRUE(PostWaitText(thread, "又来了", 0));
    // Asks for the dialog anew on each try instead of keeping a pointer from before the restart.
    EXPECT_TRUE(WaitUntil([&] { return thread.GetWaitDialog()->GetText() == "又来了"; }));
}

} // namespace
