/*
 * Waits for one request at the test server and checks that its code and two words agree to the
 * given user's leave.
 */
#pragma once

#include "host/Types.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/RequestCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <gtest/gtest.h>

// The server's next request agrees to the leave the asker asked for.
inline void ExpectLeaveAgreed(TestGameServer& server, u32 nAsker)
{
    TestGameServer::Request answer;
    ASSERT_TRUE(server.WaitRequest(answer, CONDITION_WAIT_MS));
    EXPECT_EQ(answer.nCode, REQ_ANSWER_LEAVE);
    // Stops before the copy below could read past a short record; the calling test itself goes on.
    ASSERT_EQ(answer.data.size(), sizeof(TableTwoWordsRecord));
    TableTwoWordsRecord record;
    std::memcpy(&record, answer.data.data(), sizeof(record));
    EXPECT_EQ(record.nFirst, nAsker);
    EXPECT_EQ(record.nSecond, 1u);
}
