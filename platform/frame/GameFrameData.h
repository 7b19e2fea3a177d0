#pragma once

#include "host/Types.h"
#include "platform/frame/GameResultRecords.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RoomRecords.h"

#include <map>
#include <string>
#include <string_view>

constexpr u32 MAX_ONLOOKERS = 64;

constexpr u32 ROOM_CONFIG_2 = 0x2;
constexpr u32 ROOM_CONFIG_8 = 0x8;
constexpr u32 ROOM_CONFIG_64 = 0x40;
constexpr u32 ROOM_CONFIG_128 = 0x80;
constexpr u32 ROOM_CONFIG_1000000 = 0x1000000;
constexpr u32 ROOM_MANAGE_20000 = 0x20000;
constexpr u32 ROOM_MANAGE_40000 = 0x40000;

// The table-side state every screen reads: the command-line fields, the room, table and match
// records, the players at the table and the round history, with their lookups. The
// application holds it; the records are written by the hall link, the connection's replies
// and the update operations of the application.
//
// Lookups scan the seated records in chair order, then the onlooker records; the first match
// wins. A user id of 0 or less finds nothing, since empty records carry id 0.
class CGameFrameData
{
public:
    CGameFrameData() = default;
    virtual ~CGameFrameData() = default;
    CGameFrameData(const CGameFrameData&) = delete;
    CGameFrameData& operator=(const CGameFrameData&) = delete;

    // The command line's fields.
    [[nodiscard]] HallCommandLine& GetCommandLineFields() { return m_commandLine; }
    [[nodiscard]] const HallCommandLine& GetCommandLineFields() const { return m_commandLine; }
    [[nodiscard]] i32 GetGameId() const { return m_commandLine.nGameId; }
    [[nodiscard]] std::string GetServerHost() const;
    [[nodiscard]] u32 GetHallWindow() const { return m_commandLine.nHallWindow; }
    [[nodiscard]] i32 GetMyUserId() const { return m_commandLine.nUserId; }
    [[nodiscard]] i32 GetMyChair() const { return m_commandLine.nChair; }
    [[nodiscard]] bool IsLookOn() const { return m_commandLine.nLookOn != 0; }
    [[nodiscard]] bool IsRelaunched() const { return m_commandLine.nRelaunched != 0; }
    [[nodiscard]] std::string GetGameName() const;
    [[nodiscard]] i32 GetServerPort() const { return m_commandLine.nServerPort; }

    // The records themselves.
    [[nodiscard]] RoomRecord& GetRoomRecord() { return m_room; }
    [[nodiscard]] const RoomRecord& GetRoomRecord() const { return m_room; }
    [[nodiscard]] TableRecord& GetTableRecord() { return m_table; }
    [[nodiscard]] MatchExtensionRecord& GetMatchExtension() { return m_matchExtension; }
    [[nodiscard]] EnterRecord& GetEnterRecord() { return m_enter; }
    [[nodiscard]] const EnterRecord& GetEnterRecord() const { return m_enter; }
    [[nodiscard]] MatchRecord& GetMatchRecord() { return m_match; }
    [[nodiscard]] MatchRanking& GetMatchRanking() { return m_ranking; }
    [[nodiscard]] const GameResultRecord& GetGameResult() const { return m_gameResult; }
    [[nodiscard]] const RoundHistory& GetRoundHistory() const { return m_history; }
    // Null outside 0-7 and 0-63.
    [[nodiscard]] PlayerRecord* GetSeatRecord(i32 nChair);
    [[nodiscard]] PlayerRecord* GetOnlookerRecord(i32 nIndex);
    [[nodiscard]] ServerPlayerRecord* GetServerRecord(i32 nChair);

    [[nodiscard]] u32 GetRoomId() const { return m_room.nRoomId; }
    [[nodiscard]] u32 GetTableNo() const { return m_table.nTableNo; }
    [[nodiscard]] u32 GetTablePlayerCount() const { return m_table.nPlayerCount; }
    [[nodiscard]] u32 GetEnterField1() const { return m_nEnterField1; }
    [[nodiscard]] u32 GetRoomOptions() const { return m_room.nOptions; }
    [[nodiscard]] u32 GetRoomConfig() const { return m_room.nConfig; }
    [[nodiscard]] u32 GetRoomManage() const { return m_room.nManage; }
    [[nodiscard]] bool IsSilverRoom() const { return (m_room.nOptions & ROOM_OPTION_SILVER) != 0; }
    [[nodiscard]] bool IsEarlyQuitForbidden() const
    {
        return (m_room.nOptions & ROOM_OPTION_EARLY_QUIT_FORBIDDEN) != 0;
    }
    [[nodiscard]] bool IsRoomConfig2() const { return (m_room.nConfig & ROOM_CONFIG_2) != 0; }
    [[nodiscard]] bool IsRoomConfig8() const { return (m_room.nConfig & ROOM_CONFIG_8) != 0; }
    [[nodiscard]] bool IsRoomConfig64() const { return (m_room.nConfig & ROOM_CONFIG_64) != 0; }
    [[nodiscard]] bool IsRoomConfig128() const { return (m_room.nConfig & ROOM_CONFIG_128) != 0; }
    [[nodiscard]] bool IsMatchWaiting() const { return m_match.nState < MATCH_STATE_STARTED; }
    [[nodiscard]] bool IsMatchStarted() const { return m_match.nState >= MATCH_STATE_STARTED; }
    [[nodiscard]] bool IsMatchOver() const { return m_match.nState >= MATCH_STATE_OVER; }
    [[nodiscard]] std::string GetAreaName() const;
    [[nodiscard]] std::string GetPlaceName() const;
    [[nodiscard]] std::string GetNoticeHost() const;
    [[nodiscard]] std::string GetRoomName() const;
    [[nodiscard]] std::string GetAwardUrlBase() const;

    // 0 for an empty seat or a chair outside 0-7.
    [[nodiscard]] u32 GetSeatUserId(i32 nChair) const;
    [[nodiscard]] bool IsSeatTaken(i32 nChair) const { return GetSeatUserId(nChair) != 0; }
    [[nodiscard]] bool IsSeated(i32 nUserId) const { return FindSeated(nUserId) != nullptr; }
    [[nodiscard]] bool IsOnlooker(i32 nUserId) const;
    [[nodiscard]] PlayerRecord* FindPlayer(i32 nUserId);
    [[nodiscard]] const PlayerRecord* FindPlayer(i32 nUserId) const;
    [[nodiscard]] ServerPlayerRecord* FindMatchPlayer(i32 nUserId);
    // The record's chair; -1 when the user has no record.
    [[nodiscard]] i32 GetChairOfUser(i32 nUserId) const;
    // From the onlooker record when there is one: the hall gives onlookers their flags.
    [[nodiscard]] bool IsPrivileged(i32 nUserId) const;
    [[nodiscard]] bool IsMember(i32 nUserId) const;
    [[nodiscard]] u32 GetAskBlockWord(i32 nUserId) const;
    [[nodiscard]] std::string GetSeatPlayerName(i32 nChair) const;
    // The nickname, or "nickname[mark]" with a mark.
    [[nodiscard]] std::string GetSeatDisplayName(i32 nChair) const;
    [[nodiscard]] std::string GetUserName(i32 nUserId) const;
    [[nodiscard]] std::string GetUserDisplayName(i32 nUserId) const;

    // The hall's list of texts by index; empty when the index has none.
    [[nodiscard]] std::string GetListText(u32 nIndex) const;
    void SetListText(u32 nIndex, std::string_view text);

protected:
    [[nodiscard]] const PlayerRecord* FindSeated(i32 nUserId) const;
    [[nodiscard]] const PlayerRecord* FindOnlooker(i32 nUserId) const;
    void ClearSeats();
    void SetEnterField1(u32 nValue) { m_nEnterField1 = nValue; }
    [[nodiscard]] GameResultRecord& GetGameResultRecord() { return m_gameResult; }
    [[nodiscard]] RoundHistory& GetRoundHistoryRecord() { return m_history; }

private:
    HallCommandLine m_commandLine;
    RoomRecord m_room;
    TableRecord m_table;
    MatchExtensionRecord m_matchExtension;
    GameResultRecord m_gameResult;
    PlayerRecord m_seated[MAX_SEATS];
    PlayerRecord m_onlookers[MAX_ONLOOKERS];
    EnterRecord m_enter;
    u32 m_nEnterField1 = 0;
    ServerPlayerRecord m_server[MAX_SEATS];
    MatchRecord m_match;
    MatchRanking m_ranking;
    RoundHistory m_history;
    std::map<u32, std::string> m_hallList;
};
