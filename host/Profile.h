#pragma once

#include <string>
#include <string_view>

// Ini files with the platform's profile rules: section and key names compare without case,
// a missing file, section or key gives the default, values are trimmed, and a write rewrites
// the whole file keeping every other line as it was. `file` is one of the system's paths.
namespace host
{

[[nodiscard]] std::string GetProfileString(std::string_view section, std::string_view key,
                                           std::string_view defaultValue, std::string_view file);

// The leading integer of the value (sign, decimal or 0x hexadecimal); 0 when it has no digits.
[[nodiscard]] int GetProfileInt(std::string_view section, std::string_view key, int nDefault,
                                std::string_view file);

[[nodiscard]] bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                                      std::string_view file);

// Writes the value as "%d".
[[nodiscard]] bool WriteProfileInt(std::string_view section, std::string_view key, int nValue,
                                   std::string_view file);

} // namespace host
