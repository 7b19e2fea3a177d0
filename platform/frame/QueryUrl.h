#pragma once

#include <string>
#include <string_view>

// The url with the query attached: after "?" when the url has none yet, else after "&"; the url
// alone when the query is empty.
[[nodiscard]] std::string BuildQueryUrl(std::string_view url, std::string_view query);
