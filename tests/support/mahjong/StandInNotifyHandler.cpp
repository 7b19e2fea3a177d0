/*
 * Sends the game start, game end and table snapshot to handlers of its own and leaves every other
 * code to the base class. The start and end handlers change the app's playing state, then the
 * table data, and call the view last, so that it reads the new state. A missing view is skipped
 * and the data is still kept.
 */
#include "tests/support/mahjong/StandInNotifyHandler.h"

#include "mahjong/MahjongView.h"
#include "platform/frame/GameFrameApp.h"
#include "tests/support/mahjong/StandInTableData.h"

bool StandInNotifyHandler::OnNotify(u32 nCode, std::span<const u8> data)
{
    switch (nCode)
    {
    case NTF_GAME_START:
        OnGameStart(data);
        return true;
    case NTF_GAME_END:
        OnGameEnd(data);
        return true;
    case NTF_TABLE_SNAPSHOT:
        OnTableSnapshot(data);
        return true;
    default:
        return CMahjongNotifyHandler::OnNotify(nCode, data);
    }
}

void StandInNotifyHandler::OnGameStart(std::span<const u8> record)
{
    GetApp().SetGamePlaying();
    m_data.OnGameStart(record);
    if (CMahjongView* pView = GetMahjongView())
        pView->OnGameStart();
}

void StandInNotifyHandler::OnGameEnd(std::span<const u8> record)
{
    GetApp().ClearGamePlaying();
    m_data.OnGameEnd(record);
    (void)GetApp().OnGameResult(record);
    if (CMahjongView* pView = GetMahjongView())
        pView->OnGameEnd(record);
}

void StandInNotifyHandler::OnTableSnapshot(std::span<const u8> record)
{
    // The seats are emptied before the state is replaced and refilled after it.
    CMahjongView* pView = GetMahjongView();
    if (pView != nullptr)
        pView->ResetSeatTiles();
    m_data.OnTableSnapshot(record);
    if (pView != nullptr)
        pView->RestoreSeats();
}
