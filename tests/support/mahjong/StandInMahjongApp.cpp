/*
 * Seats a user by writing the command line fields and the room and table records directly, so no
 * login exchange is needed.
 */
#include "tests/support/mahjong/StandInMahjongApp.h"

#include "platform/frame/HallCommandLine.h"

void StandInMahjongApp::SitAt(u32 nUserId, i32 nChair, engine::Toggle lookOn)
{
    HallCommandLine& line = GetCommandLineFields();
    line.nUserId = static_cast<i32>(nUserId);
    line.nChair = nChair;
    line.nLookOn = lookOn == engine::Toggle::On ? 1 : 0;
    GetRoomRecord().nRoomId = ROOM;
    GetTableRecord().nTableNo = TABLE;
}
