// The test game server keeps a request's answer in order with what its game sends meanwhile from
// another thread: the reply and the request's own notifications first, then the rest, as a real
// server sends them.
#include "platform/frame/GameConnection.h"
#include "tests/platform/frame/ConnectionFixture.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

constexpr u32 GAME_REQUEST = 229000;
constexpr u32 OWN_NOTICE = 222170;
constexpr u32 OTHER_NOTICE = 229800;
constexpr u32 REPLY_DELAY_MS = 200;

// A game whose other thread (the computer seats') sends a notice while the request is answered.
class MovingTable : public TestGameServer::IGameTable
{
public:
    explicit MovingTable(TestGameServer& server) : m_server(server) {}

    ~MovingTable() override
    {
        if (m_mover.joinable())
            m_mover.join();
    }
    MovingTable(const MovingTable&) = delete;
    MovingTable& operator=(const MovingTable&) = delete;

    bool TakeRequest(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                     std::vector<TestGameServer::Notice>& followUps) override
    {
        if (request.nCode != GAME_REQUEST)
            return false;
        answer.data.assign(48, 0);
        // A slow reply: a server that let the other thread in before its answer went out would
        // let its notice overtake.
        answer.nDelayMs = REPLY_DELAY_MS;
        followUps.push_back({OWN_NOTICE, std::vector<u8>(12, 1)});
        m_mover = std::thread(
            [this]
            {
                const auto hold = m_server.HoldGameRequests();
                m_server.SendNotification(OTHER_NOTICE, std::vector<u8>(12, 2));
            });
        return true;
    }

private:
    TestGameServer& m_server;
    std::thread m_mover;
};

} // namespace

TEST_F(ConnectionFixture, AGamesNoticeSentWhileARequestIsAnsweredFollowsTheAnswer)
{
    ASSERT_TRUE(Connect());
    MovingTable table(server);
    server.SetGameTable(&table);
    std::string text;
    u32 nResult = 0;
    std::vector<u8> reply;
    ASSERT_TRUE(app.connection.SendRequest(text, GAME_REQUEST, std::vector<u8>(48, 0), nResult, reply,
                                           ReplyWait::Yes));
    EXPECT_EQ(nResult, 10u);
    MessageQueueTarget::Delivery first;
    MessageQueueTarget::Delivery second;
    ASSERT_TRUE(owner.WaitDelivery(first, CONDITION_WAIT_MS));
    ASSERT_TRUE(owner.WaitDelivery(second, CONDITION_WAIT_MS));
    EXPECT_EQ(first.pRecord->head.nCode, OWN_NOTICE);
    EXPECT_EQ(second.pRecord->head.nCode, OTHER_NOTICE);
    server.SetGameTable(nullptr);
}
