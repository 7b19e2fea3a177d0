#pragma once

#include "platform/comm/CryptKeys.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The allowed-host list of the advert browser: a file of 64-byte records, each one host name
// enciphered with AES-128 in ECB mode; a deciphered record is read up to its first zero byte
// (the whole record when it has none).
constexpr std::size_t HOST_LIST_RECORD_SIZE = 64;

// Appends the hosts of every whole record of the file at path, lower-cased, to hosts and
// answers how many the list then holds; 0 with the list untouched when the file cannot be read.
// A short record at the end is ignored.
i32 LoadAllowedHosts(std::string_view path, const CryptKey& key, std::vector<std::string>& hosts);

// The same records read from bytes already in memory.
i32 ReadAllowedHosts(std::span<const u8> data, const CryptKey& key, std::vector<std::string>& hosts);

// The records of the names, in order; false when a name does not fit a record with its
// terminating zero (63 bytes at most) or holds a zero byte.
[[nodiscard]] bool EncodeAllowedHosts(std::span<const std::string> names, const CryptKey& key,
                                      std::vector<u8>& out);
