#pragma once

#include "host/Types.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <string_view>

// Conversions between the player layouts. Every layout names a field it carries the same way,
// so a copy takes each field both records carry and leaves the target's others as they are.

// The raw experience of the server layouts that makes one point of experience.
constexpr i32 RAW_EXPERIENCE_PER_POINT = 60;

// The player's fields that both records carry, from one into the other; the texts end within
// their fields.
template <typename To, typename From>
void CopyPlayerFields(To& to, const From& from)
{
    to.nUserId = from.nUserId;
    to.nFlags = from.nFlags;
    to.nSex = from.nSex;
    to.nCarriedValue = from.nCarriedValue;
    to.nCharacterId = from.nCharacterId;
    CopyTextField(to.szNickname, from.szNickname);
    CopyTextField(to.szMark, from.szMark);
    if constexpr (requires { to.nKind = from.nKind; })
        to.nKind = from.nKind;
    if constexpr (requires { to.nTableNo = from.nTableNo; })
        to.nTableNo = from.nTableNo;
    if constexpr (requires { to.nChair = from.nChair; })
        to.nChair = from.nChair;
    if constexpr (requires { to.nNetSpeed = from.nNetSpeed; })
        to.nNetSpeed = from.nNetSpeed;
    if constexpr (requires { to.nSilver = from.nSilver; })
        to.nSilver = from.nSilver;
    if constexpr (requires { to.nLevelIndex = from.nLevelIndex; })
        to.nLevelIndex = from.nLevelIndex;
    if constexpr (requires { CopyTextField(to.szLevelName, from.szLevelName); })
        CopyTextField(to.szLevelName, from.szLevelName);
    if constexpr (requires { to.nScore = from.nScore; })
        to.nScore = from.nScore;
    if constexpr (requires { to.nDisconnections = from.nDisconnections; })
        to.nDisconnections = from.nDisconnections;
    if constexpr (requires { to.nWon = from.nWon; })
    {
        to.nWon = from.nWon;
        to.nLost = from.nLost;
        to.nDrawn = from.nDrawn;
    }
    if constexpr (requires { to.nPlayed = from.nPlayed; })
        to.nPlayed = from.nPlayed;
    if constexpr (requires { to.nRawExperience = from.nRawExperience; })
        to.nRawExperience = from.nRawExperience;
}

// A server seat record of table mode into the hall's layout: the level's name is the hall
// list's, and the experience follows from the raw experience.
void ConvertTablePlayer(PlayerRecord& player, const TablePlayerRecord& table, std::string_view levelName);

// A match player's record into a seat at the table and chair; the seat is no onlooker, and the
// words the server fills anew are cleared.
void ConvertServerPlayer(PlayerRecord& player, const ServerPlayerRecord& server, i32 nChair, i32 nTableNo);
