#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

// Play flags added to every resource sound: play from memory, no default sound.
constexpr u32 SOUND_FLAG_MEMORY = 0x0004;
constexpr u32 SOUND_FLAG_NO_DEFAULT = 0x0002;

// Plays the program's sound resource nId; the result of the sound call.
int PlaySoundResource(u32 nId, u32 nFlags);

// The title that goes with an amount of silver.
std::string& GetSilverRankTitle(i64 nSilver, std::string& dest);

// "red green blue" in decimal, separated by spaces, as red | green << 8 | blue << 16; an empty
// text gives the default. Missing parts repeat the number before them.
[[nodiscard]] u32 ParseColorText(std::string_view text, u32 nDefaultColor);

void FormatInt(std::string& out, int nValue);

// Removes leading and trailing spaces (0x20 only) in place.
char* TrimSpaces(char* pszText);
