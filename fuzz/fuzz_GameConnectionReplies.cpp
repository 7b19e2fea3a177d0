// The server's answers to the frame's requests: the version pair, the table and match entries
// with their seats and texts, the safe box's state, challenge and transfer results, the leave
// refusal's seconds, the table state and table data, each with any result code.
#include "fuzz/FrameFuzzApp.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/ResultCodes.h"

#include <cstddef>
#include <cstdint>

namespace
{

// The third input byte picks an entry by its index modulo the table's length, so inserting,
// removing or moving an entry changes which code an existing input stands for.
constexpr u32 RESULTS[] = {
    ERR_OK,
    ERR_SERVER_TEXT,
    ERR_GAME_RUNNING,
    ERR_ENTERED_IDLE_TABLE,
    ERR_ENTERED_RUNNING_GAME,
    ERR_ENTERED_RUNNING_GAME_PLAIN,
    ERR_MATCH_ENTERED,
    ERR_MATCH_NOT_SIGNED_UP,
    ERR_ENTER_REFUSED_TEXT,
    ERR_MATCH_SYSTEM_REJECTED,
    ERR_SILVER_BELOW_ROOM_MIN,
    ERR_SILVER_ABOVE_ROOM_MAX,
    ERR_LEAVE_WAIT_RANDOM_TABLE,
    ERR_LEAVE_REFUSED_PLAYING,
    ERR_CHANGE_TABLE_TOO_OFTEN,
    ERR_SILVER_NOT_ALLOWED,
    ERR_ABOVE_ROOM_MAX_SILVER,
    ERR_DAILY_TAKE_LIMIT,
    ERR_BELOW_ROOM_MIN_SILVER,
    ERR_GIFT_MIN_BOUTS,
    ERR_GIFT_KEEP_SILVER,
    ERR_ROOM_PAUSED,
    ERR_AUTH_FAILED,
};

// A connection whose every request is answered at once with the fuzzer's reply, through the
// same reply steps as a real answer.
class ScriptedConnection : public CGameConnection
{
public:
    // Keeps only a view of the reply, so the fuzzer's input buffer must outlive the connection.
    ScriptedConnection(u32 nResult, std::span<const u8> reply)
        : CGameConnection(nullptr, 0, 0, 0), m_nResult(nResult), m_reply(reply)
    {
    }

    bool SendRequest(std::string& text, u32 /*nCode*/, std::span<const u8> /*data*/, u32& nResult,
                     std::vector<u8>& reply, ReplyWait wait) override
    {
        // Cleared before the wait test, so a caller that reuses its vector finds no older bytes in
        // it, even when no answer is awaited. In that case nResult stays as the caller set it.
        reply.clear();
        if (wait == ReplyWait::No)
            return true;
        RequestRecord record;
        record.head.nCode = m_nResult;
        if (!m_reply.empty())
        {
            // The record gets its own copy of the bytes, as m_reply only points into the input and
            // serves each further request the connection makes. With an empty reply, the pointer
            // and length keep the record's initial values.
            record.pData = std::make_unique<u8[]>(m_reply.size());
            std::memcpy(record.pData.get(), m_reply.data(), m_reply.size());
            record.nLength = static_cast<u32>(m_reply.size());
        }
        return AcceptReply(text, record, nResult, reply);
    }

private:
    u32 m_nResult;
    std::span<const u8> m_reply;
};

// Makes one request per run. The calls' return values are dropped because a refusal is as valid an
// outcome as success; a run fails only by a crash or an explicit abort.
void Ask(ScriptedConnection& connection, u8 nOperation)
{
    std::string text;
    u32 nResult = 0;
    switch (nOperation)
    {
    case 0:
    {
        u32 nMajor = 0;
        u32 nMinor = 0;
        (void)connection.CheckGameVersion(text, nMajor, nMinor);
        break;
    }
    case 1:
        (void)connection.Login(text);
        break;
    case 2:
        (void)connection.EnterGame(text);
        break;
    case 3:
    {
        std::array<u32, 8> state{};
        (void)connection.OpenSafeBox(text, state);
        break;
    }
    case 4:
    {
        std::array<u32, 6> challenge{};
        (void)connection.QuerySafeBoxKey(text, challenge, nResult);
        break;
    }
    case 5:
        (void)connection.SafeBoxTake(text, 100, 7);
        break;
    case 6:
    {
        i32 nAmount = 100;
        (void)connection.SafeBoxSave(text, nAmount, nResult);
        // The amount went in as 100, and no reply or result code may leave it negative.
        if (nAmount < 0)
            std::abort();
        break;
    }
    case 7:
        (void)connection.LeaveTable(text, FuzzFrameApp::ME, 1);
        break;
    case 8:
        (void)connection.QueryTableState();
        break;
    case 9:
        (void)connection.GetTableData();
        break;
    case 10:
        (void)connection.CheckSilverLimit(text);
        break;
    default:
        (void)connection.ChangeTable(text);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 3)
        return 0;
    constexpr std::size_t RESULT_COUNT = sizeof(RESULTS) / sizeof(RESULTS[0]);
    std::span<const u8> reply(pData + 3, nSize - 3);
    u32 nResult = RESULTS[pData[2] % RESULT_COUNT];
    // High selector bytes let the input supply any 32-bit code, beyond those in the table. With
    // fewer than four reply bytes the table's choice stands: 0xF0 is 240, and 240 % 23 = 10 gives
    // ERR_SILVER_BELOW_ROOM_MIN.
    if (pData[2] >= 0xF0 && reply.size() >= 4)
    {
        // Copied bytewise because the input has no promised alignment. These four bytes are then
        // cut off, so a reply of nine bytes leaves five as the answer's body.
        std::memcpy(&nResult, reply.data(), 4);
        reply = reply.subspan(4);
    }
    FuzzFrameApp app(pData[0]);
    ScriptedConnection connection(nResult, reply);
    Ask(connection, static_cast<u8>(pData[1] % 12));
    app.CheckPlayerTexts();
    return 0;
}
