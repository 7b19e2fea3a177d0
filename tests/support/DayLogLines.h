#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of the day logs in the folder whose names start with the prefix, each without its
// "\r\n", the files in the folder's order.
[[nodiscard]] std::vector<std::string> ReadDayLogLines(const std::string& folder, std::string_view prefix);
