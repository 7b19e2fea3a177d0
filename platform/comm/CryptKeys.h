#pragma once

#include "host/Types.h"

#include <array>
#include <string_view>

using CryptKey = std::array<u8, 16>;

enum class CryptKeyKind
{
    Server,  // the game-server connection's packet filter
    Hall,    // the payloads exchanged with the hall
    HostList // the records of the advert browser's allowed-host list
};

constexpr const char* CRYPT_SECTION = "CRYPT";
constexpr const char* CRYPT_SERVER_KEY = "ServerKey";
constexpr const char* CRYPT_HALL_KEY = "HallKey";
constexpr const char* CRYPT_HOST_LIST_KEY = "HostListKey";

// The built-in key of that kind, used when the setting is missing or not 32 hex digits.
[[nodiscard]] CryptKey GetDefaultCryptKey(CryptKeyKind kind);

// Section [CRYPT] of the game's ini file (iniPath): ServerKey, HallKey or HostListKey, 32 hex
// digits.
// Never logged.
[[nodiscard]] CryptKey LoadCryptKey(std::string_view iniPath, CryptKeyKind kind);

// 32 hex digits (either case) into 16 bytes; false and the key untouched otherwise.
[[nodiscard]] bool ParseCryptKey(std::string_view text, CryptKey& key);
