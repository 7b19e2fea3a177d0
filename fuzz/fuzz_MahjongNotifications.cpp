// A mahjong table's notifications of any content: the handler hands the play area only records
// that hold what it reads, chairs within the table and counts within their lists, and never reads
// past a notification's length. The first byte picks the code, the second whether a game is
// played.
#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongNotifyHandler.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace
{

constexpr u32 CODES[] = {
    NTF_PLAYER_READY,
    NTF_PLAYER_OFFLINE,
    NTF_REFRESH_SEATS,
    NTF_TILES_THROWN,
    NTF_TILE_DRAWN,
    NTF_PASS_DONE,
    NTF_PENG_CLAIMED,
    NTF_CHI_CLAIMED,
    NTF_WIN_CHANCE,
    NTF_PENG_DONE,
    NTF_CHI_DONE,
    NTF_MING_GANG_DONE,
    NTF_AN_GANG_DONE,
    NTF_BU_GANG_DONE,
    NTF_FLOWER_REPLACED,
    NTF_GAME_MESSAGE,
    NTF_VIEW_HAND_ASKED,
    NTF_VIEW_HAND_PERMISSION,
    NTF_SHOW_HAND,
    229196,
    229198,
    229501,
    211030,
};

void CheckChair(i32 nChair)
{
    if (nChair < 0 || nChair >= static_cast<i32>(MJ_CHAIRS))
        std::abort();
}

class FuzzView : public CMahjongView
{
public:
    void OnPlayerReady(i32 nChair) override { CheckChair(nChair); }
    void OnTileThrown(const ThrownNotice& notice) override
    {
        CheckChair(notice.nChair);
        if (notice.nTileCount > MJ_MAX_THROWN)
            std::abort();
    }
    void OnTileDrawn(const DrawnNotice& notice) override { CheckChair(notice.nChair); }
    void OnGangDone(u32 /*nCode*/, const ClaimRecord& notice) override
    {
        CheckChair(static_cast<i32>(notice.head.nChair));
    }
    void OnShowHand(const ShowHandNotice& notice) override
    {
        CheckChair(notice.nChair);
        if (notice.nTileCount > MJ_MAX_SHOWN)
            std::abort();
    }
    void OnGameMessage(const GameMessageHead& head, std::span<const u8> bytes) override
    {
        if (bytes.size() != head.nLength)
            std::abort();
    }
};

class FuzzTableData : public CMahjongTableData
{
public:
    [[nodiscard]] bool IsChairReady(i32 /*nChair*/) const override { return false; }
    void ClearGameState() override {}
    void SetSeatReady(std::span<const u8> record) override
    {
        CheckChair(static_cast<i32>(ReadNotice<PlayerReadyNotice>(record).head.nChair));
    }
};

class FuzzMahjongApp : public CMahjongApp
{
public:
    FuzzMahjongApp() : CMahjongApp("vohq") {}
    [[nodiscard]] u32 GetSeatCount() const override { return MJ_CHAIRS; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &handler; }
    [[nodiscard]] CGameTableData* GetTableData() override { return &data; }
    [[nodiscard]] CMahjongTableData* GetMahjongData() override { return &data; }
    [[nodiscard]] engine::EngineObject* GetMainGame() override { return &view; }

    CMahjongNotifyHandler handler;
    FuzzTableData data;
    FuzzView view;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    // One application for the run: making one starts the window system's queries.
    static FuzzMahjongApp app;
    if ((pData[1] & 0x4) != 0)
        app.SetGamePlaying();
    else
        app.ClearGamePlaying();
    const u32 nCode = CODES[pData[0] % std::size(CODES)];
    const std::span<const u8> record(pData + 2, nSize - 2);
    (void)app.handler.OnNotify(nCode, record);
    app.handler.AfterNotify(nCode, record);
    if (app.handler.GetLastLength() != record.size())
        std::abort();
    return 0;
}
