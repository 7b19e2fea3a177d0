#pragma once

#include "host/Types.h"

#include <array>
#include <string>

struct PlayerRecord;

// The eleven statistics lines of the table form of the player detail board, top to bottom:
// silver rooms lead with silver and wealth title, score rooms with score and level.
using PlayerDetailLines = std::array<std::string, 11>;
[[nodiscard]] PlayerDetailLines MakePlayerDetailLines(const PlayerRecord& record, bool bSilverRoom);

// count / total x 100 with two decimals and a per cent sign; "0.00%" without games.
[[nodiscard]] std::string FormatGameRate(u32 nCount, u32 nTotal);
// The share of games won, as FormatGameRate; a player without games has lost none: "100%".
[[nodiscard]] std::string FormatWinRate(u32 nWon, u32 nTotal);
