#pragma once

#include "host/Types.h"
#include "mahjong/MahjongData.h"

// The table data's chair count and the arithmetic of chairs and screen seats that does not need
// my chair. Screen seat 3 is mine (bottom), 0 the chair after mine (left), 1 the opposite one
// (top), 2 the one before mine (right); at a table of three chairs the top seat stays empty.
class CMahjongDataBase : public IMahjongData
{
public:
    static constexpr i32 SCREEN_SEATS = 4;
    static constexpr i32 SEAT_LEFT = 0;
    static constexpr i32 SEAT_TOP = 1;
    static constexpr i32 SEAT_RIGHT = 2;
    static constexpr i32 SEAT_OWN = 3;
    static constexpr i32 LAYOUT_DOUBLE_HEADER = 2;

    // The two screen seats beside a seat; (-1, -1) for a chair count other than 3 and 4.
    virtual void GetNeighbourSeats(i32 nSeat, i32& nFirst, i32& nSecond) const;
    // The two seats other than this one among 0-2, the empty top seat second at three chairs;
    // another seat leaves them as they are.
    virtual void GetOtherSeats(i32 nSeat, i32& nFirst, i32& nSecond) const;
    [[nodiscard]] virtual i32 SeatToChair(i32 nSeat) const = 0;
    // The seats around the table, the empty top seat skipped at three chairs.
    [[nodiscard]] virtual i32 GetPrevSeat(i32 nSeat) const;
    [[nodiscard]] virtual i32 GetNextSeat(i32 nSeat) const;
    [[nodiscard]] virtual i32 GetOppositeChair(i32 nChair) const;
    [[nodiscard]] virtual i32 ChairToSeat(i32 nChair) const = 0;
    [[nodiscard]] virtual i32 GetPrevChair(i32 nChair) const = 0;
    [[nodiscard]] virtual i32 GetNextChair(i32 nChair) const = 0;
    // The application's sound effect.
    virtual void PlaySound(u32 nSoundId, u32 nFlags);

    [[nodiscard]] i32 GetChairCount() const { return m_nChairCount; }
    void SetChairCount(i32 nCount) { m_nChairCount = nCount; }
    [[nodiscard]] i32 GetSecondCount() const { return m_nSecondCount; }
    [[nodiscard]] i32 GetLayoutMode() const { return m_nLayoutMode; }
    void SetLayoutMode(i32 nMode) { m_nLayoutMode = nMode; }

private:
    [[nodiscard]] bool IsThreeChairs() const { return m_nChairCount == 3; }

    i32 m_nChairCount = 4;
    i32 m_nSecondCount = 4;
    i32 m_nLayoutMode = 1;
};
