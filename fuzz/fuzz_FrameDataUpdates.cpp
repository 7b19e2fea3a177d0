// Records the server sends for the frame data: match rounds, seat lists, login seats, table
// changes, accepted match entries, game results, seat results and values, nicknames, the silver
// prompts' words and the match list, each read as far as its length and no further.
#include "fuzz/FrameFuzzApp.h"
#include "platform/frame/GameConnection.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

// Overlays the record on the app's match ranking, refreshes it and compares the user ids from
// before and after. A refresh that drops, repeats or alters an id aborts the run; a new order of
// the same ids passes.
void ApplyRanking(FuzzFrameApp& app, std::span<const u8> record)
{
    MatchRanking& ranking = app.GetMatchRanking();
    // The smaller of the two sizes bounds the copy on both sides. A short record overwrites only
    // the front of the ranking, and the remaining bytes keep what the app had there.
    std::memcpy(RecordBytes(ranking).data(), record.data(), std::min(record.size(), sizeof(MatchRanking)));
    std::vector<u32> before;
    for (const MatchRankingEntry& entry : ranking.entries)
        before.push_back(entry.nUserId);
    app.RefreshMatchRanking();
    // The sort only moves entries.
    std::vector<u32> after;
    for (const MatchRankingEntry& entry : ranking.entries)
        after.push_back(entry.nUserId);
    // Sorting both lists takes order out of the comparison but keeps duplicates: ids 7, 7, 9
    // turned into 7, 9, 9 still differ.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after)
        std::abort();
}

void Apply(FuzzFrameApp& app, CGameConnection& connection, u8 nOperation, std::span<const u8> record)
{
    switch (nOperation)
    {
    case 0:
        (void)app.SetEnterRecord(record);
        break;
    case 1:
        (void)app.ApplySeatList(record);
        break;
    case 2:
        (void)app.ApplySeatEntries(record);
        break;
    case 3:
        (void)app.ApplyTableUpdate(record);
        break;
    case 4:
        (void)app.OnEnterAccepted(record);
        break;
    case 5:
        (void)app.OnGameResult(record);
        break;
    case 6:
        (void)app.ApplyRoomTableHead(record);
        break;
    case 7:
        (void)app.ApplySeatResult(record);
        break;
    case 8:
        (void)app.ApplySeatValue(record);
        break;
    case 9:
        app.ApplyAllSeats(record);
        break;
    case 10:
        app.PromptCarrySilverLow(record);
        app.PromptCarrySilverHigh(record);
        break;
    case 11:
        connection.ApplyLoginSeats(record);
        break;
    case 12:
        connection.CopyToTableData(record);
        connection.CopyToTableDataB(record);
        break;
    // The caller reduces the operation modulo 14, so only 13 lands here.
    default:
        ApplyRanking(app, record);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    // Built once and used again for later inputs, while the app below is new on each run.
    static CGameConnection s_connection(nullptr, 0, 0, 0);
    FuzzFrameApp app(pData[0]);
    const std::span<const u8> record(pData + 2, nSize - 2);
    // A second byte of 27 gives 27 % 14 = 13, the ranking; 14 gives 0, the enter record.
    Apply(app, s_connection, static_cast<u8>(pData[1] % 14), record);
    // Starts at -1 so that the lookups also meet a chair below zero.
    for (i32 nChair = -1; nChair <= 8; ++nChair)
    {
        (void)app.GetSeatDisplayName(nChair);
        (void)app.GetMatchSeatValue(nChair);
        const i32 nUserId = static_cast<i32>(app.GetSeatUserId(nChair));
        (void)app.GetUserDisplayName(nUserId);
        (void)app.IsPrivileged(nUserId);
    }
    app.CheckPlayerTexts();
    return 0;
}
