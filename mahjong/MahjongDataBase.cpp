/*
 * Finds the seats beside, before and after a seat from small tables and steps around four places,
 * then corrects the result when three chairs leave the top seat empty. The chair count is read at
 * each call, so a change to it takes effect at once.
 */
#include "mahjong/MahjongDataBase.h"

#include "mahjong/SeatSteps.h"
#include "platform/frame/GameFrameApp.h"

#include <utility>

void CMahjongDataBase::GetNeighbourSeats(i32 nSeat, i32& nFirst, i32& nSecond) const
{
    // Set before the checks, so a refused seat or chair count still leaves both outputs defined.
    nFirst = -1;
    nSecond = -1;
    if (nSeat < 0 || nSeat >= SCREEN_SEATS || (m_nChairCount != 3 && m_nChairCount != 4))
        return;
    // Beside each seat, by seat; the top seat's neighbours are the same at both counts.
    constexpr i32 FOUR[SCREEN_SEATS][2] = {{1, 3}, {0, 2}, {1, 3}, {0, 2}};
    // Left and right become neighbours across the empty top: seat 0 gets 2 and 3 instead of 1 and
    // 3.
    constexpr i32 THREE[SCREEN_SEATS][2] = {{2, 3}, {0, 2}, {0, 3}, {0, 2}};
    const auto& row = IsThreeChairs() ? THREE[nSeat] : FOUR[nSeat];
    nFirst = row[0];
    nSecond = row[1];
}

void CMahjongDataBase::GetOtherSeats(i32 nSeat, i32& nFirst, i32& nSecond) const
{
    constexpr i32 OTHERS[3][2] = {{2, 1}, {0, 2}, {0, 1}};
    if (nSeat < 0 || nSeat > 2)
        return;
    nFirst = OTHERS[nSeat][0];
    nSecond = OTHERS[nSeat][1];
    if (IsThreeChairs() && nFirst == SEAT_TOP)
        std::swap(nFirst, nSecond);
}

i32 CMahjongDataBase::GetPrevSeat(i32 nSeat) const
{
    // Three steps forward are one step back: seat 2 gives 1, which three chairs turn into 0.
    const i32 nPrev = StepAround(nSeat, 3, SCREEN_SEATS);
    return IsThreeChairs() && nPrev == SEAT_TOP ? SEAT_LEFT : nPrev;
}

i32 CMahjongDataBase::GetNextSeat(i32 nSeat) const
{
    const i32 nNext = StepAround(nSeat, 1, SCREEN_SEATS);
    return IsThreeChairs() && nNext == SEAT_TOP ? SEAT_RIGHT : nNext;
}

i32 CMahjongDataBase::GetOppositeChair(i32 nChair) const
{
    return StepAround(nChair, 2, 4);
}

void CMahjongDataBase::PlaySound(u32 nSoundId, u32 nFlags)
{
    GetFrameApp()->PlaySound(nSoundId, nFlags);
}
