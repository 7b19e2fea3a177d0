/*
 * Copies the room, table data and seats of the running application into the record stream, and
 * puts them back when a loaded file is played. The stream gets one table record and then the
 * player records in chair order, an order StartPlayback relies on when it takes player record i
 * for seat i. Writing needs an active recording; a completed StartPlayback ends in the base
 * class's Rewind.
 */
#include "frame_ui/replay/ReplayRecorder.h"

#include "frame_ui/replay/ReplayRecords.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameResultRecords.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/GameViewBase.h"

#include <algorithm>
#include <vector>

namespace
{

// Words 8 to 11 of the table data's game-state record; 0 for those it does not hold.
u32 StateWord(const CGameTableData* pTableData, std::size_t nWord)
{
    if (pTableData == nullptr)
        return 0;
    const std::span<const u32> words = pTableData->GetGameStateWords();
    return nWord < words.size() ? words[nWord] : 0;
}

} // namespace

void CReplayRecorder::WriteTable()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !IsRecording())
        return;
    const CGameTableData* pTableData = pApp->GetTableData();
    ReplayTableRecord table;
    table.nRoomId = pApp->GetRoomId();
    table.nTableNo = pApp->GetTableNo();
    // The loop below writes this many player records, so the stored count and the records behind
    // it agree even when the application reports more than MAX_SEATS.
    table.nPlayerCount = std::min(pApp->GetSeatCount(), MAX_SEATS);
    table.nRoomOptions = pApp->GetRoomOptions();
    table.nSilverRoom = pApp->IsSilverRoom() ? 1 : 0;
    table.nStateWord8 = StateWord(pTableData, 8);
    table.nStateWord9 = StateWord(pTableData, 9);
    table.nStateWord10 = StateWord(pTableData, 10);
    table.nStateWord11 = StateWord(pTableData, 11);
    table.nRoomConfig = pApp->GetRoomConfig();
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    WriteReplayRecord(writer, table);
    m_stream.Append(bytes);
    for (u32 nChair = 0; nChair < table.nPlayerCount; ++nChair)
        WritePlayer(nChair);
}

void CReplayRecorder::WritePlayer(u32 nChair)
{
    if (!IsRecording())
        return;
    CGameFrameApp* pApp = GetFrameApp();
    const PlayerRecord* pSeat = pApp != nullptr ? pApp->GetSeatRecord(static_cast<i32>(nChair)) : nullptr;
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    // A chair without a seat record still gets a default one: player records are found by
    // position, so leaving one out would shift those of later chairs.
    WriteReplayRecord(writer, pSeat != nullptr ? MakeReplayPlayerRecord(*pSeat) : ReplayPlayerRecord{});
    m_stream.Append(bytes);
}

void CReplayRecorder::StartPlayback()
{
    CGameFrameApp* pApp = GetFrameApp();
    // A table head that is not accepted ends the method before the seats are filled, the table
    // screen is started or playback is rewound.
    if (pApp == nullptr || !pApp->ApplyRoomTableHead(GetTableRecord()))
        return;
    for (u32 i = 0; i < m_stream.GetPlayerCount(); ++i)
    {
        host::ByteReader reader(GetPlayerRecord(i));
        ReplayPlayerRecord record;
        PlayerRecord* pSeat = pApp->GetSeatRecord(static_cast<i32>(i));
        if (pSeat != nullptr && ReadReplayRecord(reader, record))
            pApp->ConvertPlayerRecordC(*pSeat, record.player);
    }
    if (CGameViewBase* pView = pApp->GetGameView())
        pView->OnGameStartClicked();
    Rewind();
}
