#pragma once

#include "platform/comm/CryptKeys.h"

#include <string>
#include <string_view>
#include <vector>

// Writes an allowed-host list of the names at path (its folders made), under the key; false
// when a name does not fit a record or the file cannot be written.
[[nodiscard]] bool WriteHostListFile(std::string_view path, const std::vector<std::string>& names,
                                     const CryptKey& key = GetDefaultCryptKey(CryptKeyKind::HostList));
