#pragma once

#include "platform/frame/GameViewBase.h"

// The table screen until the game's own stage is built: the view base with its two children,
// the play area "MainGame" and the side panel "SubSystem" (stand-ins that log what they get).
// Every operation the frame calls on it writes one day-log line; opening the screen enters the
// table (or the match) as the game's stage does.
class CStandInStage : public CGameViewBase
{
public:
    void Create() override;
    void Start() override;

    void OnLoginReply210200() override;
    void OnLoginReply210210() override;
    void OnLoginReply210220() override;
    void OnEnterGame() override;
    void ShowSignUpFee() override;
    void ShowWashedOut() override;
    void ShowMatchEnded() override;
    void ShowMatchLate() override;
    void ShowSystemCancelled() override;
    void ShowSelfCancelled() override;
    void ShowWaitSignUpCheck() override;
    void ShowSystemRejected() override;
    void ShowMatchStarted() override;
    void OnSignUpOk() override;
    void OnWithdrawn() override;
    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override;
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override;
    int ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                    u32 nStyle, std::string_view emote, std::string_view caption1,
                    std::string_view caption2) override;
    void OpenBoardUser() override;
    void ShowSystemBoard(std::string_view text, u32 nColor, int nSize) override;
    void ShowEliminationRound() override;
    void PlayMatchBegin(std::span<const u8> record) override;
    void ShowTablesPlaying(std::span<const u8> record) override;
    void OnMatchPlayerInfo(std::span<const u8> record) override;
    void QueueMatchEnd(std::span<const u8> record) override;
    void QueueMatchResult(std::span<const u8> record) override;
    void OnRandomTable() override;
    void OnPlayerEnter(PlayerRecord& record) override;
    void OnPlayerLeave(PlayerRecord& record) override;
    void OnLookerEnter(PlayerRecord& record) override;
    void OnLookerLeave(PlayerRecord& record) override;
    void ShowExitRequest(std::span<const u8> record) override;
    void OnTableChanged() override;
    void OnSafeBoxNotice(std::span<const u8> record) override;
    void BroadcastSeatNicknames(std::span<const u8> names) override;
    void StopIdleLeaveTimer() override;
    void NavigateAdvert() override;
    void ShowPlayerDetail(const PlayerRecord& record) override;
    void PlacePlayerBoard(u32 nUserId, i32 x, i32 y) override;
    void ShowQuitConfirmBoard() override;
    void ShowForcedExitBox() override;
    int OnEvent(const engine::EngineEvent& event) override;
};
