/*
 * Plays the server's side of the lottery for a test: a posted record is sorted by the message id
 * in its head, kept whole and answered from the script. TakeMessage adds the answers to the
 * caller's list and sends nothing itself. The notice builders lay their values out as 32-bit words
 * and touch no state, so a test can call them without a message.
 */
#include "tests/peers/mahjong/TestLottery.h"

#include "tests/support/WireWords.h"

namespace
{

// The 229510 head: room, user, message id, 0, body length.
constexpr std::size_t HEAD_USER = 4;
constexpr std::size_t HEAD_MESSAGE_ID = 8;
constexpr std::size_t BOX_WORDS = 21;
constexpr std::size_t BOX_USER_WORD = 3;
constexpr std::size_t BOX_KIND_WORD = 12;
constexpr std::size_t BOX_COUNTS_WORD = 14;
constexpr std::size_t STATE_WORDS = 4;
constexpr std::size_t STATE_WORD = 3;

[[nodiscard]] std::vector<u8> WordBytes(std::span<const u32> words)
{
    std::vector<u8> bytes(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        SetWordAt(bytes, 4 * i, words[i]);
    return bytes;
}

} // namespace

bool TestLottery::TakeMessage(std::span<const u8> record, std::vector<Notice>& out)
{
    const u32 nMessageId = GetWordAt(record, HEAD_MESSAGE_ID);
    if (nMessageId != PHONE && nMessageId != OPEN_BOX && nMessageId != QUERY)
        return false;
    // Kept before an answer is chosen, so a phone message, which gets no notice, is on record too.
    m_messages.push_back({nMessageId, std::vector<u8>(record.begin(), record.end())});
    if (nMessageId == QUERY)
        out.push_back(CountsNotice(m_script.counts));
    else if (nMessageId == OPEN_BOX)
        out.push_back(BoxNotice(GetWordAt(record, HEAD_USER), m_script.nPrizeKind, m_script.nPrizeAmount,
                                m_script.countsAfterBox));
    return true;
}

TestLottery::Notice TestLottery::DrawNotice(i32 nDraws)
{
    return {NTF_DRAW, LittleWords({static_cast<u32>(nDraws)})};
}

TestLottery::Notice TestLottery::BoxNotice(u32 nUserId, i32 nPrizeKind, i32 nPrizeAmount,
                                           const Counts& counts)
{
    // Words not set below stay zero. The counts fill words 14 to 20, the very end of the 21-word
    // body (14 + 7 = 21), so a longer Counts would write past it.
    std::array<u32, BOX_WORDS> words{};
    words[BOX_USER_WORD] = nUserId;
    words[BOX_KIND_WORD] = static_cast<u32>(nPrizeKind);
    words[BOX_KIND_WORD + 1] = static_cast<u32>(nPrizeAmount);
    for (std::size_t i = 0; i < counts.size(); ++i)
        words[BOX_COUNTS_WORD + i] = static_cast<u32>(counts[i]);
    return {NTF_BOX, WordBytes(words)};
}

TestLottery::Notice TestLottery::StateNotice(i32 nState)
{
    std::array<u32, STATE_WORDS> words{};
    words[STATE_WORD] = static_cast<u32>(nState);
    return {NTF_STATE, WordBytes(words)};
}

TestLottery::Notice TestLottery::CountsNotice(const Counts& counts)
{
    std::array<u32, 7> words{};
    for (std::size_t i = 0; i < counts.size(); ++i)
        words[i] = static_cast<u32>(counts[i]);
    return {NTF_COUNTS, WordBytes(words)};
}
