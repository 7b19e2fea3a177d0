#pragma once

#include "host/Types.h"
#include "platform/frame/GameFrameApp.h"

#include <string_view>

class CMahjongTableData;

// The application of every mahjong game: the platform's port and the version 6.0, the sound
// effects that keep silence when asked, the reaction to a broken network and the hooks the other
// mahjong classes ask the game's application for.
class CMahjongApp : public CGameFrameApp
{
public:
    static constexpr i32 DEFAULT_PORT = 21376;
    static constexpr i32 VERSION_MAJOR = 6;
    static constexpr i32 VERSION_MINOR = 0;
    static constexpr const char* NETWORK_ERROR_TEXT = "您的网络出现了异常，请重新登录大厅。";
    static constexpr int NETWORK_ERROR_COUNTDOWN = 10;

    explicit CMahjongApp(std::string_view gameCode);

    [[nodiscard]] bool InitInstance() override;
    // The program's sound resource, unless the game keeps silence.
    void PlaySound(u32 nSoundId, u32 nFlags) override;

    // Outside stand-alone play: clears the table, asks to be started again on exit and shows the
    // game-over box that leaves the game.
    virtual void OnNetworkError();
    // A game's setting that refuses onlookers' asks to see the hand.
    [[nodiscard]] virtual bool IsRejectingHandViewAsks() const { return false; }
    // The game's table data; none here.
    [[nodiscard]] virtual CMahjongTableData* GetMahjongData() { return nullptr; }

protected:
    // Runs before the frame's start-up; nothing here.
    virtual void BeforeInitInstance() {}
};

// The application as a mahjong application, or null when it is none.
[[nodiscard]] CMahjongApp* GetMahjongApp();
