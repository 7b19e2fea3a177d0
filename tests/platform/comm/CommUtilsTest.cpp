/*
 * Checks the small helpers of CommUtils against fixed tables and small buffers: whole-number
 * logarithms and powers of two, path splitting, hex text, unique ids, bounded copies, program
 * folder lookups and the splitting of pipe-separated text. The tests are independent of each
 * other, except that the program folder is shared by the process and has to be put back. The pipe
 * tests go through a wrapper that owns the pointer table and turns the result into values that can
 * be compared.
 */
#include "platform/comm/CommUtils.h"

#include "host/Paths.h"
#include "tests/support/ScratchFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

TEST(CommUtilsTest, PowersAndLogarithmsOfTwo)
{
    struct Case
    {
        int n;
        int nLog;
        int nPow;
    };
    // The logarithm rounds down, so 8, 9 and 10 all give 3; inputs of zero and below give
    // logarithm 0 and power 1.
    const Case cases[] = {{-5, 0, 1},  {0, 0, 1},   {1, 0, 2},    {2, 1, 4},
                          {8, 3, 256}, {9, 3, 512}, {10, 3, 1024}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(IntLog2(c.n), c.nLog) << c.n;
        EXPECT_EQ(IntPow2(c.n), c.nPow) << c.n;
    }
}

TEST(CommUtilsTest, SplitPathPutsTheChosenPartsTogether)
{
    struct Case
    {
        const char* pszPath;
        u32 nParts;
        const char* pszExpected;
    };
    // The part numbers are bits that add up: 1 drive, 2 folder with its closing separator, 4 name,
    // 8 extension. So 3 gives "C:\a\" and 12 gives "b.txt".
    const Case cases[] = {
        {"C:\\a\\b.txt", 3, "C:\\a\\"},
        {"C:\\a\\b.txt", 12, "b.txt"},
        {"C:\\a\\b.txt", 1, "C:"},
        {"C:\\a\\b.txt", 4, "b"},
        {"C:\\a\\b.txt", 8, ".txt"},
        {"/opt/game/x.y.log", 3, "/opt/game/"},
        {"/opt/game/x.y.log", 12, "x.y.log"},
        {"noext", 15, "noext"},
        {"", 15, ""},
        // The last character's second byte is 0x5C: it is no separator.
        {"C:\\Games\\hall\\\xe7\x5c.exe", 3, "C:\\Games\\hall\\"},
        {"C:\\Games\\hall\\\xe7\x5c.exe", 12, "\xe7\x5c.exe"},
        {"skins\\\xb1\x5c\\skin.ini", 2, "skins\\\xb1\x5c\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitPath(c.pszPath, c.nParts), c.pszExpected) << c.pszPath << " " << c.nParts;
}

TEST(CommUtilsTest, HexTextAndUniqueIds)
{
    std::string text = "id:";
    const u8 bytes[] = {0x0A, 0xFF};
    BytesToHex(bytes, 2, text);
    EXPECT_EQ(text, "id:0aff");

    // A buffer that already holds text is left alone and reported as 0; only an empty one is
    // filled.
    char kept[32] = "already";
    EXPECT_EQ(MakeUniqueId(kept), 0);
    EXPECT_STREQ(kept, "already");

    char first[32] = {};
    char second[32] = {};
    EXPECT_EQ(MakeUniqueId(first), 1);
    EXPECT_EQ(MakeUniqueId(second), 1);
    EXPECT_EQ(std::strlen(first), 30u);
    EXPECT_EQ(std::strspn(first, "0123456789abcdef"), 30u);
    EXPECT_STRNE(first, second);
}

TEST(CommUtilsTest, CopyStringFollowsStrncpy)
{
    char out[8] = "zzzzzzz";
    // As with strncpy, a count shorter than the source writes no terminator, so the old z's stay
    // behind "ab". A count of -1 copies the whole text with its terminator.
    CopyString(out, "abc", 2);
    EXPECT_EQ(std::string(out, 7), "abzzzzz");
    CopyString(out, "abc", -1);
    EXPECT_STREQ(out, "abc");
    CopyString(nullptr, "abc", -1);
    CopyString(out, nullptr, -1);
    EXPECT_STREQ(out, "abc");
}

TEST(CommUtilsTest, PathsBesideTheProgram)
{
    ScratchFolder folder;
    const std::string saved = host::GetProgramFolder();
    host::SetProgramFolder(folder.GetPath());
    std::string programFolder;
    GetProgramFolder(programFolder);
    EXPECT_EQ(programFolder, folder.GetPath() + "/");
    EXPECT_TRUE(PathExists(folder.GetPath(), PathKind::Folder));
    EXPECT_FALSE(PathExists(folder.GetPath(), PathKind::File));
    EXPECT_FALSE(PathExists("missing.ini", PathKind::File));
    // The checks above are EXPECTs, which carry on after a failure, so this restore is still
    // reached.
    host::SetProgramFolder(saved);
}

struct SplitResult
{
    int nCount = 0;
    std::vector<std::string> fields;
    const char* pszRest = nullptr;
};

// The fields are copied out, but pszRest points into text, so text must outlive the result.
SplitResult Split(std::string& text, int nMax)
{
    std::vector<char*> pointers(static_cast<std::size_t>(nMax > 0 ? nMax : 1), nullptr);
    SplitResult result;
    // A non-null starting value, so that a null afterwards proves the call wrote it.
    char* pRest = reinterpret_cast<char*>(1);
    result.nCount = SplitPipeFields(text.data(), pointers.data(), nMax, &pRest);
    for (int i = 0; i < result.nCount; ++i)
        result.fields.emplace_back(pointers[static_cast<std::size_t>(i)]);
    result.pszRest = pRest;
    return result;
}

TEST(CommUtilsTest, SplitPipeFieldsInPlace)
{
    std::string limited = "a|b|c";
    SplitResult r = Split(limited, 2);
    EXPECT_EQ(r.nCount, 2);
    EXPECT_EQ(r.fields, (std::vector<std::string>{"a", "b"}));
    ASSERT_NE(r.pszRest, nullptr);
    EXPECT_STREQ(r.pszRest, "c");

    std::string line = "1|host|3";
    r = Split(line, 30);
    EXPECT_EQ(r.fields, (std::vector<std::string>{"1", "host", "3"}));
    EXPECT_EQ(r.pszRest, nullptr);

    std::string gap = "a||b|";
    r = Split(gap, 30);
    EXPECT_EQ(r.fields, (std::vector<std::string>{"a", "", "b", ""}));

    std::string empty;
    r = Split(empty, 30);
    EXPECT_EQ(r.fields, (std::vector<std::string>{""}));

    std::string none = "x|y";
    // With no room for fields, the whole text comes back as the rest.
    r = Split(none, 0);
    EXPECT_EQ(r.nCount, 0);
    EXPECT_STREQ(r.pszRest, "x|y");

    char* fields[2] = {};
    EXPECT_EQ(SplitPipeFields(nullptr, fields, 2, nullptr), 0);
}

} // namespace
