#pragma once

#include <string>

namespace host
{

// printf-style into a new text, as long as the text needs.
[[nodiscard]] std::string FormatText(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

} // namespace host
