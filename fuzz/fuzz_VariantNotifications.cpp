// The variant's notifications of any content: its handler hands the table data and the play area
// only records that hold what they read, and never reads past a notification's length. The first
// byte picks the code, the second whether a game is played.
#include "mahjong/MahjongRecords.h"
#include "platform/frame/NotifyCodes.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace
{

constexpr u32 CODES[] = {
    NTF_GAME_START,
    NTF_GAME_END,
    NTF_TABLE_SNAPSHOT,
    NTF_MING_GANG_DONE,
    NTF_AN_GANG_DONE,
    NTF_BU_GANG_DONE,
    NTF_BUFFERED_RECORD,
    NTF_HU_DONE,
    NTF_TIAN_JIAO_CHANCE,
    NTF_LOTTERY_DRAW,
    NTF_LOTTERY_BOX,
    NTF_LOTTERY_STATE,
    NTF_LOTTERY_COUNTS,
    NTF_TILES_THROWN,
    NTF_TILE_DRAWN,
    NTF_PLAYER_READY,
    NTF_GAME_OVER_PLAYER_LEFT,
    NTF_QR_CODE_TEXT,
    NTF_RANDOM_TABLE_ASSIGNED,
    NTF_TABLE_CHANGED,
    NTF_SAFEBOX_CHANGED,
    211041,
    19840347,
};

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

class FuzzView : public CVariantMainView
{
public:
    void OnGameStart() override {}
    void OnGameEnd(std::span<const u8> record) override { Require(record.size() >= GAME_END_BYTES); }
    void ResetSeatTiles() override {}
    void RestoreSeats() override {}
    void OnPlayerReady(i32 nChair) override { Require(nChair >= 0 && nChair < static_cast<i32>(MJ_CHAIRS)); }
    using CVariantMainView::OnTileDrawn;
    using CVariantMainView::OnTileThrown;
    // The readers' words past what arrived read as none.
    void OnTileThrown(const ThrowNotice& notice) override
    {
        Require(notice.GetThrown().nTileCount <= MJ_MAX_THROWN);
        std::array<i32, VARIANT_FACES> words{};
        notice.CopyForbiddenTiles(words);
        notice.CopyShownCounts(words);
    }
    void OnTileDrawn(const DrawNotice& notice) override
    {
        const std::array<i32, 3> words{notice.RevealIndex(), notice.RevealTile(), notice.WallPosition()};
        static_cast<void>(words);
    }
    void OnHuDone(const HuDoneRecord& record) override
    {
        Require(record.GetBytes().size() >= HU_DONE_BYTES);
        std::array<i32, VARIANT_FACES> tiles{};
        record.CopyForbiddenTiles(tiles);
    }
    void OnTianJiaoNotify(std::span<const u8> record) override
    {
        Require(record.size() >= TIAN_JIAO_CHANCE_BYTES);
    }
    void OnQrCodeText(std::span<const u8> /*record*/) override {}
};

class FuzzVariantApp : public CVariantApp
{
public:
    [[nodiscard]] engine::EngineObject* GetMainGame() override { return &view; }

    FuzzView view;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    // One application for the run: making one starts the window system's queries.
    static FuzzVariantApp app;
    if ((pData[1] & 0x4) != 0)
        app.SetGamePlaying();
    else
        app.ClearGamePlaying();
    const u32 nCode = CODES[pData[0] % std::size(CODES)];
    const std::span<const u8> record(pData + 2, nSize - 2);
    (void)app.GetNotifyHandler()->OnNotify(nCode, record);
    Require(app.GetVariantData().GetSeatResults().size() <= CVariantGameData::MAX_SEAT_RESULTS);
    Require(app.GetVariantData().GetBufferedRecord().size() <= BUFFERED_RECORD_BYTES);
    return 0;
}
