#pragma once

#include <string>
#include <string_view>

// A player's chat text made safe for the chat's markup, as the rich-text escape makes it (no
// tag, escape, picture or link of the player's), except that an emote code ('#' and two
// double-byte characters) stays an emote: its four bytes can only name a picture.
[[nodiscard]] std::string EscapeChatText(std::string_view text);
