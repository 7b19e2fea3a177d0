#pragma once

#include "host/Types.h"
#include "mahjong/MahjongApp.h"
#include "variant/VariantConnection.h"
#include "variant/VariantGameData.h"
#include "variant/VariantGameSettings.h"
#include "variant/VariantNotifyHandler.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

// The variant's application: the mahjong application of four chairs with the game's settings,
// its connection, notification handler and table data, the variant's main window and table
// screen, and a stand-alone start that seats demonstration players.
class CVariantApp : public CMahjongApp
{
public:
    static constexpr std::string_view GAME_CODE = "vohq";
    static constexpr u32 SEAT_COUNT = 4;
    // What the hall would give a stand-alone start.
    static constexpr i32 STAND_ALONE_GAME_ID = 30;
    static constexpr std::string_view STAND_ALONE_HOST = "127.0.0.1";
    // The game's display name while a replay plays, which has no hall to name it.
    static constexpr std::string_view REPLAY_GAME_NAME = "麻将录像";
    static constexpr u32 DEMO_ROUNDS = 100;
    static constexpr i32 DEMO_ROUND_BASE = 1000100;
    static constexpr u32 DEMO_SEATED_FIRST_ID = 10;
    static constexpr u32 DEMO_ONLOOKER_FIRST_ID = 20;

    CVariantApp();
    ~CVariantApp() override;

    // The settings, the frame's start-up and the main window; in replay and stand-alone play the
    // table screen opens at once.
    [[nodiscard]] bool InitInstance() override;
    // The settings are saved, then the frame ends.
    int ExitInstance() override;
    // The frame's main window made a CMainFrame, with the game's title and icon.
    [[nodiscard]] bool CreateMainWindow() override;
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override;
    [[nodiscard]] u32 GetSeatCount() const override { return SEAT_COUNT; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &m_handler; }
    [[nodiscard]] CGameConnection* GetConnection() override { return &m_connection; }
    [[nodiscard]] bool IsQuickCatch() const override { return m_settings.nQuickCatch != 0; }
    [[nodiscard]] std::span<u8> GetTableDataBufferA() override { return m_data.GetTableInfoBytes(); }
    [[nodiscard]] std::span<u8> GetTableDataBufferB() override { return m_data.GetGameStateBytes(); }
    [[nodiscard]] CGameTableData* GetTableData() override { return &m_data; }
    [[nodiscard]] bool IsKeepSilence() const override { return m_settings.nKeepSilence != 0; }
    [[nodiscard]] engine::EngineObject* GetPlayArea() override { return GetMainGame(); }
    // The variant records no replays while it plays.
    [[nodiscard]] bool IsRoomManage20000() const override { return false; }
    [[nodiscard]] bool IsRejectingHandViewAsks() const override { return m_settings.nRejectKanPaiAsk != 0; }
    [[nodiscard]] CMahjongTableData* GetMahjongData() override { return &m_data; }
    [[nodiscard]] virtual bool IsSoundEffectOn() const { return m_settings.nSoundEffect != 0; }
    [[nodiscard]] virtual i32 GetVoice() const { return m_settings.nVoice; }

    void LoadGameSettings() { m_settings.Load(GetGameIniPath()); }
    void SaveGameSettings() const { m_settings.Save(GetGameIniPath()); }
    // The settings dialog and the main view's volume sliders write them here.
    [[nodiscard]] VariantGameSettings& GetGameSettings() { return m_settings; }
    [[nodiscard]] const VariantGameSettings& GetGameSettings() const { return m_settings; }
    [[nodiscard]] CVariantConnection& GetVariantConnection() { return m_connection; }
    [[nodiscard]] CVariantGameData& GetVariantData() { return m_data; }
    // The replay file named on the command line, for the view.
    void SetReplayPath(std::string_view path) { m_replayPath = std::string(path); }
    [[nodiscard]] const std::string& GetReplayPath() const { return m_replayPath; }
    // The round history as the server sent it with the login, for the view to restore.
    [[nodiscard]] RoundHistory& GetRoundHistoryToRestore() { return GetRoundHistoryRecord(); }

protected:
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd> NewMainWindow() override;

private:
    // The fields the hall's command line would fill.
    void FillStandAloneCommandLine();
    // The players, onlookers, room texts and round history of a demonstration table.
    void SeatDemonstrationTable();
    void PostStartToMainWindow();

    CVariantConnection m_connection;
    CVariantNotifyHandler m_handler{m_data};
    CVariantGameData m_data;
    VariantGameSettings m_settings;
    std::string m_replayPath;
};

// The application as the variant's, or null when it is none.
[[nodiscard]] CVariantApp* GetVariantApp();
