/*
 * Fills the match player detail record in two ways: converted from the server's player record, or
 * read from raw bytes that already have the detail layout. Both ways leave the nickname and the
 * mark terminated.
 */
#include "frame_ui/MatchPlayerDetailRecord.h"

#include "host/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace
{

// The server record read as words: its results from word 27, its match values from word 46.
constexpr std::size_t WORD_SIZE = 4;
// Word indexes count 4 bytes each, so these are byte offsets 108 and 184; they hold only while the
// server record's layout stays as it is.
constexpr std::size_t SERVER_RESULTS_WORD = 27;
constexpr std::size_t SERVER_MATCH_VALUES_WORD = 46;

template <std::size_t N>
void CopyText(char (&target)[N], const char (&source)[N])
{
    // At most N - 1 characters are taken, so a source that fills its array without a terminator
    // loses its last character to the one added here.
    const std::size_t nLength = strnlen(source, N - 1);
    std::memcpy(target, source, nLength);
    target[nLength] = '\0';
}

template <std::size_t N>
void TerminateText(char (&text)[N])
{
    text[N - 1] = '\0';
}

} // namespace

MatchPlayerDetailRecord MakeMatchPlayerDetail(const ServerPlayerRecord& server)
{
    u32 words[sizeof(ServerPlayerRecord) / WORD_SIZE] = {};
    // Copying into words lets the fields be read by index without casting the record's pointer.
    std::memcpy(words, &server, sizeof(words));
    MatchPlayerDetailRecord record;
    record.nUserId = server.nUserId;
    record.nFlags = server.nFlags;
    record.nValueA = server.nValueA;
    record.nValueB = server.nValueB;
    record.nCharacterId = server.nValueC;
    CopyText(record.szNickname, server.szNickname);
    CopyText(record.szMark, server.szMark);
    record.nRankLevel = server.nRankLevel;
    record.nRatingPoints = server.nRatingPoints;
    record.nNextRankPoints = server.nShownAfterRating;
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
    // Cleared first, so too short an input leaves an empty record and not the caller's old values.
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
