#pragma once

namespace engine
{

// The face every text of the system is drawn in unless it names another (GBK).
inline constexpr const char* DEFAULT_FONT_FACE = "宋体";

} // namespace engine
