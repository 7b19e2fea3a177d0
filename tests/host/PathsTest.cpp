#include "host/Paths.h"

#include "host/Files.h"
#include "tests/support/ProgramFolderScope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

class PathsTest : public ::testing::Test
{
protected:
    ProgramFolderScope m_folder;
};

TEST_F(PathsTest, BackslashPathsLieUnderTheProgramFolder)
{
    EXPECT_EQ(host::ToHostPath("skins\\a.qvr"), m_folder.GetPath() + "/skins/a.qvr");
    EXPECT_EQ(host::ToHostPath("/etc\\hosts"), "/etc/hosts");
}

TEST_F(PathsTest, ExistingNamesAreFoundWhateverTheirCase)
{
    ASSERT_TRUE(host::MakeFolders("Skins"));
    const u8 byte = 1;
    ASSERT_TRUE(host::WriteWholeFile("Skins/Table.QVR", std::span(&byte, 1)));
    EXPECT_EQ(host::ToHostPath("skins\\table.qvr"), m_folder.GetPath() + "/Skins/Table.QVR");
    EXPECT_TRUE(host::FileExists("SKINS\\TABLE.qvr"));
    EXPECT_EQ(host::ToHostPath("skins\\missing\\New.txt"), m_folder.GetPath() + "/Skins/missing/New.txt");
}

TEST_F(PathsTest, AppendAndListFolder)
{
    const u8 bytes[] = {'a', 'b'};
    ASSERT_TRUE(host::AppendToFile("log.txt", std::span(bytes, 1)));
    ASSERT_TRUE(host::AppendToFile("log.txt", std::span(bytes + 1, 1)));
    std::vector<u8> read;
    ASSERT_TRUE(host::ReadWholeFile("log.txt", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "ab");
    EXPECT_EQ(host::ListFolder(""), std::vector<std::string>{"log.txt"});
    EXPECT_FALSE(host::ReadWholeFile("nothing.here", read));
    EXPECT_TRUE(read.empty());
}

// A FIFO with no writer would hold an open for reading for ever; it is refused at once.
TEST_F(PathsTest, OnlyRegularFilesAreOpenedForReading)
{
    ASSERT_TRUE(host::MakeFolders("folder"));
    ASSERT_EQ(mkfifo(host::ToHostPath("pipe").c_str(), 0600), 0);
    const u8 byte = 1;
    ASSERT_TRUE(host::WriteWholeFile("file", std::span(&byte, 1)));
    for (const char* pszName : {"pipe", "folder", "missing"})
    {
        std::vector<u8> read = {9};
        EXPECT_FALSE(host::ReadWholeFile(pszName, read)) << pszName;
        EXPECT_TRUE(read.empty()) << pszName;
        EXPECT_FALSE(host::OpenFileForReading(pszName)) << pszName;
        EXPECT_FALSE(host::IsRegularFile(pszName)) << pszName;
    }
    const host::FilePointer pFile = host::OpenFileForReading("file");
    ASSERT_TRUE(pFile);
    EXPECT_EQ(std::fgetc(pFile.get()), 1);
    EXPECT_TRUE(host::IsRegularFile("file"));
}

TEST(EqualsNoCaseTest, FoldsAsciiOnly)
{
    EXPECT_TRUE(host::EqualsNoCase("GameSet", "GAMESET"));
    EXPECT_FALSE(host::EqualsNoCase("ab", "abc"));
    EXPECT_FALSE(host::EqualsNoCase("\xB0\x41", "\xB0\x61"));
}

} // namespace
