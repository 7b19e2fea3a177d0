#pragma once

#include "engine/core/EngineEvent.h"
#include "frame_ui/stage/GameFrameView.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

namespace engine
{
class Button;
class EngineNode;
struct ResourceRecord;
class TextPrimitive;
} // namespace engine

struct PlayerRecord;

// The mahjong client's stage: the frame's stage with the mahjong table's own geometry. The play
// area and the side panel keep 1 pixel from the screen's edges, the table's corners stand 13
// pixels inside the play area, the caption buttons are spaced apart, the left border lies on the
// window's edge and the side panel starts collapsed on a work area narrower than 1024 pixels. Its
// detail card carries a recharge and a clear-zero button, another player's leave request rises
// into the lower-right corner, and the auto-play sign stands above the play area's centre. The
// game's stage derives from it and adds its packages, side panel and view.
//
// The operations the stage replaces follow in the base's slot order, then its own three.
class CMahjongGameStage : public CGameFrameView
{
public:
    // The detail card's two buttons of the mahjong stage, beside the frame's codes.
    enum MahjongCommand : u32
    {
        CMD_VIEW_CLEAR_ZERO = 80000043,
        CMD_VIEW_RECHARGE = 80000044
    };

    static constexpr i32 STAGE_EDGE = 1;
    static constexpr i32 TABLE_CORNER_INSET = 13;
    // A work area narrower than this starts (and fits) with the side panel collapsed.
    static constexpr i32 NARROW_WORK_AREA = 1024;
    static constexpr i32 AUTO_PLAY_RISE = 35;
    static constexpr i32 LIST_HEADER_HEIGHT = 25;
    static constexpr double DETAIL_CARD_Z = 70000.0;
    static constexpr u32 DETAIL_TEXT_COLOR = 0x385026;

    CMahjongGameStage() = default;
    ~CMahjongGameStage() override;

    int OnEvent(const engine::EngineEvent& event) override;
    void Layout() override;
    void InitFrameMetrics() override;
    void CreateTableDecoration() override;
    void CreateTitleBar() override;
    void CreateFrameLeft() override;
    void CreateFrameButtons() override;
    void ToggleFit() override;
    void PlacePlayerBoard(u32 nUserId, i32 x, i32 y) override;
    void PlacePlayerBoardAtList(i32 nUserId, i32 nPinned) override;
    void ShowAutoPlaying(engine::Toggle show) override;
    // Builds the card on first use and draws this player on it; does not move or show it.
    void ShowPlayerDetail(const PlayerRecord& record) override;
    // Another player's request to leave: one box per asker while it is open, rising into the
    // lower-right corner.
    void ShowExitRequest(std::span<const u8> record) override;
    // A box above the earlier ones, rising from below the screen until it rests on the
    // lower-right corner; the window asks for attention.
    virtual void SlideInBox(engine::EngineNode* pBox);
    // The platform's payment page and its shop's props page, in the hall or, stand-alone, in the
    // desktop's browser.
    virtual void OpenPayPage();
    virtual void OpenShopPropsPage();

    [[nodiscard]] engine::Button* GetClearZeroButton() const { return m_pClearZeroButton; }

private:
    // The card with its close, clear-zero, recharge and buy-character buttons.
    [[nodiscard]] engine::TextPrimitive* CreateDetailCard(const engine::ResourceRecord& background);
    [[nodiscard]] engine::Button* AddCardButton(engine::TextPrimitive& card, std::string_view image,
                                                u32 nCommand, u32 nLink);
    void DrawDetailCard(engine::TextPrimitive& card, const PlayerRecord& record);
    // Shown only on the own card of a seated player whose score is below zero.
    void SetClearZeroShown(bool bShown);
    void UpdateClearZeroFor(i32 nUserId);
    void OpenPage(const std::string& url);
    void CloseDetailCard();

    // The card's clear-zero button; the object tree's once added.
    engine::Button* m_pClearZeroButton = nullptr;
};
