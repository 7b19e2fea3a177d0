#pragma once

#include "host/Types.h"
#include "mahjong/MahjongView.h"
#include "variant/VariantRecords.h"

#include <span>

// The variant's play area: the mahjong view with the game's wall of 108 tiles, its 19 hand
// places and its rule word, and the reactions the variant's handler calls, which do nothing yet.
class CVariantMainView : public CMahjongView
{
public:
    static constexpr i32 WALL_TILES = 108;
    static constexpr i32 HAND_SLOTS = 19;
    static constexpr u32 RULE_FLAGS = 0xa0042100;

    [[nodiscard]] i32 GetWallTileCount() const override { return WALL_TILES; }
    [[nodiscard]] i32 GetHandSlotCount() const override { return HAND_SLOTS; }
    [[nodiscard]] u32 GetRuleFlags() const override { return RULE_FLAGS; }
    // The sprites in use follow the play area: laid out again once the mahjong view's layout has
    // chosen the metrics (the idle wall is built before the first).
    void Layout() override;

    // 229800 (at least HU_DONE_BYTES).
    virtual void OnHuDone(std::span<const u8> /*record*/) {}
    // 229810 (at least TIAN_JIAO_CHANCE_BYTES): every chair's answer.
    virtual void OnTianJiaoNotify(std::span<const u8> /*record*/) {}
    // 229195, 229197 and 229199 with each chair's payment.
    virtual void OnMingGangDone(u32 /*nCode*/, const VariantGangRecord& /*record*/) {}
    // 211700 outside a game, after the frame took its seats.
    virtual void OnTableChanged(std::span<const u8> /*record*/) {}
    void OnQrCodeText(std::span<const u8> /*record*/) override {}
    virtual void UpdateLotteryButton(i32 /*nDraws*/) {}
    virtual void OnLotteryBox(const LotteryBoxRecord& /*record*/) {}
    virtual void OnLotteryState(const LotteryStateRecord& /*record*/) {}
    virtual void OnLotteryCounts(const LotteryCountsRecord& /*record*/) {}
};
