#pragma once

#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"

#include <memory>

// The variant's application until the game's own is built: its game code, port, version and
// seats, with the frame's connection and notification handler, the frame window as its main
// window and the variant's table screen as its root view.
class CStandInApp : public CGameFrameApp
{
public:
    static constexpr i32 DEFAULT_PORT = 21376;
    static constexpr i32 VERSION_MAJOR = 6;
    static constexpr i32 VERSION_MINOR = 0;
    static constexpr u32 SEAT_COUNT = 4;

    CStandInApp();

    // The frame's start-up, then the main window.
    [[nodiscard]] bool InitInstance() override;
    [[nodiscard]] u32 GetSeatCount() const override { return SEAT_COUNT; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &m_handler; }
    [[nodiscard]] CGameConnection* GetConnection() override { return &m_connection; }
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override;

protected:
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd> NewMainWindow() override;

private:
    CGameConnection m_connection{nullptr, 0, 0, 0};
    CGameNotifyHandler m_handler;
};
