/*
 * Sets up the application and the player records that frame tests start from.
 */
#include "tests/support/app/TestFrameApp.h"

#include "platform/frame/RecordFields.h"

TestFrameApp::TestFrameApp(i32 nVersionMajor, i32 nVersionMinor)
    : TestAppOf("vohq", 21376, nVersionMajor, nVersionMinor)
{
}

PlayerRecord& SeatPlayer(PlayerRecord& record, i32 nChair, u32 nUserId, std::string_view nickname)
{
    // Emptied first so that nothing of a chair's earlier player stays in fields not set here.
    record = {};
    record.nUserId = nUserId;
    record.nChair = static_cast<u32>(nChair);
    SetTextField(record.szNickname, nickname);
    return record;
}
