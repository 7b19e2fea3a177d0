#pragma once

#include "tools/skingen/SkinRow.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace skingen
{

// Every resource name the screens look up, one row each, with the patterned names expanded:
// the tiles for the four screen classes, the dice, the character pictures of the characters
// 0 to SKIN_CHARACTER_COUNT - 1 in their three sizes, the emotes of the emote index and the
// voices of both sexes and voice sets. A name lies in exactly one package.
[[nodiscard]] const std::vector<SkinRow>& GetSkinTable();

// The emotes the emote index lists, in its order (two characters each, GBK).
[[nodiscard]] std::span<const std::string_view> GetEmoteNames();
// The emote index text: "name=number" items joined by '|'.
[[nodiscard]] std::string MakeEmoteIndex();

constexpr int SKIN_CHARACTER_COUNT = 4;

} // namespace skingen
