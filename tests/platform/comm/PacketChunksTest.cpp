/*
 * Checks the cutting of a byte buffer into chunks, each a four-byte length followed by that many
 * bytes, and the joining of them again. ComposePacket feeds DecomposePacket in the round trip,
 * while the failure test builds its chunks by hand and then looks for the reason in the log. Both
 * functions return the number of chunks, and 0 from DecomposePacket marks a failure.
 */
#include "platform/comm/PacketChunks.h"

#include "host/Files.h"
#include "host/Paths.h"
#include "platform/comm/CommLog.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>

namespace
{

TEST(PacketChunksTest, ComposeCutsAtTheChunkSize)
{
    const std::pair<std::size_t, std::vector<u32>> cases[] = {
        {0, {}}, {1, {1}}, {4000, {4000}}, {4001, {4000, 1}}, {9000, {4000, 4000, 1000}}};
    for (const auto& [nBytes, lengths] : cases)
    {
        std::vector<u8> source(nBytes, 0x5A);
        // The old content must be replaced, not appended to: an empty source has to leave this
        // empty. For 9000 bytes the walk below ends at 3 * 4 + 9000 = 9012.
        std::vector<u8> out = {1, 2, 3};
        EXPECT_EQ(ComposePacket(source, out, 4000), lengths.size()) << nBytes;
        EXPECT_TRUE(source.empty());
        std::size_t nOffset = 0;
        for (const u32 nLength : lengths)
        {
            ASSERT_GE(out.size(), nOffset + 4);
            EXPECT_EQ(GetWordAt(out, nOffset), nLength);
            nOffset += 4 + nLength;
        }
        EXPECT_EQ(out.size(), nOffset);
    }
}

TEST(PacketChunksTest, DecomposeJoinsWhatComposeCut)
{
    std::vector<u8> source(9000);
    // The three chunks start at different values, 0, 160 and 64, so a swapped chunk changes the
    // result.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<u8>(i);
    const std::vector<u8> original = source;
    std::vector<u8> chunks;
    ASSERT_EQ(ComposePacket(source, chunks, 4000), 3u);
    std::vector<u8> joined;
    EXPECT_EQ(DecomposePacket(chunks, joined, 4000), 3u);
    EXPECT_EQ(joined, original);
}

class DecomposeFailureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host::SetProgramFolder(m_folder.GetPath());
        InitCommLog("T", 0x80000);
    }
    void TearDown() override { FreeCommLog(); }

    std::string ReadLog()
    {
        std::string text;
        for (const std::string& name : host::ListFolder(m_folder.GetPath()))
        {
            std::vector<u8> bytes;
            if (host::ReadWholeFile(m_folder.GetPath() + "/" + name, bytes))
                text.append(bytes.begin(), bytes.end());
        }
        return text;
    }

    ScratchFolder m_folder;
};

TEST_F(DecomposeFailureTest, BrokenChunkingFailsAndIsLogged)
{
    struct Case
    {
        std::vector<u8> source;
        const char* pszLogged;
    };
    auto chunk = [](u32 nLength, std::size_t nBytes)
    {
        std::vector<u8> bytes(4 + nBytes, 0x11);
        SetWordAt(bytes, 0, nLength);
        return bytes;
    };
    // 4001 breaks the size limit though all its bytes are present. 0xFFFFFFFF is judged as the
    // signed -1, so it gets the other message, as does a length of 100 with 50 bytes behind it.
    const Case cases[] = {
        {chunk(4001, 4001), "packet length error! len = 4001"},
        {chunk(0xFFFFFFFF, 10), "packet decompose error! len = -1"},
        {chunk(100, 50), "packet decompose error! len = 100"},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> source = c.source;
        std::vector<u8> out;
        EXPECT_EQ(DecomposePacket(source, out, 4000), 0u) << c.pszLogged;
        EXPECT_TRUE(out.empty());
        EXPECT_NE(ReadLog().find(c.pszLogged), std::string::npos) << c.pszLogged;
    }
}

} // namespace
