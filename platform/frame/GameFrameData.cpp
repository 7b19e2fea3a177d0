/*
 * Answers questions about the people and texts at a table from records held in one object. Getters
 * that take a chair or onlooker index check its range first; those that take a user id go through
 * the shared scans and return a default when nothing matches. Texts come back as separate strings,
 * so a caller may keep them after the record changes, while record pointers lead into the object's
 * own arrays and show later writes.
 */
#include "platform/frame/GameFrameData.h"

#include "platform/frame/RecordFields.h"

#include <utility>

namespace
{

// Records store ids as words; a lookup matches them as the signed ids the frame passes around.
bool HasUser(const PlayerRecord& record, i32 nUserId)
{
    // A stored id of 0x80000000 or more turns negative in the cast, so it matches no id that
    // passes the first test.
    return nUserId > 0 && static_cast<i32>(record.nUserId) == nUserId;
}

// Taking the array by reference lets N come from its type, so one scan serves seats and onlookers
// without a separate count.
template <std::size_t N>
const PlayerRecord* FindIn(const PlayerRecord (&records)[N], i32 nUserId)
{
    for (const PlayerRecord& record : records)
    {
        if (HasUser(record, nUserId))
            return &record;
    }
    return nullptr;
}

bool IsChair(i32 nChair)
{
    // Chairs are signed, so the lower bound matters: the -1 that GetChairOfUser gives for an
    // unknown user must fail here, not index before the array.
    return nChair >= 0 && nChair < static_cast<i32>(MAX_SEATS);
}

} // namespace

std::string CGameFrameData::GetServerHost() const
{
    return std::string(GetTextField(m_commandLine.szServerHost));
}

std::string CGameFrameData::GetGameName() const
{
    return std::string(GetTextField(m_commandLine.szGameName));
}

PlayerRecord* CGameFrameData::GetSeatRecord(i32 nChair)
{
    return IsChair(nChair) ? &m_seated[nChair] : nullptr;
}

PlayerRecord* CGameFrameData::GetOnlookerRecord(i32 nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<i32>(MAX_ONLOOKERS) ? &m_onlookers[nIndex] : nullptr;
}

ServerPlayerRecord* CGameFrameData::GetServerRecord(i32 nChair)
{
    return IsChair(nChair) ? &m_server[nChair] : nullptr;
}

std::string CGameFrameData::GetAreaName() const
{
    return std::string(GetTextField(m_room.szAreaName));
}

std::string CGameFrameData::GetPlaceName() const
{
    return std::string(GetTextField(m_room.szPlaceName));
}

std::string CGameFrameData::GetNoticeHost() const
{
    return std::string(GetTextField(m_room.szNoticeHost));
}

std::string CGameFrameData::GetRoomName() const
{
    return std::string(GetTextField(m_matchExtension.szRoomName));
}

std::string CGameFrameData::GetAwardUrlBase() const
{
    return std::string(GetTextField(m_matchExtension.szAwardUrlBase));
}

u32 CGameFrameData::GetSeatUserId(i32 nChair) const
{
    return IsChair(nChair) ? m_seated[nChair].nUserId : 0;
}

const PlayerRecord* CGameFrameData::FindSeated(i32 nUserId) const
{
    return FindIn(m_seated, nUserId);
}

const PlayerRecord* CGameFrameData::FindOnlooker(i32 nUserId) const
{
    return FindIn(m_onlookers, nUserId);
}

bool CGameFrameData::IsOnlooker(i32 nUserId) const
{
    // A user with both kinds of record counts as seated.
    return FindSeated(nUserId) == nullptr && FindOnlooker(nUserId) != nullptr;
}

const PlayerRecord* CGameFrameData::FindPlayer(i32 nUserId) const
{
    const PlayerRecord* pSeated = FindSeated(nUserId);
    return pSeated != nullptr ? pSeated : FindOnlooker(nUserId);
}

PlayerRecord* CGameFrameData::FindPlayer(i32 nUserId)
{
    // std::as_const selects the const overload; without it this method would call itself without
    // end.
    return const_cast<PlayerRecord*>(std::as_const(*this).FindPlayer(nUserId));
}

ServerPlayerRecord* CGameFrameData::FindMatchPlayer(i32 nUserId)
{
    // Only m_server is scanned, so a user known just from a seated or onlooker record is not
    // found.
    for (ServerPlayerRecord& record : m_server)
    {
        if (nUserId > 0 && static_cast<i32>(record.nUserId) == nUserId)
            return &record;
    }
    return nullptr;
}

i32 CGameFrameData::GetChairOfUser(i32 nUserId) const
{
    const PlayerRecord* pRecord = FindPlayer(nUserId);
    // Onlooker records give their chair too, so a result of 0 or more does not prove that the user
    // is seated.
    return pRecord != nullptr ? static_cast<i32>(pRecord->nChair) : -1;
}

bool CGameFrameData::IsPrivileged(i32 nUserId) const
{
    const PlayerRecord* pOnlooker = FindOnlooker(nUserId);
    // This order is the reverse of FindPlayer's: for a user in both arrays the onlooker's flag
    // decides, even when it is clear and the seated one is set.
    const PlayerRecord* pRecord = pOnlooker != nullptr ? pOnlooker : FindSeated(nUserId);
    return pRecord != nullptr && (pRecord->nFlags & PLAYER_FLAG_PRIVILEGED) != 0;
}

bool CGameFrameData::IsMember(i32 nUserId) const
{
    const PlayerRecord* pRecord = FindPlayer(nUserId);
    return pRecord != nullptr && (pRecord->nFlags & PLAYER_FLAG_MEMBER) != 0;
}

u32 CGameFrameData::GetAskBlockWord(i32 nUserId) const
{
    const PlayerRecord* pRecord = FindPlayer(nUserId);
    // A result of 0 means either an unknown user or a word that is 0.
    return pRecord != nullptr ? pRecord->nAskBlock : 0;
}

std::string CGameFrameData::GetSeatPlayerName(i32 nChair) const
{
    return IsChair(nChair) ? std::string(GetTextField(m_seated[nChair].szNickname)) : std::string();
}

std::string CGameFrameData::GetSeatDisplayName(i32 nChair) const
{
    return IsChair(nChair) ? GetDisplayName(m_seated[nChair]) : std::string();
}

std::string CGameFrameData::GetUserName(i32 nUserId) const
{
    const PlayerRecord* pRecord = FindPlayer(nUserId);
    return pRecord != nullptr ? std::string(GetTextField(pRecord->szNickname)) : std::string();
}

std::string CGameFrameData::GetUserDisplayName(i32 nUserId) const
{
    const PlayerRecord* pRecord = FindPlayer(nUserId);
    return pRecord != nullptr ? GetDisplayName(*pRecord) : std::string();
}

std::string CGameFrameData::GetListText(u32 nIndex) const
{
    // Using find adds no entry for an unknown index, which operator[] would do.
    const auto it = m_hallList.find(nIndex);
    return it != m_hallList.end() ? it->second : std::string();
}

void CGameFrameData::SetListText(u32 nIndex, std::string_view text)
{
    // An earlier text under the index is replaced, and the copy lets the caller's view end after
    // the call.
    m_hallList[nIndex] = std::string(text);
}

void CGameFrameData::ClearSeats()
{
    // Onlookers, server records and the table's player count keep their values.
    for (PlayerRecord& record : m_seated)
        record = {};
}
