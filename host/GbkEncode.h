#pragma once

#include <string>
#include <string_view>

namespace host
{

// UTF-8 text (what the window system, clipboard and input method give) as GBK bytes;
// characters that GBK has no code for are left out.
[[nodiscard]] std::string Utf8ToGbk(std::string_view text);

} // namespace host
