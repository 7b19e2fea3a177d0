/*
 * Zeroes both leave-flow fields through their setters; the result is always 0.
 */
#include "mahjong/MahjongData.h"

i32 IMahjongData::ResetTableState()
{
    SetForcedExitRequests(0);
    SetLastLeaveTick(0);
    return 0;
}
