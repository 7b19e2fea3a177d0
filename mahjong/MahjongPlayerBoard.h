#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

namespace engine
{
class ImagePrimitive;
class NumberText;
class TextPrimitive;
} // namespace engine

// The small name board of one screen seat at the edge of the play area: the player's name and
// figure on the board's picture, the count of the flowers laid out, a badge (the match rank, or
// the pulsing auto-play or offline sign), a mark such as the ready sign, and the banker's dice.
// A press on it asks the stage for the player's details. Its content is one canvas, the body;
// the other parts are children of the body that follow its moves, not its showing.
class CMahjongPlayerBoard : public engine::Control
{
public:
    enum Command : u32
    {
        // To itself, from the body's mouse.
        CMD_PLAYERBOARD_HOVER = 80000001,
        CMD_PLAYERBOARD_LEAVE = 80000002
    };

    static constexpr const char* BOARD_PICTURE = "PlayerBoardSmall";
    static constexpr const char* AUTO_PLAY_PICTURE = "animation_AutoPlay";
    static constexpr const char* OFFLINE_PICTURE = "animation_Offline";
    static constexpr const char* RANK_PICTURE = "bit_Duan";
    static constexpr const char* READY_PICTURE = "animation_Ready";
    static constexpr const char* DICE_PICTURE = "banker_dice";
    static constexpr const char* FLOWER_FLAG_PICTURE = "flag_hua";
    static constexpr const char* FLOWER_DIGITS_PICTURE = "digit_flower";
    static constexpr const char* NAME_FORMAT = "玩家姓名板%d";
    // The board's frames: plain, highlighted, under the mouse.
    static constexpr i32 FRAME_NORMAL = 0;
    static constexpr i32 FRAME_HIGHLIGHT = 1;
    static constexpr i32 FRAME_HOVER = 2;
    static constexpr u32 NAME_COLOR = 0xCEE4B7;
    static constexpr u32 BODY_PEN_COLOR = 0xFFFFFF;
    static constexpr double BODY_DEPTH = 1000.0;
    static constexpr double PART_Z_OFFSET = 0.1;
    static constexpr double MARK_DEPTH = 10000.0;
    // Follows the body's moves, depth, size, invalidation and rotation, not its showing.
    static constexpr u32 PART_LINK = 0x180A2;
    static constexpr i32 DICE_WIDTH = 50;
    static constexpr i32 DICE_HEIGHT = 30;
    static constexpr double PULSE_STEP = 0.1;
    static constexpr u32 PULSE_INTERVAL_MS = 200;
    static constexpr double PULSE_HIGH = 1.0;
    static constexpr double PULSE_LOW = 0.3;
    // ShortenName: a name of this many bytes or more is cut to its first bytes and "..".
    static constexpr std::size_t SHORT_NAME_LIMIT = 10;
    static constexpr std::size_t SHORT_NAME_KEEP = 8;

    // The parts are the object module's; they may be gone before the board, so it leaves them.
    ~CMahjongPlayerBoard() override;
    int OnEvent(const engine::EngineEvent& event) override;

    using EngineNode::Create;
    // The body, the dice canvas, the badge and the flower digits, and the board's name.
    virtual void Create(i32 nSeat);
    // Background by state, figure and name; nothing while no chair is shown.
    virtual void Redraw();
    // Shows that chair's player (none for -1) and binds the presses to its user id.
    virtual void SetChair(i32 nChair);
    // Nobody shown, counters reset, the board hidden.
    virtual void Clear();
    virtual void ShowReady();
    virtual void ShowMark(std::string_view pictureName);
    // Two die values, each 1 to 6; a die of 0 or less only clears the canvas.
    virtual void ShowBankerDice(std::span<const i32, 2> dice);
    virtual void HideBankerDice();
    virtual void HideReady();
    virtual void HideMark();
    virtual void SetOffline(i32 bOffline);
    [[nodiscard]] virtual i32 IsOffline() const;
    // At the board's edge of the play area, turned for the side seats.
    void Layout() override;
    virtual void LayoutMark();
    virtual void AddFlower();
    virtual void SetSeat(i32 nSeat);
    virtual void SetHighlight(i32 bHighlight);
    // The values are not shown; the board is redrawn.
    virtual void SetMatchValues(i32 nValue1, i32 nValue2);
    virtual void ResetCounters();
    virtual void HideBadge();
    // A slot the game's board may fill; nothing here.
    virtual void ReservedValueSlot(i32 /*nValue*/) {}
    virtual void SetAutoPlay(i32 bAutoPlay);
    // The flower sign and the count, or neither when no flower is out.
    virtual void UpdateFlowerMark();
    // A name of 10 bytes or more becomes its first 8 bytes, or 7 where the 8th begins a
    // two-byte character, and "..".
    [[nodiscard]] virtual std::string ShortenName(std::string_view text) const;

    [[nodiscard]] i32 GetChair() const { return m_nChair; }
    [[nodiscard]] i32 GetSeat() const { return m_nSeat; }
    [[nodiscard]] i32 GetFlowerCount() const { return m_nFlowerCount; }
    [[nodiscard]] i32 IsHovered() const { return m_bHover; }
    [[nodiscard]] i32 IsHighlighted() const { return m_bHighlight; }
    [[nodiscard]] engine::NumberText* GetFlowerDigits() const { return m_pFlowerDigits; }
    [[nodiscard]] engine::ImagePrimitive* GetBadge() const { return m_pBadge; }
    [[nodiscard]] engine::ImagePrimitive* GetMark() const { return m_pMark; }
    [[nodiscard]] engine::TextPrimitive* GetDiceCanvas() const { return m_pDiceCanvas; }
    [[nodiscard]] engine::TextPrimitive* GetCanvas() const { return m_pBody; }

protected:
    // The steps and state a game's board builds on.

    // A pulse that runs until it is cancelled.
    static constexpr i32 PULSE_ENDLESS = -1;

    // Background of that frame, figure, name and flowers.
    void DrawBoard(i32 nFrame);
    // The rank's badge in match mode, else none; the badge is opaque again either way.
    void ShowRankOrHideBadge();
    // An animation on the badge, pulsing that many cycles.
    void SetAnimation(i32 bOn, std::string_view pictureName, i32 nPulseCycles = PULSE_ENDLESS);

    i32 m_nChair = -1;
    i32 m_nSeat = -1;
    i32 m_nFlowerCount = 0;
    i32 m_bHover = 0;
    i32 m_bOffline = 0;
    i32 m_bHighlight = 0;
    // The parts, owned by the object module.
    engine::NumberText* m_pFlowerDigits = nullptr;
    engine::ImagePrimitive* m_pBadge = nullptr;
    engine::ImagePrimitive* m_pMark = nullptr;
    engine::TextPrimitive* m_pDiceCanvas = nullptr;
    engine::TextPrimitive* m_pBody = nullptr;
};
