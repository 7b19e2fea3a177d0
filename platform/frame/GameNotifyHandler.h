#pragma once

#include "host/Types.h"

#include <span>

class CGameFrameApp;
class CGameViewBase;

// The frame's handler of server notifications, the last of the chain: a game's handler looks at
// a code first and passes what it does not know to its base's OnNotify. Each code of the
// platform has an operation of its own, so that a game replaces the handling of one code. They
// read the notification's bytes as 32-bit words and texts, checked against its length: a
// notification shorter than what it announces is refused (and logged) and changes nothing.
// They update the frame data, call the root view or send engine events to the side panel and
// the play area; what needs a missing view, panel or play area does nothing. Every nickname and
// server text they put into chat lines or boxes is shown as text, never read as markup.
class CGameNotifyHandler
{
public:
    CGameNotifyHandler() = default;
    virtual ~CGameNotifyHandler() = default;
    CGameNotifyHandler(const CGameNotifyHandler&) = delete;
    CGameNotifyHandler& operator=(const CGameNotifyHandler&) = delete;

    // Calls the operation of the code; false for a code the frame does not know.
    virtual bool OnNotify(u32 nCode, std::span<const u8> data);

    // The operations, in the order a game overrides them.
    virtual void OnCall(std::span<const u8> data);
    // Runs after every notification, also after one whose handling failed: it remembers the
    // notification for the report of a later one whose handling fails.
    virtual void AfterNotify(u32 nCode, std::span<const u8> data);
    virtual void OnAdvertUrl(std::span<const u8> data);
    virtual void OnChatMessage(std::span<const u8> data);
    virtual void OnPlayerInfo(std::span<const u8> data);
    virtual void OnDropConnection(std::span<const u8> data);
    virtual void OnLeaveAsked(std::span<const u8> data);
    virtual void OnLeaveRequestAnswer(std::span<const u8> data);
    virtual void OnHallForward(std::span<const u8> data);
    virtual void OnOnlookerLeft(std::span<const u8> data);
    virtual void OnGameOverSeatEmpty(std::span<const u8> data);
    virtual void OnGameOverSilverShort(std::span<const u8> data);
    virtual void OnGameOverScoreShort(std::span<const u8> data);
    virtual void OnGameOverScoreLimit(std::span<const u8> data);
    virtual void OnGameOverPlayerBouts(std::span<const u8> data);
    virtual void OnGameOverTableBouts(std::span<const u8> data);
    virtual void OnGameOverClosingTime(std::span<const u8> data);
    virtual void OnGameOverText(std::span<const u8> data);
    virtual void OnChatLine(std::span<const u8> data);
    virtual void OnShowResultButtons(std::span<const u8> data);
    virtual void OnIdleKick(std::span<const u8> data);
    virtual void OnAmuletUsed(std::span<const u8> data);
    virtual void OnSeatNicknames(std::span<const u8> data);
    virtual void OnQrCodeText(std::span<const u8> data);
    virtual void OnPlayerSeated(std::span<const u8> data);
    virtual void OnLeaveAgreed(std::span<const u8> data);
    virtual void OnRandomTableAssigned(std::span<const u8> data);
    // The game's start data after a random-table assignment; nothing here.
    virtual void OnRandomTableStartData(std::span<const u8> /*data*/) {}
    virtual void OnMatchRound(std::span<const u8> data);
    virtual void OnMatchList(std::span<const u8> data);
    virtual void OnEnterRefused(std::span<const u8> data);
    virtual void OnMatchBegin(std::span<const u8> data);
    virtual void OnMatchTablesLeft(std::span<const u8> data);
    virtual void OnPlayerDetail(std::span<const u8> data);
    virtual void OnMatchFinished(std::span<const u8> data);
    virtual void OnMatchResult(std::span<const u8> data);
    virtual void OnMatchPromotionWait(std::span<const u8> data);
    virtual void OnMatchTimeout(std::span<const u8> data);
    virtual void OnMatchCancelledBySystem(std::span<const u8> data);
    // Notification 211202, left to the game: nothing here.
    virtual void OnMatchGameNotice(std::span<const u8> /*data*/) {}
    virtual void OnSignUpOk(std::span<const u8> data);
    virtual void OnWithdrawn(std::span<const u8> data);
    virtual void OnSignUpFailed(std::span<const u8> data);
    virtual void OnWithdrawFailed(std::span<const u8> data);
    virtual void OnMatchEntrantCount(std::span<const u8> data);
    virtual void OnSystemBoard(std::span<const u8> data);
    virtual void OnPlayerResult(std::span<const u8> data);
    virtual void OnSafeBoxChanged(std::span<const u8> data);
    virtual void OnTableUpdate(std::span<const u8> data);

    [[nodiscard]] u32 GetLastCode() const { return m_nLastCode; }
    [[nodiscard]] u32 GetLastWord() const { return m_nLastWord; }
    [[nodiscard]] u32 GetLastLength() const { return m_nLastLength; }
    [[nodiscard]] u32 GetLastTick() const { return m_nLastTick; }

protected:
    // The word a game remembers of a notification with its code, length and tick: none here.
    [[nodiscard]] virtual u32 GetMessageWord(u32 /*nCode*/, std::span<const u8> /*data*/) const { return 0; }
    // The application and its root view, reached as every handler reaches them.
    [[nodiscard]] static CGameFrameApp& GetApp();
    [[nodiscard]] static CGameViewBase* GetView();

private:
    void ShowGameOverBox(std::span<const u8> data, const char* pszFormat, int nCountdown);
    void ShowSystemBoardText(std::span<const u8> data, std::size_t nTextOffset, const char* pszDefault);

    u32 m_nLastCode = 0;
    u32 m_nLastWord = 0;
    u32 m_nLastLength = 0;
    u32 m_nLastTick = 0;
    // The engine box of the last system message (210530) while it may still be open.
    u32 m_nRefusalBoxId = 0;
};
