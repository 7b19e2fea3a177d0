#pragma once

#include "host/Types.h"
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongConnection.h"
#include "tests/support/app/CountedConnection.h"
#include "tests/support/app/TestFrameApp.h"
#include "tests/support/mahjong/StandInNotifyHandler.h"
#include "tests/support/mahjong/StandInTableData.h"

// The stand-in game's application, shaped as the variant's: a mahjong application of four
// chairs with the mahjong connection, the stand-in's handler and table data, whatever parts a
// test gives; the fixtures' StageApp of the mahjong screens. The play area is the test's
// (pMainGame): a recording view, or the stand-in's main view (StandInMainView.h).
class StandInMahjongApp : public TestAppOf<CMahjongApp>
{
public:
    static constexpr u32 ROOM = 33;
    static constexpr u32 TABLE = 7;

    StandInMahjongApp() : TestAppOf("vohq") {}

    // The game's own parts, whatever a fixture sets.
    [[nodiscard]] CGameConnection* GetConnection() override { return &gameConnection; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &gameHandler; }
    [[nodiscard]] CGameTableData* GetTableData() override { return &gameData; }
    [[nodiscard]] CMahjongTableData* GetMahjongData() override { return &gameData; }
    [[nodiscard]] bool IsRejectingHandViewAsks() const override { return bRejectAsks; }
    [[nodiscard]] bool IsKeepSilence() const override { return bKeepSilence; }

    // That user at that chair of the stand-in's table in its room, seated or looking on.
    void SitAt(u32 nUserId, i32 nChair, engine::Toggle lookOn = engine::Toggle::Off);

    CountedConnection<CMahjongConnection> gameConnection;
    StandInTableData gameData;
    StandInNotifyHandler gameHandler{gameData};
    bool bRejectAsks = false;
    bool bKeepSilence = false;
};
