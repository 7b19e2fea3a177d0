#pragma once

#include "host/Types.h"
#include "tests/peers/frame/TestGameServer.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

// The lottery as the test server plays it: the three game messages a client posts (229510 with
// the message ids below) are answered by the script (the query with the counts, the box with its
// prize and the counts after it for the asker) and every one is kept as it came; the lottery's
// four notifications are made here for a test to send when it wants.
class TestLottery
{
public:
    static constexpr u32 PHONE = 19840340;
    static constexpr u32 OPEN_BOX = 19840341;
    static constexpr u32 QUERY = 19840342;
    static constexpr u32 NTF_DRAW = 19840343;
    static constexpr u32 NTF_BOX = 19840344;
    static constexpr u32 NTF_STATE = 19840345;
    static constexpr u32 NTF_COUNTS = 19840346;
    static constexpr i32 PRIZE_SILVER = 1;
    static constexpr i32 PRIZE_PHONE = 2;

    // Re-check delay, waiting time, draws granted, points per draw, unread, points collected,
    // draws used.
    using Counts = std::array<i32, 7>;
    using Notice = TestGameServer::Notice;

    struct Script
    {
        Counts counts{};
        i32 nPrizeKind = PRIZE_SILVER;
        i32 nPrizeAmount = 0;
        Counts countsAfterBox{};
    };
    // A message of the lottery as the server received it: the whole 229510 record.
    struct Message
    {
        u32 nMessageId = 0;
        std::vector<u8> record;
    };

    void SetScript(const Script& script) { m_script = script; }
    // A 229510 record (head and body, already checked) of a lottery message: kept, and its
    // answers added to out; false for any other message.
    bool TakeMessage(std::span<const u8> record, std::vector<Notice>& out);
    [[nodiscard]] const std::vector<Message>& GetMessages() const { return m_messages; }

    [[nodiscard]] static Notice DrawNotice(i32 nDraws);
    [[nodiscard]] static Notice BoxNotice(u32 nUserId, i32 nPrizeKind, i32 nPrizeAmount,
                                          const Counts& counts);
    [[nodiscard]] static Notice StateNotice(i32 nState);
    [[nodiscard]] static Notice CountsNotice(const Counts& counts);

private:
    Script m_script;
    std::vector<Message> m_messages;
};
