#include "frame_ui/match/MatchPlayerDetailRecord.h"

#include "host/ByteReader.h"
#include "platform/frame/PlayerConversion.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

// The server record read as words: its results from word 27, its match values from word 46.
constexpr std::size_t WORD_SIZE = 4;
constexpr std::size_t SERVER_RESULTS_WORD = 27;
constexpr std::size_t SERVER_MATCH_VALUES_WORD = 46;

// A text that fills its field is cut to end within it, without splitting a character.
template <std::size_t N>
void TerminateText(char (&field)[N])
{
    const std::string text(GetTextField(field));
    SetTextField(field, text);
}

} // namespace

MatchPlayerDetailRecord MakeMatchPlayerDetail(const ServerPlayerRecord& server)
{
    u32 words[sizeof(ServerPlayerRecord) / WORD_SIZE] = {};
    std::memcpy(words, &server, sizeof(words));
    MatchPlayerDetailRecord record;
    CopyPlayerFields(record, server);
    record.nRankLevel = server.nRankLevel;
    record.nRatingPoints = server.nRatingPoints;
    record.nNextRankPoints = server.nShownAfterRating;
    // The board's results are the server record's from word 27, not the totals it copied.
    record.nWon = words[SERVER_RESULTS_WORD];
    record.nLost = words[SERVER_RESULTS_WORD + 1];
    record.nDrawn = words[SERVER_RESULTS_WORD + 2];
    record.nValue23 = words[SERVER_RESULTS_WORD + 3];
    record.nValue24 = words[SERVER_RESULTS_WORD + 4];
    std::copy_n(words + SERVER_MATCH_VALUES_WORD, std::size(record.nMatchValues), record.nMatchValues);
    return record;
}

bool ReadMatchPlayerDetail(std::span<const u8> bytes, MatchPlayerDetailRecord& out)
{
    out = {};
    host::ByteReader reader(bytes);
    MatchPlayerDetailRecord record;
    if (!reader.ReadRecord(record))
        return false;
    TerminateText(record.szNickname);
    TerminateText(record.szMark);
    out = record;
    return true;
}
