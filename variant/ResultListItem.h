#pragma once

#include "engine/objects/widgets/ListRow.h"
#include "host/Types.h"
#include "variant/ResultLines.h"

// A row of the result dialog's lists: a player row of the user list (name, status, kongs,
// total) or a fan row of the fan list (fan name, value), drawn over the row's body picture
// whenever its index is set. Under the mouse an unselected row shows body frame 2.
class CResultListItem : public engine::ListRow
{
public:
    enum class Kind : i32
    {
        Player = 0,
        Fan = 1
    };

    static constexpr u32 FRAME_HOVER = 2;
    static constexpr i32 FONT_SIZE = 12;
    static constexpr i32 FONT_WEIGHT = 400;

    // The row's mouse-enter look, also what the dialog gives the row it highlights.
    virtual void OnHoverEnter();
    // Stores the index, shows the body frame and draws the row's texts by its kind.
    void SetRowIndex(i32 nIndex) override;
    void ShowHover() override { OnHoverEnter(); }

    void SetKind(Kind kind) { m_nKind = kind; }
    void SetPlayerLine(i32 nSeat, const ResultPlayerLine& line);
    void SetFanLine(const ResultFanLine& line) { m_fan = line; }
    // The label's text colour, fully opaque.
    void SetTextColor(u32 nColor);

    [[nodiscard]] Kind GetKind() const { return m_nKind; }
    [[nodiscard]] i32 GetSeat() const { return m_nSeat; }
    [[nodiscard]] const ResultPlayerLine& GetPlayerLine() const { return m_player; }
    [[nodiscard]] const ResultFanLine& GetFanLine() const { return m_fan; }

private:
    void DrawPlayerLine(engine::TextPrimitive& label) const;
    void DrawFanLine(engine::TextPrimitive& label) const;

    i32 m_nSeat = 0;
    Kind m_nKind = Kind::Player;
    ResultPlayerLine m_player;
    ResultFanLine m_fan;
};
