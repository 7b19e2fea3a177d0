/*
 * Supplies the 16-byte key for each of three uses, from the ini file when a valid one is set there
 * and from built-in constants otherwise. LoadCryptKey starts with the default, finds the setting's
 * name by kind and lets ParseCryptKey replace the key only when the whole text is valid. Nothing
 * is kept here between calls, so each load asks for the setting again.
 */
#include "platform/comm/CryptKeys.h"

#include "host/Profile.h"

#include <string>

namespace
{

// The keys this system ships with; a site that runs its own servers sets its own in [CRYPT].
constexpr CryptKey DEFAULT_SERVER_KEY = {0x5a, 0x17, 0xc3, 0x8e, 0x41, 0xf2, 0x9b, 0x06,
                                         0xd4, 0x6c, 0x23, 0xb8, 0x7f, 0x90, 0xe5, 0x3a};
constexpr CryptKey DEFAULT_HALL_KEY = {0x2e, 0x84, 0x19, 0xd7, 0x63, 0xaf, 0x0c, 0x58,
                                       0xb1, 0x4d, 0xf6, 0x92, 0x3b, 0xc0, 0x75, 0xe9};
constexpr CryptKey DEFAULT_HOST_LIST_KEY = {0x93, 0x0f, 0x6a, 0xd1, 0x2c, 0x7e, 0xb5, 0x48,
                                            0xe3, 0x16, 0x8d, 0x5b, 0xa0, 0x37, 0xc9, 0x64};

const char* KeyName(CryptKeyKind kind)
{
    switch (kind)
    {
    case CryptKeyKind::Server:
        return CRYPT_SERVER_KEY;
    case CryptKeyKind::Hall:
        return CRYPT_HALL_KEY;
    case CryptKeyKind::HostList:
        return CRYPT_HOST_LIST_KEY;
    }
    // Reached only by a value outside the enumerators; like GetDefaultCryptKey it falls back to
    // the server's, so name and default stay a pair.
    return CRYPT_SERVER_KEY;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

CryptKey GetDefaultCryptKey(CryptKeyKind kind)
{
    switch (kind)
    {
    case CryptKeyKind::Server:
        return DEFAULT_SERVER_KEY;
    case CryptKeyKind::Hall:
        return DEFAULT_HALL_KEY;
    case CryptKeyKind::HostList:
        return DEFAULT_HOST_LIST_KEY;
    }
    return DEFAULT_SERVER_KEY;
}

bool ParseCryptKey(std::string_view text, CryptKey& key)
{
    if (text.size() != key.size() * 2)
        return false;
    // Filled aside, so that a bad digit in the last pair still leaves the caller's key whole.
    CryptKey parsed{};
    for (std::size_t i = 0; i < parsed.size(); ++i)
    {
        const int nHigh = HexValue(text[2 * i]);
        const int nLow = HexValue(text[2 * i + 1]);
        if (nHigh < 0 || nLow < 0)
            return false;
        // The first digit is the high half: "a7" gives 10 << 4 | 7 = 167.
        parsed[i] = static_cast<u8>(nHigh << 4 | nLow);
    }
    key = parsed;
    return true;
}

CryptKey LoadCryptKey(std::string_view iniPath, CryptKeyKind kind)
{
    CryptKey key = GetDefaultCryptKey(kind);
    const std::string text = host::GetProfileString(CRYPT_SECTION, KeyName(kind), "", iniPath);
    (void)ParseCryptKey(text, key);
    return key;
}
