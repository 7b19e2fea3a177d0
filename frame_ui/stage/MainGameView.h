#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Container.h"
#include "host/Types.h"
#include "platform/frame/MainGameViewCommands.h"

#include <memory>
#include <span>

class CReplayBase;

// The base of every game's play area, the stage's "MainGame": the slot of the replay recorder,
// the idle-leave timer that asks a seated player who does not start to leave, the room's
// silver-limit check and the hook through which a server's text reaches the game. It takes
// every event for itself: codes it does not know are swallowed, never handed to the engine's
// default handling (a hide event leaves it shown).
class CMainGameView : public engine::Container, public CMainGameViewCommands
{
public:
    // The idle-leave box.
    static constexpr const char* IDLE_LEAVE_TEXT = "由于您长时间没有开始游戏，系统请您离开游戏";
    static constexpr int IDLE_LEAVE_COUNTDOWN = 10;
    static constexpr u32 IDLE_LEAVE_STYLE = 0x30;
    static constexpr const char* IDLE_LEAVE_EMOTE = "qvf抱歉";
    // Where the login reply holds the idle seconds, and where a text record holds its text.
    static constexpr std::size_t IDLE_SECONDS_OFFSET = 56;
    static constexpr std::size_t TEXT_RECORD_TEXT_OFFSET = 32;
    // The replay board stands above the play area and cuts longer pauses to this.
    static constexpr double REPLAY_DEPTH = 10000.0;
    static constexpr i32 REPLAY_STEP_TIME = 5000;

    ~CMainGameView() override;
    int OnEvent(const engine::EngineEvent& event) override;
    // The replay board stays at the bottom of the play area, whatever its size.
    void Layout() override;

    // The confirming button of an in-game box; no class fills it.
    virtual void OnBoxOk() {}
    // In a room that records replays, or in replay mode, makes the recorder of the room's kind
    // (the match recorder in match mode); it is shown in replay mode only.
    virtual void CreateReplay();
    // The recorder of the room's kind: the match recorder in match mode, else the room's.
    [[nodiscard]] virtual std::unique_ptr<CReplayBase> NewReplayRecorder();
    virtual void ReservedHook() {}
    virtual void ClearTable() {}
    virtual void RefreshTable() {}
    // In a room with configuration bits 0x40 and 0x80: the seconds from the login reply.
    virtual void LoadIdleLeaveSeconds();
    // Cancels a pending timer, then, in a room with bits 0x40 and 0x80 and seconds above 0,
    // starts the delay whose end asks the player to leave.
    virtual void StartIdleLeaveTimer();
    virtual void StopIdleLeaveTimer();
    // In a room with configuration bit 0x2: the connection's room silver-limit check (it shows
    // its own prompts).
    virtual void CheckSilverLimitRoom();
    // The record of a server's text notification whose text is not empty.
    virtual void OnQrCodeText(std::span<const u8> /*record*/) {}

    [[nodiscard]] CReplayBase* GetReplay() const { return m_pReplay; }
    [[nodiscard]] u64 GetIdleActionKey() const { return m_idleActionKey; }
    [[nodiscard]] i32 GetIdleSeconds() const { return m_idleSeconds; }

private:
    [[nodiscard]] static bool IsIdleLeaveRoom();

    CReplayBase* m_pReplay = nullptr; // owned by the object module
    u64 m_idleActionKey = 0;
    i32 m_idleSeconds = -1;
};
