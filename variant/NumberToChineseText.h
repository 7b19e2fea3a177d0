#pragma once

#include "host/Types.h"

#include <string>

// A count as the chat writes it in Chinese: 0 to 20 in characters ("零" to "二十"), any other
// value as the letter "N".
[[nodiscard]] std::string NumberToChineseText(i32 nNumber);
