/*
 * Checks how names given by the program, with backslashes, any letter case and GBK bytes, become
 * paths on a case-sensitive UTF-8 disk, and how the file functions behave on top of that. Relative
 * names resolve under the folder that the fixture sets up, so expected paths are built from its
 * GetPath(). Files are mostly written through one spelling and looked up through another, which
 * shows that both meet at the same entry.
 */
#include "host/Paths.h"

#include "host/Files.h"
#include "tests/support/ProgramFolderScope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

class PathsTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so each has a scope of its own.
    ProgramFolderScope m_folder;
};

namespace
{

TEST_F(PathsTest, BackslashPathsLieUnderTheProgramFolder)
{
    EXPECT_EQ(host::ToHostPath("skins\\a.qvr"), m_folder.GetPath() + "/skins/a.qvr");
    // A leading slash marks an absolute path: the program folder is not put in front, and only the
    // separator changes.
    EXPECT_EQ(host::ToHostPath("/etc\\hosts"), "/etc/hosts");
}

TEST_F(PathsTest, ExistingNamesAreFoundWhateverTheirCase)
{
    ASSERT_TRUE(host::MakeFolders("Skins"));
    const u8 byte = 1;
    ASSERT_TRUE(host::WriteWholeFile("Skins/Table.QVR", std::span(&byte, 1)));
    EXPECT_EQ(host::ToHostPath("skins\\table.qvr"), m_folder.GetPath() + "/Skins/Table.QVR");
    EXPECT_TRUE(host::FileExists("SKINS\\TABLE.qvr"));
    // Matching goes part by part: the folder that exists takes its spelling on disk, Skins, and
    // from the first missing part on the names stay as given.
    EXPECT_EQ(host::ToHostPath("skins\\missing\\New.txt"), m_folder.GetPath() + "/Skins/missing/New.txt");
}

TEST_F(PathsTest, AppendAndListFolder)
{
    const u8 bytes[] = {'a', 'b'};
    // The first append has to create the file; the second must add behind it, giving "ab" and not
    // "b".
    ASSERT_TRUE(host::AppendToFile("log.txt", std::span(bytes, 1)));
    ASSERT_TRUE(host::AppendToFile("log.txt", std::span(bytes + 1, 1)));
    std::vector<u8> read;
    ASSERT_TRUE(host::ReadWholeFile("log.txt", read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "ab");
    EXPECT_EQ(host::ListFolder(""), std::vector<std::string>{"log.txt"});
    // The buffer still holds "ab" from the read before, so finding it empty shows that a failed
    // read clears it.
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
        // Starts with a byte in it, so that the check for empty proves the clearing.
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
    // 0x41 and 0x61 are A and a in ASCII, but after the lead byte 0xB0 they are trail bytes of two
    // different GBK characters and must not match.
    EXPECT_FALSE(host::EqualsNoCase("\xB0\x41", "\xB0\x61"));
}

} // namespace

// Sources compile to GBK; names on disk are spelt in UTF-8 through u8 literals.
std::string Utf8(const char8_t* pText)
{
    // A u8 literal has type char8_t in C++20, which std::string does not take, hence the cast; the
    // bytes stay as they are.
    return reinterpret_cast<const char*>(pText);
}

TEST_F(PathsTest, GbkNamesLieOnDiskInUtf8AndListBackAsGbk)
{
    // "聊天框资源包" in the system's GBK bytes, and "衆" whose trail byte is 0x5C.
    const std::string chat = "\xC1\xC4\xCC\xEC\xBF\xF2\xD7\xCA\xD4\xB4\xB0\xFC";
    // 0x5C is also the ASCII backslash, so replacing separators byte by byte would cut this
    // character in two.
    const std::string crowd = "\xD0\x5C";
    ASSERT_TRUE(host::MakeFolders(m_folder.GetPath() + "/skins"));
    const u8 byte = 1;
    ASSERT_TRUE(host::WriteWholeFile("skins\\" + chat + ".qvr", std::span(&byte, 1)));
    EXPECT_TRUE(host::IsRegularFile(m_folder.GetPath() + Utf8(u8"/skins/聊天框资源包.qvr")))
        << "the name on disk is UTF-8";
    EXPECT_EQ(host::ListFolder("skins"), std::vector<std::string>{chat + ".qvr"});

    EXPECT_EQ(host::ToHostPath("replays\\" + crowd + "\\a.kvrep"),
              m_folder.GetPath() + Utf8(u8"/replays/衆/a.kvrep"))
        << "a trail byte of 0x5C separates nothing";
}

TEST_F(PathsTest, UnconvertibleAndUtf8NamesKeepTheirBytes)
{
    const std::string existing = m_folder.GetPath() + Utf8(u8"/已有");
    // Calls mkdir directly, so the UTF-8 name gets to the disk without passing through the host's
    // conversion.
    ASSERT_EQ(mkdir(existing.c_str(), 0700), 0) << "made by another program, in UTF-8";
    EXPECT_EQ(host::ToHostPath(existing + "/x"), existing + "/x")
        << "an existing UTF-8 folder is found by its own bytes";
    // 0xC1 opens a two-byte GBK character, but nothing follows it.
    const std::string lone = "a\xC1";
    EXPECT_EQ(host::ToHostPath(lone), m_folder.GetPath() + "/" + lone) << "no GBK text: bytes kept";
}
