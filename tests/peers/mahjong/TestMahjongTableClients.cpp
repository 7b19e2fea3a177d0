// The clients at the test table: the config's client (seated or looking on) through the server
// the table is attached to, and a second seated client through a server of its own. Each hears
// the table from its own chair; the one whose request is handled acts and hears its request's
// notifications after the reply.
#include "tests/peers/mahjong/TestMahjongTable.h"

// The second server gets the port as its game table rather than this table, so the route a request
// takes tells whose it is. The port is made once and kept when another server is attached.
void TestMahjongTable::AttachSecond(TestGameServer& server)
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_pSecondPort)
            m_pSecondPort = std::make_unique<CSecondPort>(*this);
        m_second.pServer = &server;
        // The sender holds the server by reference, so the server must outlive it or the sender be
        // replaced first.
        m_second.sender = [&server](const Notice& notice)
        { server.SendNotification(notice.nCode, notice.data); };
    }
    // Outside the table's lock, as the first server's.
    server.SetGameTable(m_pSecondPort.get());
}

void TestMahjongTable::SetSecondSender(Sender sender)
{
    const std::lock_guard lock(m_lock);
    m_second.sender = std::move(sender);
}

bool TestMahjongTable::TakeSecondRequest(const TestGameServer::Request& request,
                                         TestGameServer::Answer& answer, std::vector<Notice>& followUps)
{
    return TakeRequestOf(SECOND_CLIENT, request, answer, followUps);
}

std::vector<TestMahjongTable::Notice> TestMahjongTable::GetSecondSentNotices() const
{
    const std::lock_guard lock(m_lock);
    return m_second.sent;
}

// Only the acting client's list is set. A notice to the other client meanwhile finds a null list
// in SendTo and goes straight to its sender, without waiting for the reply.
TestMahjongTable::ActingClient::ActingClient(TestMahjongTable& table, int nClient,
                                             std::vector<Notice>& followUps)
    : m_table(table)
{
    m_table.m_nActing = nClient;
    (nClient == SECOND_CLIENT ? m_table.m_second.pFollowUps : m_table.m_pFollowUps) = &followUps;
}

TestMahjongTable::ActingClient::~ActingClient()
{
    // The list belongs to the caller of the request, so no pointer to it may stay behind. Both are
    // cleared, whichever client acted.
    m_table.m_pFollowUps = nullptr;
    m_table.m_second.pFollowUps = nullptr;
    m_table.m_nActing = PRIMARY_CLIENT;
}

int TestMahjongTable::ClientCount() const
{
    return m_config.nSecondClientChair >= 0 ? 2 : 1;
}

i32 TestMahjongTable::ClientChair(int nClient) const
{
    return nClient == SECOND_CLIENT ? m_config.nSecondClientChair : m_config.nClientChair;
}

i32 TestMahjongTable::ViewChairOf(int nClient) const
{
    return nClient == SECOND_CLIENT ? m_config.nSecondClientChair : ViewChair();
}

bool TestMahjongTable::IsOnlooker(int nClient) const
{
    return nClient == PRIMARY_CLIENT && IsLookingOn();
}

i32 TestMahjongTable::ActingChair() const
{
    return ClientChair(m_nActing);
}

// With the default ids, a client acting from chair 2 gives 1002. An onlooker takes its id from the
// config instead, and a chair outside 0 to 3 gives 0.
u32 TestMahjongTable::ActingUser() const
{
    if (IsActingOnlooker())
        return m_config.nOnlookerUserId;
    const i32 nChair = ActingChair();
    return nChair >= 0 && nChair < CHAIRS ? m_config.userIds[static_cast<std::size_t>(nChair)] : 0;
}

bool TestMahjongTable::IsActingOnlooker() const
{
    return IsOnlooker(m_nActing);
}

void TestMahjongTable::SendTo(int nClient, u32 nCode, std::vector<u8> data)
{
    const bool bSecond = nClient == SECOND_CLIENT;
    std::vector<Notice>& sent = bSecond ? m_second.sent : m_sent;
    std::vector<Notice>* pFollowUps = bSecond ? m_second.pFollowUps : m_pFollowUps;
    const Sender& sender = bSecond ? m_second.sender : m_sender;
    Notice notice{nCode, std::move(data)};
    if (!bSecond && m_pRecorder)
        m_pRecorder->Record(notice.nCode, notice.data);
    // The log takes a copy before the notice may be moved into the follow-ups, and keeps it even
    // when there is neither a list nor a sender.
    sent.push_back(notice);
    if (pFollowUps != nullptr)
        pFollowUps->push_back(std::move(notice));
    else if (sender)
        sender(notice);
}

// The data reaches the recorder only: nothing is added to the sent log or delivered, and for the
// second client nothing happens.
void TestMahjongTable::RecordUntold(int nClient, u32 nCode, std::span<const u8> data)
{
    if (nClient == PRIMARY_CLIENT && m_pRecorder)
        m_pRecorder->Record(nCode, data);
}
