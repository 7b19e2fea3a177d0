/*
 * Checks reading and writing of INI files: lookups by section and key without regard to case,
 * defaults for what is absent, and edits that leave the other lines alone. Tests write exact bytes
 * through the fixture, call the profile functions on that file, and compare values or the whole
 * text, line ends included.
 */
#include "host/Profile.h"

#include "host/Files.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

class ProfileTest : public ::testing::Test
{
protected:
    void Write(const std::string& text)
    {
        ASSERT_TRUE(
            host::WriteWholeFile(m_file, std::span(reinterpret_cast<const u8*>(text.data()), text.size())));
    }

    std::string Read() const
    {
        std::vector<u8> bytes;
        // EXPECT and not ASSERT, because GoogleTest's fatal assertions work only in functions
        // returning void.
        EXPECT_TRUE(host::ReadWholeFile(m_file, bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    ScratchFolder m_folder;
    // Built from m_folder, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string m_file = m_folder.GetPath() + "/game.ini";
};

TEST_F(ProfileTest, ReadsWithoutCaseAndTrimsValues)
{
    Write("; comment\r\n[GameSet]\r\n  Volume = 70 \r\nName=\"quoted\"\r\n[Other]\r\nVolume=5\r\n");
    EXPECT_EQ(host::GetProfileInt("GAMESET", "volume", -1, m_file), 70);
    EXPECT_EQ(host::GetProfileString("gameset", "NAME", "", m_file), "quoted");
    EXPECT_EQ(host::GetProfileInt("other", "Volume", -1, m_file), 5);
}

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesDefault)
{
    EXPECT_EQ(host::GetProfileInt("A", "B", 42, m_file), 42);
    Write("[A]\r\nC=1\r\n");
    EXPECT_EQ(host::GetProfileInt("A", "B", 42, m_file), 42);
    EXPECT_EQ(host::GetProfileString("X", "C", "dflt", m_file), "dflt");
}

TEST_F(ProfileTest, IntegerParsingFollowsLeadingDigits)
{
    Write("[N]\r\na=-12\r\nb=0x1F\r\nc=abc\r\nd=7px\r\ne=\r\n");
    // The default of 99 is for a missing key only: text with no leading digits and an empty value
    // both give 0. 0x1F is read as hexadecimal, 16 + 15 = 31, and 7px stops at the p.
    const struct
    {
        const char* pKey;
        int nExpected;
    } cases[] = {{"a", -12}, {"b", 31}, {"c", 0}, {"d", 7}, {"e", 0}};
    for (const auto& row : cases)
        EXPECT_EQ(host::GetProfileInt("N", row.pKey, 99, m_file), row.nExpected) << row.pKey;
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLine)
{
    Write("; keep me\r\n[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    // Finds y=2 in [A] and replaces that line where it stands; the key takes the caller's
    // spelling, the section header keeps its own.
    ASSERT_TRUE(host::WriteProfileInt("a", "Y", 20, m_file));
    // A new key goes after the section's last entry, ahead of the blank line that parts it from
    // [B].
    ASSERT_TRUE(host::WriteProfileString("A", "new", "v", m_file));
    ASSERT_TRUE(host::WriteProfileString("C", "k", "w", m_file));
    EXPECT_EQ(Read(), "; keep me\r\n[A]\r\nx=1\r\nY=20\r\nnew=v\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=w\r\n");
}

TEST_F(ProfileTest, WriteCreatesFileWithWindowsLineEnds)
{
    ASSERT_TRUE(host::WriteProfileInt("Card", "Total", 3, m_file));
    EXPECT_EQ(Read(), "[Card]\r\nTotal=3\r\n");
    EXPECT_EQ(host::GetProfileInt("card", "total", 0, m_file), 3);
}

TEST_F(ProfileTest, GbkNamesDoNotFoldTrailBytes)
{
    // "\xB0\x41" and "\xB0\x61" are two different characters whose trail bytes look like A and a.
    Write("[S]\r\n\xB0\x41=1\r\n");
    EXPECT_EQ(host::GetProfileInt("S", "\xB0\x41", 0, m_file), 1);
    EXPECT_EQ(host::GetProfileInt("S", "\xB0\x61", 0, m_file), 0);
}

} // namespace
