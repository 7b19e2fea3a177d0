#pragma once

#include "host/HallLink.h"
#include "host/MessageIds.h"
#include "host/Types.h"
#include "platform/comm/CryptKeys.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RoomRecords.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

// What the client and the hall exchange: the hall window's messages (numbers in host's list),
// the kinds of the copy-data records and their layouts, and the encipherment of the hall's
// payloads and of the client's requests.

using host::WM_HALL_FORWARD;
using host::WM_HALL_GAME_WINDOW;
using host::WM_HALL_GET_WEB_SIGN;
using host::WM_HALL_MATCH_GAME_WINDOW;
using host::WM_HALL_SHOW_USER_INFO;

// Copy-data kinds. Enciphered: the hall's payloads (1, 4, 6, 7, 13, 14) and the client's
// requests (11); the exit reports (2, 5) are plain.
constexpr u32 COPYDATA_ENTER_DATA = 1;
constexpr u32 COPYDATA_EXIT_REPORT = 2;
constexpr u32 COPYDATA_ONLOOKER_ENTERED = 4;
constexpr u32 COPYDATA_EXIT_REPORT_DISCONNECTED = 5;
constexpr u32 COPYDATA_PLAYER_LEFT = 6;
constexpr u32 COPYDATA_USER_DETAILS = 7;
constexpr u32 COPYDATA_HALL_REQUEST = 11;
constexpr u32 COPYDATA_HALL_UNUSED = 13;
constexpr u32 COPYDATA_WEB_SIGN = 14;

// What the hall may hand the main window (its records of the table) and the wait window (web
// signs); refusals go to the day log.
[[nodiscard]] host::RemoteIntake GetMainWindowIntake();
[[nodiscard]] host::RemoteIntake GetWaitWindowIntake();
// Writes to the day log that the window could not be published, and why.
void LogUnpublishedWindow(std::string_view what);

// A hall request's code: open the URL in its text in the hall.
constexpr u32 HALL_REQUEST_OPEN_URL = 1;

// How long a record sent to the hall may wait for it.
constexpr u32 HALL_SEND_TIMEOUT_MS = 5000;

constexpr u32 HALL_TEXT_SIZE = 256;

// Kinds 2 and 5, 188 bytes.
struct HallExitReport
{
    u32 nMainWindow = 0; // 0 when start-up failed before the main window existed
    u32 nUserId = 0;
    u32 nTableNo = 0; // the command line's
    u32 nChair = 0;
    u32 nNewerMajor = 0; // 0 = none
    u32 nLookOn = 0;
    u32 nDisconnectedDuringGame = 0;
    u32 nGameId = 0;
    u32 nNewerMinor = 0;
    u32 nUnused36[38] = {};
};
static_assert(sizeof(HallExitReport) == 188 && std::is_trivially_copyable_v<HallExitReport>);

// Kind 11, 544 bytes before encipherment.
struct HallRequestRecord
{
    u32 nMainWindow = 0;
    u32 nUserId = 0;
    u32 nGameId = 0;
    u32 nHallNumberA = 0;
    u32 nRequestCode = 0;
    char szText[HALL_TEXT_SIZE] = {};
    u8 unused276[268] = {};
};
static_assert(sizeof(HallRequestRecord) == 544 && std::is_trivially_copyable_v<HallRequestRecord>);

// Kind 14, at least 272 bytes once deciphered: the answer to the request named by nRequest.
struct WebSignReply
{
    u32 nRequestId = 0; // my user id when it answers my request
    u32 nUnused4 = 0;
    char szText[HALL_TEXT_SIZE] = {};
    u32 nUnused264 = 0;
    u32 nRequest = 0; // the request's token, as WM_HALL_GET_WEB_SIGN carried it
};
static_assert(sizeof(WebSignReply) == 272 && std::is_trivially_copyable_v<WebSignReply>);

// Kind 6: a player of a table left.
struct HallPlayerLeft
{
    u32 nHallWindow = 0;
    u32 nUserId = 0;
    u32 nTableNo = 0;
    u32 nChair = 0;
};
static_assert(sizeof(HallPlayerLeft) == 16 && std::is_trivially_copyable_v<HallPlayerLeft>);

// Kind 1 in table mode: the room and the table (its word 2 counts the seated records that
// follow, word 3 the onlookers'), the records, and the hall list when the room says so.
constexpr std::size_t HALL_TABLE_HEAD_SIZE = sizeof(RoomRecord) + sizeof(TableRecord);
static_assert(HALL_TABLE_HEAD_SIZE == 620);
constexpr std::size_t HALL_LIST_SIZE = 360;
constexpr int HALL_LIST_MAX_FIELDS = 60;

// Kind 1 in match mode, 637 words.
struct HallMatchData
{
    RoomRecord room;
    u32 nRoomRest[32] = {}; // the room part goes on; the client does not use it
    TableRecord table;
    PlayerRecord me;
    MatchExtensionRecord extension;
};
static_assert(sizeof(HallMatchData) == 2548 && std::is_trivially_copyable_v<HallMatchData>);

// The size of an enciphered payload of n bytes: whole 16-byte blocks, the last zero-padded.
[[nodiscard]] constexpr std::size_t GetCopyDataCipherSize(std::size_t nBytes)
{
    return (nBytes + 15) / 16 * 16;
}

// AES-128 in ECB mode with the hall's key over exactly that many blocks. False, and out
// empty, when the cipher could not run.
[[nodiscard]] bool EncipherCopyData(std::span<const u8> in, std::vector<u8>& out, const CryptKey& key);
[[nodiscard]] bool DecipherCopyData(std::span<const u8> in, std::vector<u8>& out, const CryptKey& key);
