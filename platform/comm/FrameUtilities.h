#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

// The title that goes with an amount of silver.
std::string& GetSilverRankTitle(i64 nSilver, std::string& dest);

// "red green blue" in decimal, separated by spaces, as red | green << 8 | blue << 16; an empty
// text gives the default. Missing parts repeat the number before them.
[[nodiscard]] u32 ParseColorText(std::string_view text, u32 nDefaultColor);

void FormatInt(std::string& out, int nValue);

// Removes leading and trailing spaces (0x20 only) in place.
char* TrimSpaces(char* pszText);
