/*
 * Checks that a key written as 32 hex digits in the CRYPT section replaces the built-in one, and
 * that anything else leaves the built-in key in force.
 */
#include "platform/comm/CryptKeys.h"

#include "host/Paths.h"
#include "host/Profile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{

TEST(CryptKeysTest, SettingReplacesTheBuiltInKeyOnlyWhenWellFormed)
{
    ScratchFolder folder;
    host::SetProgramFolder(folder.GetPath());
    const std::string ini = "vohq.ini";
    EXPECT_EQ(LoadCryptKey(ini, CryptKeyKind::Server), GetDefaultCryptKey(CryptKeyKind::Server));
    EXPECT_NE(GetDefaultCryptKey(CryptKeyKind::Server), GetDefaultCryptKey(CryptKeyKind::Hall));
    EXPECT_NE(GetDefaultCryptKey(CryptKeyKind::HostList), GetDefaultCryptKey(CryptKeyKind::Hall));

    // Digits of either case are accepted, even mixed within one key.
    ASSERT_TRUE(host::WriteProfileString("CRYPT", "ServerKey", "000102030405060708090a0B0c0D0e0F", ini));
    // Eight digits give four bytes instead of sixteen, so the Hall key stays at its default.
    ASSERT_TRUE(host::WriteProfileString("CRYPT", "HallKey", "00010203", ini));
    const CryptKey expected = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(LoadCryptKey(ini, CryptKeyKind::Server), expected);
    EXPECT_EQ(LoadCryptKey(ini, CryptKeyKind::Hall), GetDefaultCryptKey(CryptKeyKind::Hall));
    ASSERT_TRUE(host::WriteProfileString("CRYPT", "HostListKey", "000102030405060708090A0B0C0D0E0F", ini));
    EXPECT_EQ(LoadCryptKey(ini, CryptKeyKind::HostList), expected);

    CryptKey key = expected;
    // The first 31 digits are good and the last is not: a failed parse must leave the caller's key
    // untouched.
    EXPECT_FALSE(ParseCryptKey("000102030405060708090a0b0c0d0e0g", key));
    EXPECT_EQ(key, expected);
}

} // namespace
