#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of the day logs in a folder whose names start with the prefix, each without its
// "\r\n", file after file in the folder's order.
[[nodiscard]] std::vector<std::string> ReadDayLogLines(const std::string& folder, std::string_view prefix);
