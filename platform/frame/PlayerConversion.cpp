/*
 * Fills the hall's player layout from a server record: shared fields are copied by name, then
 * those the source lacks are set.
 */
#include "platform/frame/PlayerConversion.h"

#include <algorithm>
#include <iterator>

void ConvertTablePlayer(PlayerRecord& player, const TablePlayerRecord& table, std::string_view levelName)
{
    CopyPlayerFields(player, table);
    SetTextField(player.szLevelName, levelName);
    // Whole division drops the remainder: a raw 150 gives 2 points.
    player.nExperience = static_cast<i32>(table.nRawExperience) / RAW_EXPERIENCE_PER_POINT;
}

void ConvertServerPlayer(PlayerRecord& player, const ServerPlayerRecord& server, i32 nChair, i32 nTableNo)
{
    // The server record has no kind, level or score, so player keeps its own.
    CopyPlayerFields(player, server);
    player.nTableNo = static_cast<u32>(nTableNo);
    player.nChair = static_cast<u32>(nChair);
    player.nLookOn = 0;
    std::fill(std::begin(player.nCleared152), std::end(player.nCleared152), 0u);
    player.nAskBlock = 0;
    player.nCleared168 = 0;
}
