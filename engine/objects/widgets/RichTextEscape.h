#pragma once

#include <string>
#include <string_view>

namespace engine
{

// Outside text (chat, nicknames, hall and server texts) made safe to place inside rich-text
// markup: it shows as the characters it holds and can never become a tag, an escape or a
// picture. '#' goes before every '<', '>' and '#'; a double-byte character stays whole; a lead
// byte without a trail byte is dropped, since the parser would take the byte after it (the
// producer's own '<' or '#') as its trail; a NUL, which would end the line early, is dropped.
// Every producer that puts outside text into a box's markup passes it through this.
[[nodiscard]] std::string EscapeRichText(std::string_view text);

} // namespace engine
