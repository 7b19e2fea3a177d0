/*
 * Checks three helpers of the hall exchange: the block cipher for copied data, the joining of a
 * query to an address, and the registry that pairs sign requests with their answers. The cipher
 * tests share one key and compare a round trip, then the raw cipher's own output. The registry
 * test runs a second thread, because a wait blocks until the answer for its id arrives or its time
 * runs out.
 */
#include "platform/frame/HallRecords.h"

#include "platform/comm/AesHelper.h"
#include "platform/frame/QueryUrl.h"
#include "platform/frame/WebSignRegistry.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

const CryptKey KEY = GetDefaultCryptKey(CryptKeyKind::Hall);

TEST(HallRecordsTest, PayloadsTakeWholeBlocksWithoutAnExtraOne)
{
    for (const std::size_t nSize :
         {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
          sizeof(HallExitReport), sizeof(HallRequestRecord), HALL_TABLE_HEAD_SIZE + 320 * 3 + HALL_LIST_SIZE})
    {
        std::vector<u8> plain(nSize);
        for (std::size_t i = 0; i < nSize; ++i)
            plain[i] = static_cast<u8>(i * 31 + 7);
        std::vector<u8> enciphered;
        ASSERT_TRUE(EncipherCopyData(plain, enciphered, KEY));
        // Sizes round up to whole blocks of 16, and a full block gets no further one: 17 gives 32
        // / 16 * 16 = 32, 16 gives 31 / 16 * 16 = 16, and empty input stays empty.
        ASSERT_EQ(enciphered.size(), (nSize + 15) / 16 * 16) << nSize;
        std::vector<u8> back;
        ASSERT_TRUE(DecipherCopyData(enciphered, back, KEY));
        ASSERT_EQ(back.size(), enciphered.size());
        // The padding of the last block deciphers to zeros.
        std::vector<u8> padded = plain;
        // The deciphered data keeps the padded length, since the true length is not stored in it;
        // resize appends the zeros the comparison expects.
        padded.resize(back.size());
        EXPECT_EQ(back, padded) << nSize;
    }
}

TEST(HallRecordsTest, TheBlocksAreThoseOfTheCipherUnderTheHallKey)
{
    std::vector<u8> plain(32, 0x5A);
    std::vector<u8> enciphered;
    ASSERT_TRUE(EncipherCopyData(plain, enciphered, KEY));
    // The buffer has room for one block beyond the 32 bytes of input; only the first 32 are
    // compared.
    std::vector<u8> direct(48);
    u32 nLength = 0;
    ASSERT_EQ(CAesHelper().Process(KEY.data(), 128, plain.data(), 32, direct.data(), nLength,
                                   FILTER_AES | FILTER_ENCODE),
              1);
    direct.resize(32);
    EXPECT_EQ(enciphered, direct);
    EXPECT_NE(enciphered, plain);
    // Another key does not give the plain text back.
    std::vector<u8> wrong;
    ASSERT_TRUE(DecipherCopyData(enciphered, wrong, GetDefaultCryptKey(CryptKeyKind::Server)));
    EXPECT_NE(wrong, plain);
}

TEST(HallRecordsTest, AQueryJoinsWithTheRightSeparator)
{
    EXPECT_EQ(BuildQueryUrl("http://a/b", "uid=1"), "http://a/b?uid=1");
    EXPECT_EQ(BuildQueryUrl("http://a/b?x=2", "uid=1"), "http://a/b?x=2&uid=1");
    EXPECT_EQ(BuildQueryUrl("http://a/b", ""), "http://a/b");
    // An empty address holds no '?', so the separator is still put in front.
    EXPECT_EQ(BuildQueryUrl("", "q"), "?q");
}

TEST(WebSignRegistryTest, AnAnswerReleasesTheWaitAndOnlyTheRightIdGivesTheSign)
{
    CWebSignRegistry registry;
    const u32 nFirst = registry.Add(501);
    // The same user may have several requests open, so the id, not the user, tells them apart.
    const u32 nSecond = registry.Add(501);
    EXPECT_NE(nFirst, 0u);
    EXPECT_NE(nFirst, nSecond);
    std::thread answerer(
        [&]
        {
            EXPECT_TRUE(registry.Answer(nFirst, 501, std::string(300, 's')));
            // Answer returns true because the id exists, yet 502 is not the user who asked, so the
            // wait below ends with an empty sign.
            EXPECT_TRUE(registry.Answer(nSecond, 502, "wrong"));
            EXPECT_FALSE(registry.Answer(nSecond + 100, 501, "nobody's"));
        });
    // The 300 characters come back cut to 255. The result is the same whether the answer comes
    // before or during the wait.
    EXPECT_EQ(registry.Wait(nFirst, 5000), std::string(255, 's'));
    EXPECT_EQ(registry.Wait(nSecond, 5000), "");
    answerer.join();
    // An answer after the wait gave up still finds its request.
    const u32 nLate = registry.Add(501);
    EXPECT_EQ(registry.Wait(nLate, 20), "");
    EXPECT_TRUE(registry.Answer(nLate, 501, "late"));
    // Neither an answer nor a finished wait removes a request; Clear does, and after it the old id
    // is unknown.
    EXPECT_EQ(registry.GetCount(), 3u);
    registry.Clear();
    EXPECT_EQ(registry.GetCount(), 0u);
    EXPECT_FALSE(registry.Answer(nLate, 501, "late"));
    EXPECT_EQ(registry.Wait(nLate, 0), "");
}

} // namespace
