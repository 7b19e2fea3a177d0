#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Container.h"
#include "engine/objects/EngineObject.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

struct PlayerRecord;

namespace engine
{
class EventSequencer;
}

// The root view as the frame core sees it: every operation that the application, the
// connection, the hall link and the notification handler ask of the table screen, each empty
// here. The game frame's stage derives from it and fills them in; the frame core never knows
// the screens themselves. Texts only have to live during a call; records are the frame data's
// own (players) or the notification's bytes with their length.
class CGameViewBase : public engine::Container
{
public:
    // A character picture's size type: 1 the 32 x 32 picture, 2 the 48 x 48 one, any other the
    // 135 x 270 figure.
    static constexpr i32 CHARACTER_SMALL = 1;
    static constexpr i32 CHARACTER_MEDIUM = 2;

    // The stage's two big children, the play area ("MainGame") and the side panel
    // ("SubSystem"); null until the game has made them.
    [[nodiscard]] engine::EngineObject* GetMainGame() const { return m_pMainGame; }
    [[nodiscard]] engine::EngineObject* GetSidePanel() const { return m_pSidePanel; }
    // The stage's event sequencer, made in match mode; null without one.
    [[nodiscard]] virtual engine::EventSequencer* GetEventSequencer() const { return nullptr; }

    virtual void OnLoginReply210200() {}
    virtual void OnLoginReply210210() {}
    virtual void OnLoginReply210220() {}

    // The match sign-up states, in this order.
    virtual void OnEnterGame() {}
    virtual void ShowSignUpFee() {}
    virtual void ShowWashedOut() {}
    virtual void ShowMatchEnded() {}
    virtual void ShowMatchLate() {}
    virtual void ShowSystemCancelled() {}
    virtual void ShowSelfCancelled() {}
    virtual void ShowWaitSignUpCheck() {}
    virtual void ShowSystemRejected() {}
    virtual void ShowMatchStarted() {}
    virtual void OnSignUpOk() {}
    virtual void OnWithdrawn() {}

    // Message boxes over the stage; the events are copied. They answer what the box does.
    virtual int ShowConfirmBox(std::string_view /*text*/, const engine::EngineEvent* /*pOkEvent*/,
                               const engine::EngineEvent* /*pCancelEvent*/, int /*nCountdown*/,
                               u32 /*nStyle*/, std::string_view /*emote*/)
    {
        return 0;
    }
    virtual int ShowGameOverBox(std::string_view /*text*/, int /*nCountdown*/, u32 /*nStyle*/,
                                std::string_view /*emote*/)
    {
        return 0;
    }
    virtual int ShowLinkBox(std::string_view /*text*/, std::string_view /*link*/, int /*nLinkArgument*/,
                            int /*nCountdown*/, u32 /*nStyle*/, std::string_view /*emote*/,
                            std::string_view /*caption1*/, std::string_view /*caption2*/)
    {
        return 0;
    }

    // Asks again for the details of the user on the shown player board.
    virtual void OpenBoardUser() {}
    virtual void ShowSystemBoard(std::string_view /*text*/, u32 /*nColor*/, int /*nSize*/) {}

    virtual void ShowEliminationRound() {}
    virtual void PlayMatchBegin(std::span<const u8> /*record*/) {}
    virtual void ShowTablesPlaying(std::span<const u8> /*record*/) {}
    virtual void OnMatchPlayerInfo(std::span<const u8> /*record*/) {}
    virtual void QueueMatchEnd(std::span<const u8> /*record*/) {}
    virtual void QueueMatchResult(std::span<const u8> /*record*/) {}

    // Table notifications, handed on to the play area and the side panel.
    virtual void OnRandomTable() {}
    virtual void OnPlayerEnter(PlayerRecord& /*record*/) {}
    virtual void OnPlayerLeave(PlayerRecord& /*record*/) {}
    virtual void OnLookerEnter(PlayerRecord& /*record*/) {}
    virtual void OnLookerLeave(PlayerRecord& /*record*/) {}
    virtual void ShowExitRequest(std::span<const u8> /*record*/) {}
    virtual void OnTableChanged() {}
    virtual void OnSafeBoxNotice(std::span<const u8> /*record*/) {}
    // 52-byte name entries by chair.
    virtual void BroadcastSeatNicknames(std::span<const u8> /*names*/) {}

    // Cancels the play area's pending idle-leave event, if one is pending.
    virtual void StopIdleLeaveTimer() {}

    // What the frame window asks of the stage.
    // The size of the normal (not fitted) frame; the frame window takes it while not fitted.
    [[nodiscard]] virtual bool IsFitted() const { return true; }
    [[nodiscard]] virtual i32 GetMinFrameWidth() const { return 0; }
    [[nodiscard]] virtual i32 GetMinFrameHeight() const { return 0; }
    // The side panel's advert bar loads its page.
    virtual void NavigateAdvert() {}
    // A user's details from the hall; the small player board and where it goes (client
    // coordinates).
    virtual void ShowPlayerDetail(const PlayerRecord& /*record*/) {}
    [[nodiscard]] virtual bool IsPlayerBoardShowing(u32 /*nUserId*/) const { return false; }
    virtual void PlacePlayerBoard(u32 /*nUserId*/, i32 /*x*/, i32 /*y*/) {}
    // A player's details: online the hall is asked for them (the shown player board hidden
    // first when asked), stand-alone the detail board opens at the cursor.
    virtual void ShowUserInfo(u32 /*nUserId*/, engine::Toggle /*hideBoard*/) {}
    // The image name of a character's picture of that size type (1: the 32 x 32 portrait),
    // loaded on first use; empty while the view has none to give.
    [[nodiscard]] virtual std::string GetCharacterImageName(i32 /*nCharacterId*/, i32 /*nSizeType*/)
    {
        return {};
    }
    // The table screen starts: the play area is told (a replay does this when it opens).
    virtual void OnGameStartClicked() {}
    // The quit decisions' screens: the match's quit board and the forced-exit box.
    virtual void ShowQuitConfirmBoard() {}
    virtual void ShowForcedExitBox() {}

protected:
    void SetMainGameObject(engine::EngineObject* pMainGame) { m_pMainGame = pMainGame; }
    void SetSidePanelObject(engine::EngineObject* pSidePanel) { m_pSidePanel = pSidePanel; }

private:
    engine::EngineObject* m_pMainGame = nullptr;  // owned by the object module
    engine::EngineObject* m_pSidePanel = nullptr; // owned by the object module
};
