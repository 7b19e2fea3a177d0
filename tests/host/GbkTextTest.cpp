/*
 * Checks GBK conversion for single codes and for whole texts, including input that has no valid
 * character.
 */
#include "host/GbkText.h"

#include <gtest/gtest.h>

TEST(GbkTextTest, CharactersBecomeTheirCodePoints)
{
    struct Case
    {
        u32 nCode;
        u32 nCodePoint;
    };
    // Codes without a character give 0: here 0xFFFF, the lone lead byte 0x81 and a value above 16
    // bits.
    const Case cases[] = {
        {'A', 'A'},   {0xCBCE, 0x5B8B /* 宋 */}, {0xCCE5, 0x4F53 /* 体 */}, {0xFFFF, 0}, {0x81, 0},
        {0x10000, 0},
    };
    for (const Case& item : cases)
        EXPECT_EQ(host::GbkCodeToCodePoint(item.nCode), item.nCodePoint) << std::hex << item.nCode;
}

TEST(GbkTextTest, TextsBecomeUtf8AndBrokenTailsAreDropped)
{
    EXPECT_EQ(host::GbkToUtf8("宋体 A"), "\xE5\xAE\x8B\xE4\xBD\x93 A");
    EXPECT_EQ(host::GbkToUtf8("A\xCB"), "A");
    EXPECT_EQ(host::GbkToUtf8(""), "");
}
