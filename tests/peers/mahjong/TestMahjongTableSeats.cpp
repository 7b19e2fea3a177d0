// The table as a client that returns or enters while a hand is played finds it: each chair's
// seat state in its flag word, and the entry answered with the running game and its snapshot.
#include "tests/peers/mahjong/MahjongWire.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/rules/VariantTableFixture.h"

using namespace mahjong_wire;

namespace
{

// The bits of a seat's flag word that tell how its player plays: timed out or away (offline)
// and played by the server (auto-play).
constexpr i32 SEAT_STATE_BITS = 0x8 | 0x10 | 0x20;

} // namespace

void TestMahjongTable::SetSeatState(i32 nChair, i32 nStateFlags)
{
    if (nChair < 0 || nChair >= CHAIRS)
        return;
    const std::lock_guard lock(m_lock);
    CTestVariantTable& rules = Rules();
    rules.SetSeatFlagsOf(nChair,
                         (rules.GetSeatFlagsOf(nChair) & ~SEAT_STATE_BITS) | (nStateFlags & SEAT_STATE_BITS));
}

std::vector<u8> TestMahjongTable::MakeSnapshot(int nClient) const
{
    CTestVariantTable& rules = Rules();
    std::vector<u8> record(static_cast<std::size_t>(rules.GetGameStateSize()));
    rules.FillGameState(record.data(), static_cast<int>(record.size()), ViewChairOf(nClient),
                        IsOnlooker(nClient) ? 1 : 0);
    return record;
}

bool TestMahjongTable::TakeEntry(const TestGameServer::Request& request, TestGameServer::Answer& answer,
                                 std::vector<Notice>& followUps)
{
    if (request.nCode != ENTER_TABLE_GAME)
        return false;
    const std::lock_guard lock(m_lock);
    if (m_phase == Phase::Idle || m_phase == Phase::Over)
        return false;
    answer.nResult = RESULT_ENTERED_RUNNING_GAME;
    answer.data.clear();
    Notice snapshot{TABLE_SNAPSHOT, MakeSnapshot(PRIMARY_CLIENT)};
    m_sent.push_back(snapshot);
    followUps.push_back(std::move(snapshot));
    return true;
}
