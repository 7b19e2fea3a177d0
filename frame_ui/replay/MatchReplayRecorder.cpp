/*
 * Writes and restores the part of a match replay that describes the table, and passes saved files
 * on for upload. WriteTable puts down one table record followed by one player record for each
 * chair; StartPlayback reads them back in the same order into the app's enter, server and seat
 * records. OnFileSaved runs after a successful save and starts a background upload if the room and
 * the game ini ask for one.
 */
#include "frame_ui/replay/MatchReplayRecorder.h"

#include "engine/core/FileNames.h"
#include "frame_ui/replay/FtpUploadJob.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "host/ByteReader.h"
#include "host/ByteWriter.h"
#include "host/Profile.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameResultRecords.h"
#include "platform/frame/GameViewBase.h"

#include <algorithm>
#include <vector>

void CMatchReplayRecorder::WriteTable()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !IsRecording())
        return;
    MatchReplayTableRecord table = MakeMatchReplayTableRecord(pApp->GetEnterRecord());
    // A count beyond the seats could not be read back.
    u32& nCount = table.enterWords0[3];
    nCount = std::min(nCount, MAX_SEATS);
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    WriteReplayRecord(writer, table);
    m_stream.Append(bytes);
    for (u32 nChair = 0; nChair < nCount; ++nChair)
        WritePlayer(nChair);
}

void CMatchReplayRecorder::WritePlayer(u32 nChair)
{
    if (!IsRecording())
        return;
    CGameFrameApp* pApp = GetFrameApp();
    const ServerPlayerRecord* pServer =
        pApp != nullptr ? pApp->GetServerRecord(static_cast<i32>(nChair)) : nullptr;
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    // A chair without a server record still gets a default one. Playback matches record i to chair
    // i, so leaving out chair 1 would put chair 2's player on chair 1.
    WriteReplayRecord(writer,
                      pServer != nullptr ? MakeMatchReplayPlayerRecord(*pServer) : MatchReplayPlayerRecord{});
    m_stream.Append(bytes);
}

void CMatchReplayRecorder::StartPlayback()
{
    CGameFrameApp* pApp = GetFrameApp();
    host::ByteReader tableReader(GetTableRecord());
    MatchReplayTableRecord table;
    if (pApp == nullptr || !ReadReplayRecord(tableReader, table))
        return;
    // The table goes in before the players, and each server record is filled before the seat that
    // is built from it. A chair whose record cannot be read is passed over and the others are
    // still restored.
    ApplyMatchReplayTableRecord(pApp->GetEnterRecord(), table);
    pApp->ApplyEnterRecordHead();
    for (u32 i = 0; i < m_stream.GetPlayerCount(); ++i)
    {
        host::ByteReader reader(GetPlayerRecord(i));
        MatchReplayPlayerRecord record;
        const auto nChair = static_cast<i32>(i);
        ServerPlayerRecord* pServer = pApp->GetServerRecord(nChair);
        PlayerRecord* pSeat = pApp->GetSeatRecord(nChair);
        if (pServer == nullptr || pSeat == nullptr || !ReadReplayRecord(reader, record))
            continue;
        ApplyMatchReplayPlayerRecord(*pServer, record);
        pApp->FillPlayerFromServer(*pSeat, *pServer, nChair, static_cast<i32>(pApp->GetTableNo()));
    }
    if (CGameViewBase* pView = pApp->GetGameView())
        pView->ShowEliminationRound();
    Rewind();
}

void CMatchReplayRecorder::OnFileSaved(const std::string& path)
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !pApp->IsReplayUploadEnabled())
        return;
    const std::string ini = pApp->GetGameIniPath();
    const std::string url = host::GetProfileString(SETTINGS_SECTION, UPLOAD_URL_KEY, "", ini);
    if (url.empty())
        return;
    const host::FtpMode mode = host::GetProfileInt(SETTINGS_SECTION, FTP_ACTIVE_KEY, 1, ini) == 0
                                   ? host::FtpMode::Passive
                                   : host::FtpMode::Active;
    // The remote folder is empty because the address already holds the path. With window 0 nobody
    // is told the outcome, and the worker frees the job itself.
    StartFtpUpload(path, url, "", engine::GetFileNameLowerExt(path),
                   host::GetProfileString(SETTINGS_SECTION, USER_KEY, "", ini),
                   host::GetProfileString(SETTINGS_SECTION, PASSWORD_KEY, "", ini), 0, 0, mode);
}
