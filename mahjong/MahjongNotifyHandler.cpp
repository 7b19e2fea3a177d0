/*
 * Routes the mahjong table's notifications to the mahjong view. OnNotify offers a code to
 * Dispatch, which looks it up, has IsNoticeWhole check the bytes and runs one operation; a code
 * that Dispatch declines goes on to CGameNotifyHandler. The operations read their records without
 * checking the size themselves, so they count on Dispatch having done it. The view is looked up
 * afresh for each call, and its part of the work is skipped when there is none.
 */
#include "mahjong/MahjongNotifyHandler.h"

#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

[[nodiscard]] bool IsGangDone(u32 nCode)
{
    return nCode == NTF_MING_GANG_DONE || nCode == NTF_AN_GANG_DONE || nCode == NTF_BU_GANG_DONE;
}

} // namespace

// The cast gives null both when there is no main game and when it is another kind of view, so one
// null test in the callers covers both.
CMahjongView* CMahjongNotifyHandler::GetMahjongView()
{
    return dynamic_cast<CMahjongView*>(GetApp().GetMainGame());
}

u32 CMahjongNotifyHandler::GetMessageWord(u32 nCode, std::span<const u8> data) const
{
    return GetNoticeMessageId(nCode, data);
}

bool CMahjongNotifyHandler::OnNotify(u32 nCode, std::span<const u8> data)
{
    // Dispatch returns true for a damaged table record as well, and the short circuit then keeps
    // that record from the frame's handler.
    return Dispatch(nCode, data) || CGameNotifyHandler::OnNotify(nCode, data);
}

bool CMahjongNotifyHandler::Dispatch(u32 nCode, std::span<const u8> data)
{
    using Operation = void (CMahjongNotifyHandler::*)(std::span<const u8>);
    struct Row
    {
        u32 nCode;
        Operation operation;
    };
    // Calls through these pointers are virtual, so a derived handler's override runs without a
    // change here. The gang codes and NTF_REFRESH_SEATS have no row because their operations take
    // other parameters.
    static constexpr Row ROWS[] = {
        {NTF_PLAYER_READY, &CMahjongNotifyHandler::OnPlayerReady},
        {NTF_PLAYER_OFFLINE, &CMahjongNotifyHandler::OnPlayerOffline},
        {NTF_TILES_THROWN, &CMahjongNotifyHandler::OnTileThrown},
        {NTF_TILE_DRAWN, &CMahjongNotifyHandler::OnTileDrawn},
        {NTF_PASS_DONE, &CMahjongNotifyHandler::OnPassDone},
        {NTF_PENG_CLAIMED, &CMahjongNotifyHandler::OnPengClaimed},
        {NTF_CHI_CLAIMED, &CMahjongNotifyHandler::OnChiClaimed},
        {NTF_WIN_CHANCE, &CMahjongNotifyHandler::OnWinChance},
        {NTF_PENG_DONE, &CMahjongNotifyHandler::OnPengDone},
        {NTF_CHI_DONE, &CMahjongNotifyHandler::OnChiDone},
        {NTF_FLOWER_REPLACED, &CMahjongNotifyHandler::OnFlowerReplaced},
        {NTF_GAME_MESSAGE, &CMahjongNotifyHandler::OnGameMessage},
        {NTF_VIEW_HAND_ASKED, &CMahjongNotifyHandler::OnHandViewAsk},
        {NTF_VIEW_HAND_PERMISSION, &CMahjongNotifyHandler::OnHandViewAnswer},
        {NTF_SHOW_HAND, &CMahjongNotifyHandler::OnShowHand},
    };
    const Row* pRow = nullptr;
    for (const Row& row : ROWS)
    {
        if (row.nCode == nCode)
            pRow = &row;
    }
    if (pRow == nullptr && !IsGangDone(nCode) && nCode != NTF_REFRESH_SEATS)
        return false;
    if (!IsNoticeWhole(nCode, data))
    {
        CommLog("notification %u of %zu bytes is damaged: dropped", nCode, data.size());
        return true;
    }
    // The codes without a row are taken first; past them pRow cannot be null, because the test
    // further up has already returned for codes that are in neither group.
    if (IsGangDone(nCode))
        OnGangDone(nCode, data);
    else if (nCode == NTF_REFRESH_SEATS)
        OnSeatsRefresh();
    else
        (this->*(pRow->operation))(data);
    return true;
}

void CMahjongNotifyHandler::OnPlayerReady(std::span<const u8> data)
{
    // The table data takes the record before the view reacts, and takes it even when no mahjong
    // view is up.
    if (CMahjongApp* pApp = GetMahjongApp())
    {
        if (CMahjongTableData* pData = pApp->GetMahjongData())
            pData->SetSeatReady(data);
    }
    if (CMahjongView* pView = GetMahjongView())
        pView->OnPlayerReady(static_cast<i32>(ReadNotice<PlayerReadyNotice>(data).head.nChair));
}

void CMahjongNotifyHandler::OnTileThrown(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnTileThrown(ReadNotice<ThrownNotice>(data));
}

void CMahjongNotifyHandler::OnTileDrawn(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnTileDrawn(ReadNotice<DrawnNotice>(data));
}

void CMahjongNotifyHandler::OnPassDone(std::span<const u8> data)
{
    // NTF_PASS_DONE has no entry in NOTICE_SHAPES, so a record of any length gets here, an empty
    // one included, and goes on unread.
    if (CMahjongView* pView = GetMahjongView())
        pView->OnPassDone(data);
}

void CMahjongNotifyHandler::OnPengClaimed(std::span<const u8> data)
{
    // A claim is checked as far as head.nChair, less than for a finished meld, so the fields
    // behind the chair may not have been received.
    if (CMahjongView* pView = GetMahjongView())
        pView->OnPengClaimed(ReadNotice<ClaimRecord>(data));
}

void CMahjongNotifyHandler::OnPengDone(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnPengDone(ReadNotice<ClaimRecord>(data));
}

void CMahjongNotifyHandler::OnChiClaimed(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnChiClaimed(ReadNotice<ClaimRecord>(data));
}

void CMahjongNotifyHandler::OnChiDone(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnChiDone(ReadNotice<ClaimRecord>(data));
}

void CMahjongNotifyHandler::OnWinChance(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnWinChance(ReadNotice<WinChanceNotice>(data));
}

void CMahjongNotifyHandler::OnGangDone(u32 nCode, std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnGangDone(nCode, ReadNotice<ClaimRecord>(data));
}

void CMahjongNotifyHandler::OnFlowerReplaced(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnFlowerReplaced(ReadNotice<FlowerRecord>(data));
}

void CMahjongNotifyHandler::OnGameMessage(std::span<const u8> data)
{
    const auto head = ReadNotice<GameMessageHead>(data);
    // subspan needs the offset and length to lie inside data. IsNoticeWhole has ensured it: with
    // an nLength of 12, at least 12 bytes follow the head.
    if (CMahjongView* pView = GetMahjongView())
        pView->OnGameMessage(head, data.subspan(sizeof(GameMessageHead), head.nLength));
}

void CMahjongNotifyHandler::OnPlayerOffline(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnPlayerOffline(ReadNotice<u32>(data));
}

void CMahjongNotifyHandler::OnHandViewAsk(std::span<const u8> data)
{
    const u32 nAsker = ReadNotice<u32>(data);
    const CMahjongApp* pApp = GetMahjongApp();
    // The null test must stay first, as the other two call through pApp. An ask refused here never
    // reaches the view.
    if (pApp == nullptr || pApp->IsRejectingHandViewAsks() ||
        pApp->GetAskBlockWord(static_cast<i32>(nAsker)) != 0)
        return;
    if (CMahjongView* pView = GetMahjongView())
        pView->OnHandViewAsk(nAsker);
}

void CMahjongNotifyHandler::OnHandViewAnswer(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnHandViewAnswer(ReadNotice<ViewHandAnswerNotice>(data));
}

void CMahjongNotifyHandler::OnShowHand(std::span<const u8> data)
{
    if (CMahjongView* pView = GetMahjongView())
        pView->OnShowHand(ReadNotice<ShowHandNotice>(data));
}

void CMahjongNotifyHandler::OnSeatsRefresh()
{
    if (GetApp().IsGamePlaying())
        return;
    if (CMahjongView* pView = GetMahjongView())
        pView->OnSeatsRefresh();
}
