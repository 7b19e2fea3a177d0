/*
 * Holds two CRC-32 implementations, the table-driven CCrc32 and the free function ComputeCrc32, to
 * zlib's results and to known constants. The last test runs the overload of Compute that works in
 * the background and reports through IMessageTarget. There RecordingTarget stores what the worker
 * posts under a mutex, and the test thread sleeps on its condition variable until the wanted
 * message is in the list.
 */
#include "platform/comm/Crc32.h"

#include "platform/comm/CommMessages.h"
#include "platform/comm/MessageTarget.h"
#include "tests/support/WaitUntil.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace
{

TEST(Crc32Test, TableIsTheReflectedIeeeTable)
{
    const CCrc32 crc;
    const z_crc_t* pZlib = get_crc_table();
    for (u32 i = 0; i < 256; ++i)
        ASSERT_EQ(crc.GetTable()[i], pZlib[i]) << i;
    // One entry is also pinned as a literal, so the test does not rest on zlib's table alone.
    EXPECT_EQ(crc.GetTable()[1], 0x77073096u);
}

TEST(Crc32Test, ComputeAndUpdateGiveTheCheckValue)
{
    const CCrc32 crc;
    const u8 check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc.Compute(check, 9), 0xCBF43926u);
    // Update works on the raw register: the caller passes the starting value 0xFFFFFFFF and
    // inverts the result. Compute does both steps itself, so the two calls must agree.
    EXPECT_EQ(crc.Update(check, 9, 0xFFFFFFFF) ^ 0xFFFFFFFF, 0xCBF43926u);
    EXPECT_EQ(crc.Compute(nullptr, 9), 0u);
    EXPECT_EQ(crc.Compute(check, 0), 0u);
}

// The frames' CRC (the short fold below 256 bytes, ISA-L's reflected gzip CRC from there) against
// zlib's crc32 on every length a frame's tail and blocks can leave, at every alignment within a
// 64-byte load, and on lengths around and past ISA-L's 256-byte folds up to a megabyte.
TEST(Crc32Test, ComputeMatchesZlibAtEveryLengthAndAlignment)
{
    std::mt19937 random(23);
    // The 64 spare bytes keep the shifted reads inside the buffer: the furthest one starts at
    // offset 1 and runs for 2^20 + 7 bytes.
    std::vector<u8> data((1u << 20) + 64);
    for (u8& byte : data)
        byte = static_cast<u8>(random());
    for (std::size_t nOffset = 0; nOffset < 64; ++nOffset)
        for (std::size_t nBytes = 0; nBytes <= 600; ++nBytes)
            ASSERT_EQ(ComputeCrc32(data.data() + nOffset, nBytes),
                      crc32(0, data.data() + nOffset, static_cast<uInt>(nBytes)))
                << nOffset << " " << nBytes;
    // 767 and 768 lie on either side of three whole 256-byte folds.
    for (const std::size_t nBytes : {767u, 768u, 1000u, 4056u, 4096u, 65536u + 51, 69999u, (1u << 20) + 7})
        EXPECT_EQ(ComputeCrc32(data.data() + 1, nBytes), crc32(0, data.data() + 1, static_cast<uInt>(nBytes)))
            << nBytes;
    const std::vector<u8> ones(4096, 0xFF);
    EXPECT_EQ(ComputeCrc32(ones.data(), ones.size()), crc32(0, ones.data(), static_cast<uInt>(ones.size())));
}

// The short fold reads 64-byte chunks ending at the message's end, its first masked to the
// message: bytes that begin right behind a page no one may read are checksummed all the same.
TEST(Crc32Test, ShortMessagesRightBehindAnUnreadablePage)
{
    const auto nPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* pMap = mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pMap, MAP_FAILED);
    // The first page loses all access, so pData is the lowest readable address and a load that
    // starts even one byte before it faults instead of passing unnoticed.
    ASSERT_EQ(mprotect(pMap, nPage, PROT_NONE), 0);
    u8* pData = static_cast<u8*>(pMap) + nPage;
    for (std::size_t i = 0; i < 300; ++i)
        pData[i] = static_cast<u8>(i * 31 + 7);
    // Going up to 300 also takes in the first lengths past the short fold, which ends below 256.
    for (std::size_t nBytes = 0; nBytes <= 300; ++nBytes)
        EXPECT_EQ(ComputeCrc32(pData, nBytes), crc32(0, pData, static_cast<uInt>(nBytes))) << nBytes;
    munmap(pMap, 2 * nPage);
}

TEST(Crc32Test, ReflectReversesTheLowBits)
{
    EXPECT_EQ(CCrc32::Reflect(0x1, 8), 0x80u);
    EXPECT_EQ(CCrc32::Reflect(0x04C11DB7, 32), 0xEDB88320u);
    // The low four bits of 0xF0 are zero and the bits above the given width are dropped, hence 0.
    EXPECT_EQ(CCrc32::Reflect(0xF0, 4), 0x0u);
}

class RecordingTarget final : public IMessageTarget
{
public:
    bool PostMessage(u32 nMessage, uintptr_t wParam, uintptr_t lParam, host::MessageRelease) override
    {
        const std::lock_guard lock(m_lock);
        m_messages.push_back({nMessage, wParam, lParam});
        m_changed.notify_all();
        return true;
    }

    bool WaitFor(u32 nMessage)
    {
        // The predicate searches everything recorded so far, so a message posted before the wait
        // began is found too. False means the time ran out.
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(CONDITION_WAIT_MS),
                                  [&]
                                  {
                                      for (const auto& message : m_messages)
                                          if (message.nMessage == nMessage)
                                              return true;
                                      return false;
                                  });
    }

    struct Message
    {
        u32 nMessage;
        uintptr_t wParam;
        uintptr_t lParam;
    };
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Message> m_messages;
};

TEST(Crc32Test, WorkerReportsProgressAndTheResultToTheParent)
{
    std::vector<u8> data(250000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<u8>(i * 31);
    const CCrc32 crc;
    RecordingTarget window;
    RecordingTarget parent;
    const u32 nHandle = crc.Compute(data.data(), static_cast<u32>(data.size()), &window, &parent);
    ASSERT_NE(nHandle, 0u);
    data.assign(data.size(), 0); // the job works on its own copy
    ASSERT_TRUE(parent.WaitFor(WM_CRC_DONE));
    std::vector<u8> original(250000);
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<u8>(i * 31);
    const std::lock_guard lock(parent.m_lock);
    EXPECT_EQ(parent.m_messages[0].wParam, nHandle);
    EXPECT_EQ(parent.m_messages[0].lParam, ComputeCrc32(original.data(), original.size()));
    const std::lock_guard windowLock(window.m_lock);
    // Nothing waits for the window, so the count holds because its messages are posted before the
    // parent's WM_CRC_DONE. 250000 bytes make three pieces: 102400, 102400 and 45200.
    ASSERT_EQ(window.m_messages.size(), 5u); // progress 0, range, then one per 102400-byte piece
    EXPECT_EQ(window.m_messages[1].nMessage, WM_CRC_RANGE);
    EXPECT_EQ(window.m_messages[1].lParam, 100u);
    // Index 3 belongs to the second piece and reports what was finished before it: 10240000 /
    // 250000 = 40 in whole percent.
    EXPECT_EQ(window.m_messages[3].wParam, 102400u * 100 / 250000);
}

} // namespace
