/*
 * Pins the field offsets of the four player layouts at compile time, and turns the fixed-size text
 * fields of a hall record into well-ended text and a display name. EndPlayerTexts is meant for a
 * record just copied in as raw bytes, before its texts are read as strings.
 */
#include "platform/frame/PlayerRecords.h"

#include "platform/frame/RecordFields.h"

#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// Offsets follow from the field sizes: five words put the nickname at 20, and its 32 bytes put the
// mark at 52.
static_assert(offsetof(PlayerRecord, szNickname) == 20 && offsetof(PlayerRecord, szMark) == 52);
static_assert(offsetof(PlayerRecord, nCharacterId) == 76 && offsetof(PlayerRecord, nSilver) == 80);
static_assert(offsetof(PlayerRecord, szLevelName) == 88 && offsetof(PlayerRecord, nScore) == 104);
static_assert(offsetof(PlayerRecord, nPlayed) == 132 && offsetof(PlayerRecord, nRawExperience) == 136);
static_assert(offsetof(PlayerRecord, nLookOn) == 148 && offsetof(PlayerRecord, nAskBlock) == 164);
static_assert(offsetof(PlayerRecord, unused172) == 172);

// Here nDisconnections comes after nPlayed, while the hall's layout has it before nWon, so blocks
// of words can't be copied between the two; fields go by name.
static_assert(offsetof(ServerPlayerRecord, nCharacterId) == 16 && offsetof(ServerPlayerRecord, szMark) == 52);
static_assert(offsetof(ServerPlayerRecord, nTakesPart) == 88 &&
              offsetof(ServerPlayerRecord, nRankLevel) == 96);
static_assert(offsetof(ServerPlayerRecord, nRatingPoints) == 100);
static_assert(offsetof(ServerPlayerRecord, nListValue3) == 184 &&
              offsetof(ServerPlayerRecord, nSilver) == 192);
static_assert(offsetof(ServerPlayerRecord, nWon) == 196 &&
              offsetof(ServerPlayerRecord, nRawExperience) == 216);
static_assert(offsetof(ServerPlayerRecord, nShownAfterRating) == 264);

// This layout has a level index but no level name, which is why the score follows so soon after
// the silver.
static_assert(offsetof(TablePlayerRecord, nNetSpeed) == 28 && offsetof(TablePlayerRecord, szNickname) == 36);
static_assert(offsetof(TablePlayerRecord, szMark) == 68 && offsetof(TablePlayerRecord, nSilver) == 84);
static_assert(offsetof(TablePlayerRecord, nScore) == 92 &&
              offsetof(TablePlayerRecord, nRawExperience) == 116);

static_assert(offsetof(CompactPlayerRecord, szNickname) == 28 && offsetof(CompactPlayerRecord, szMark) == 60);
static_assert(offsetof(CompactPlayerRecord, nSilver) == 76 &&
              offsetof(CompactPlayerRecord, szLevelName) == 84);
static_assert(offsetof(CompactPlayerRecord, nScore) == 100 &&
              offsetof(CompactPlayerRecord, nRawExperience) == 124);

// Returns a string of its own, so the name stays valid after the record is changed or gone.
std::string GetDisplayName(const PlayerRecord& record)
{
    std::string name(GetTextField(record.szNickname));
    const std::string_view mark = GetTextField(record.szMark);
    if (!mark.empty())
        name.append("[").append(mark).append("]");
    return name;
}

void EndPlayerTexts(PlayerRecord& record)
{
    // The spans refer to the record's own arrays, so writing through them changes the record.
    // strnlen stops at the field's size, because a field filled to its last byte has no
    // terminator: a mark of 16 such bytes is read as 16, then shortened by SetTextField to leave
    // room for the end.
    for (const std::span<char> field : {std::span<char>(record.szNickname), std::span<char>(record.szMark),
                                        std::span<char>(record.szLevelName)})
    {
        // Copied first: the field is cleared before it is written.
        const std::string text(field.data(), ::strnlen(field.data(), field.size()));
        SetTextField(field, text);
    }
}
