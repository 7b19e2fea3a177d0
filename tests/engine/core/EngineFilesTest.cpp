/*
 * Runs the engine's path and file helpers against real files in a program folder that the fixture
 * puts in place for each test. Full names built from the exe folder and bare relative names such
 * as "sub" lead to the same place, so a test can create something through the engine and check it
 * through the host layer. Failures are checked by their side effects too: a line in the daily log,
 * or the text of a message box.
 */
#include "engine/core/EngineFiles.h"

#include "engine/core/EngineLog.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Paths.h"
#include "tests/support/ProgramFolderScope.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{

class EngineFilesTest : public ::testing::Test
{
protected:
    ProgramFolderScope m_folder;
};

TEST_F(EngineFilesTest, ExeDirEndsWithABackslash)
{
    const std::string dir = engine::GetExeDir();
    EXPECT_TRUE(dir.ends_with('\\'));
    EXPECT_EQ(host::ToHostPath(engine::MakeExePath("a.ini")), m_folder.GetPath() + "/a.ini");
}

TEST_F(EngineFilesTest, WholeFileRoundTripEndsWithAZeroByte)
{
    // Not const, because WriteWholeFile rewrites the caller's separators in place; the forward
    // slash here is what the later find looks for.
    std::string path = engine::MakeExePath("sub/data.bin");
    ASSERT_TRUE(host::MakeFolders("sub"));
    const char text[] = "abc";
    ASSERT_TRUE(engine::WriteWholeFile(path, text, 3));
    EXPECT_EQ(path.find('/'), std::string::npos) << "the caller's path is turned to backslashes";
    // Starts at a wrong value so that the 3 checked below must come from the read.
    u32 nSize = 99;
    std::unique_ptr<u8[]> pData = engine::ReadWholeFile(path, nSize);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(nSize, 3u);
    // Compares four bytes although the size is 3: the fourth is the zero that the read puts behind
    // the data and does not count.
    EXPECT_EQ(std::memcmp(pData.get(), "abc", 4), 0);
    EXPECT_TRUE(engine::ExeFileExists("sub"));
}

TEST_F(EngineFilesTest, ReadFailuresGiveNullAndOnlyAFileThatWillNotOpenIsLogged)
{
    u32 nSize = 5;
    std::string empty;
    EXPECT_EQ(engine::ReadWholeFile(empty, nSize), nullptr);
    EXPECT_EQ(nSize, 0u);
    // This has to come before the read of missing.txt, which creates the log; checked later, it
    // could not show that an empty name logs nothing.
    EXPECT_FALSE(host::FileExists(engine::GetDailyLogName(host::GetLocalTime())));
    std::string missing = "missing.txt";
    EXPECT_EQ(engine::ReadWholeFile(missing, nSize), nullptr);
    std::vector<u8> log;
    ASSERT_TRUE(host::ReadWholeFile(engine::GetDailyLogName(host::GetLocalTime()), log));
    EXPECT_TRUE(std::string(log.begin(), log.end()).ends_with("文件missing.txt 打开失败!\r\n"));
}

TEST_F(EngineFilesTest, CreateDirectoryTreeMakesEveryFolderAfterTheFirstComponent)
{
    const std::string root = engine::GetExeDir();
    EXPECT_FALSE(engine::CreateDirectoryTree(root + "game\\replays\\skins\\", engine::CreateFolders::No));
    // The doubled backslash counts as one separator, so the folders made are the same as for the
    // single one.
    EXPECT_TRUE(engine::CreateDirectoryTree(root + "game\\\\replays\\skins\\", engine::CreateFolders::Yes));
    EXPECT_TRUE(host::IsFolder("game/replays/skins"));
    EXPECT_TRUE(engine::CreateDirectoryTree(root + "game\\x", engine::CreateFolders::Yes));
    EXPECT_TRUE(host::IsFolder("game/x"));
    EXPECT_TRUE(engine::CreateDirectoryTree(root + "game\\replays\\skins", engine::CreateFolders::No));
    // Without a backslash there is no component after the first, so the call succeeds and makes
    // nothing, even with creation asked for.
    EXPECT_TRUE(engine::CreateDirectoryTree("nobackslash", engine::CreateFolders::Yes));
    EXPECT_FALSE(host::FileExists("nobackslash"));
}

// A GBK character whose trail byte is 0x5C, right before a separator or at the end, is no
// separator itself: the folder named after it is made, and the folder inside it too.
TEST_F(EngineFilesTest, CreateDirectoryTreeKeepsTheSeparatorAfterATrailByteOf5C)
{
    const std::string root = engine::GetExeDir();
    // Two bytes, 0x95 and 0x5C, which form one GBK character; the second byte equals a backslash.
    const std::string name = "\x95\\";
    struct Case
    {
        std::string path;
        std::string folder;
    };
    const Case cases[] = {
        {root + "game\\" + name + "\\replays\\", "game\\" + name + "\\replays"},
        {root + "hall\\" + name + "\\\\x", "hall\\" + name + "\\x"},
        {root + "end\\" + name + "\\", "end\\" + name},
        {root + "last\\" + name, "last\\" + name},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(engine::CreateDirectoryTree(c.path, engine::CreateFolders::No)) << c.folder;
        EXPECT_TRUE(engine::CreateDirectoryTree(c.path, engine::CreateFolders::Yes)) << c.folder;
        EXPECT_TRUE(host::IsFolder(c.folder)) << c.folder;
        EXPECT_TRUE(engine::CreateDirectoryTree(c.path, engine::CreateFolders::No)) << c.folder;
    }
}

TEST_F(EngineFilesTest, FailedCreationIsShownInABox)
{
    std::vector<std::string> shown;
    const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            shown.push_back(request.text);
            return host::MessageBoxAnswer::Ok;
        });
    std::string blocker = "blocker";
    ASSERT_TRUE(engine::WriteWholeFile(blocker, "x", 1));
    // A plain file already has the name of the parent folder, so the inner folder cannot be made.
    const std::string target = engine::GetExeDir() + "blocker\\inner";
    EXPECT_FALSE(engine::CreateDirectoryTree(target, engine::CreateFolders::Yes));
    // Restored before the ASSERT, which may leave the test early; the presenter refers to the
    // local vector and must not stay installed after it is gone.
    host::SetMessageBoxPresenter(previous);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Build   Directory" + target + "   Fail!");
}

} // namespace
