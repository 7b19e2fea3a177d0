#pragma once

#include <string>
#include <string_view>

namespace host
{

// The desktop clipboard as plain GBK text; false / empty without a window system.
bool SetClipboardText(std::string_view text);
[[nodiscard]] std::string GetClipboardText();

} // namespace host
