/*
 * Handles the end of a match and its result. OnEvent passes in the records; a result is first
 * written into the application's ranking and player record and then shown by m_pResultDialog. The
 * play area gets one event before the dialog opens and another once it is up.
 */
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MatchResultDialog.h"
#include "frame_ui/stage/MatchWaitBoard.h"
#include "platform/frame/GameFrameApp.h"

#include <algorithm>

namespace
{

void SendToPlayArea(engine::EngineObject* pPlayArea, u32 nCode)
{
    if (pPlayArea != nullptr)
        static_cast<void>(pPlayArea->OnEvent(engine::MakeEngineEvent(0, nCode)));
}

} // namespace

void CGameFrameView::ShowMatchResult(std::span<const u8> record)
{
    // The raw record is kept before any check, so it is stored even when it cannot be read or a
    // dialog is already up.
    SetLastMatchResult(record);
    m_pWaitBoard->HideWaitAnimation();
    SendToPlayArea(GetMainGame(), CMD_MATCH_RESULT_OPENING);
    // While a dialog is up, a further result changes neither the ranking nor the player record.
    if (m_pResultDialog->IsShown())
        return;
    MatchResultRecord result;
    CGameFrameApp* pApp = GetFrameApp();
    if (!ReadMatchResult(record, result) || pApp == nullptr)
        return;
    // The ranking's first entry is mine only once the ranking holds me and was sorted.
    MatchRanking& ranking = pApp->GetMatchRanking();
    // The count comes with the ranking, so it is limited to the capacity before it bounds the
    // loop.
    const u32 nCount = std::min(ranking.head.nCount, MATCH_RANKING_CAPACITY);
    for (u32 i = 0; i < nCount; ++i)
    {
        MatchRankingEntry& entry = ranking.entries[i];
        if (static_cast<i32>(entry.nUserId) != pApp->GetMyUserId())
            continue;
        entry.nState = result.nRankState;
        entry.nRank = static_cast<u32>(result.nRank);
        break;
    }
    // ShowPlayerBoard builds its match details from this same record, so it is brought up to date
    // before the dialog opens.
    if (ServerPlayerRecord* pServer = pApp->FindMatchPlayer(static_cast<i32>(result.nUserId)))
    {
        pServer->nRankLevel = result.nRankLevel;
        pServer->nRatingPoints = result.nRatingPoints;
        pServer->nShownAfterRating = result.nShownAfterRating;
    }
    m_pResultDialog->Show(result);
    // Show may leave the dialog closed. The records stay updated then, but the refresh and the
    // closing event are left out.
    if (!m_pResultDialog->IsShown())
        return;
    pApp->RefreshMatchRanking();
    OnPlayerBoardAction();
    SendToPlayArea(GetMainGame(), CMD_MATCH_RESULT_SHOWN);
}

void CGameFrameView::PlayMatchEnd(std::span<const u8> /*record*/)
{
    // Earlier animations are stopped first, since the end animation uses the same centred place on
    // the wait board.
    m_pWaitBoard->HideWaitAnimation();
    m_pWaitBoard->StopCenteredAnimation();
    static_cast<void>(PlaySound("Snd_GameWin", 1, nullptr));
    m_pWaitBoard->PlayCenteredAnimation("animation_MatchEnd");
}

void CGameFrameView::HideMatchBoard()
{
    m_pResultDialog->Hide();
}

void CGameFrameView::SetLastMatchResult(std::span<const u8> record)
{
    m_pResultDialog->SetLastResult(record);
}

void CGameFrameView::SetResultDialog(engine::TextPrimitive* pDialog)
{
    m_pResultDialog->SetDialog(pDialog);
}
