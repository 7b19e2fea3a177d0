/*
 * Keeps one chair's notifications in the order they are recorded and turns them into a replay
 * file. The constructor fixes the start tick and the start date, Record appends copies stamped
 * relative to that tick, and Hold parks a single notification until RecordHeld appends it.
 * BuildFile then puts the header, the table record, the four player records and the events into a
 * stream, and Save writes the result to disk together with the user's nickname. There is no lock
 * here, so calls from several threads need one outside.
 */
#include "tests/peers/mahjong/HandRecorder.h"

#include "frame_ui/replay/ReplayBase.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/ByteWriter.h"
#include "host/Clock.h"
#include "host/Paths.h"
#include "host/TextFormat.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace
{

// The bytes in one piece, replacing the file; false when they were not all written.
bool WriteFile(const std::string& path, std::span<const u8> bytes)
{
    // A failed open leaves the stream in a failed state and the write does nothing, so the one
    // test after the flush covers opening, writing and flushing.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

HandRecorder::HandRecorder(Settings settings, const Table& table)
    : m_settings(std::move(settings)), m_table(table), m_nStartTick(host::GetTickCount32())
{
    const host::LocalTime now = host::GetLocalTime();
    m_nStartDate = MakeReplayDate(now);
    m_nStartTime = MakeReplayTime(now);
}

void HandRecorder::Record(u32 nCode, std::span<const u8> data)
{
    // Times count from the start of the recording: a start at tick 1000 and a notification at 1500
    // give 500. The data is copied, so the caller's buffer may go away afterwards.
    m_events.push_back({host::GetTickCount32() - m_nStartTick, nCode, {data.begin(), data.end()}});
}

void HandRecorder::Hold(u32 nCode, std::span<const u8> data)
{
    // The time 0 is only a placeholder, since RecordHeld stamps the event anew. A second Hold
    // before that replaces the first.
    m_held = Event{0, nCode, {data.begin(), data.end()}};
}

void HandRecorder::RecordHeld()
{
    // Without a held event this does nothing, so it may be called at any time; the reset keeps the
    // same event from being recorded twice.
    if (m_held)
        Record(m_held->nCode, m_held->data);
    m_held.reset();
}

std::vector<u8> HandRecorder::BuildTableRecord() const
{
    ReplayTableRecord table;
    table.nRoomId = m_table.nRoomId;
    table.nTableNo = m_table.nTableNo;
    table.nPlayerCount = CHAIRS;
    table.nSilverRoom = m_table.bSilver ? 1 : 0;
    // The first start record counts. If none was recorded, the state words keep their defaults and
    // nothing is reported. Reading word 11 takes at least 48 bytes; a shorter record is reported,
    // but the words read before the gap are kept and the replay is still built.
    const auto start = std::find_if(m_events.begin(), m_events.end(),
                                    [](const Event& event) { return event.nCode == REPLAY_GAME_START_CODE; });
    // Words 8 to 11 of the start record's head.
    if (start != m_events.end() &&
        !(ReadWordAt(start->data, 8, table.nStateWord8) && ReadWordAt(start->data, 9, table.nStateWord9) &&
          ReadWordAt(start->data, 10, table.nStateWord10) && ReadWordAt(start->data, 11, table.nStateWord11)))
        std::fprintf(stderr, "test game server: the hand's start record is too short for a replay\n");
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    WriteReplayRecord(writer, table);
    return bytes;
}

std::vector<u8> HandRecorder::BuildPlayerRecord(u32 nChair) const
{
    PlayerRecord player;
    player.nUserId = m_table.userIds[nChair];
    player.nChair = nChair;
    player.nTableNo = m_table.nTableNo;
    // The settings know only the recorded player's nickname, so the other three chairs carry just
    // their user id, chair and table number.
    if (nChair == m_table.nChair)
        SetTextField(player.szNickname, m_settings.nickname);
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    WriteReplayRecord(writer, MakeReplayPlayerRecord(player));
    return bytes;
}

std::vector<u8> HandRecorder::BuildFile() const
{
    CReplayStream stream(ReplayLayout::Room);
    ReplayHeaderFields header;
    header.gameCode = m_settings.gameCode;
    header.nGameId = m_settings.nGameId;
    header.nVersionMajor = m_settings.nVersionMajor;
    header.nVersionMinor = m_settings.nVersionMinor;
    // The recorded chair indexes the user ids here and in Save, so it must be below CHAIRS.
    header.nUserId = m_table.userIds[m_table.nChair];
    header.nChair = m_table.nChair;
    header.nStartDate = m_nStartDate;
    header.nStartTime = m_nStartTime;
    stream.Start(header);
    stream.Append(BuildTableRecord());
    for (u32 nChair = 0; nChair < CHAIRS; ++nChair)
        stream.Append(BuildPlayerRecord(nChair));
    for (const Event& event : m_events)
        stream.AppendEvent(event.nTime, event.nCode, event.data);
    // The save time is taken on each call, so two builds of the same hand can differ in this
    // stamp.
    const host::LocalTime now = host::GetLocalTime();
    stream.StampSave(MakeReplayDate(now), MakeReplayTime(now));
    return stream.BuildFile();
}

std::string HandRecorder::Save()
{
    if (m_settings.folder.empty())
        return {};
    std::error_code error;
    // The folders below the given one are the system's names (GBK), as the client's own paths.
    const std::string root = host::ToSystemPath(std::filesystem::absolute(m_settings.folder, error).string());
    const u32 nUserId = m_table.userIds[m_table.nChair];
    const std::string gameName = MakePathComponent(m_settings.gameName);
    // The names are joined in the system's form and converted back only as whole paths, because
    // the file calls below take host paths.
    const std::string folder =
        host::ToHostPath(host::FormatText("%s\\%u\\%s", root.c_str(), nUserId, gameName.c_str()));
    const std::string path = host::ToHostPath(
        host::FormatText("%s\\%u\\%s\\%s.kvrep", root.c_str(), nUserId, gameName.c_str(),
                         MakeReplayFileStem(m_settings.gameName, host::GetLocalTime()).c_str()));
    // The nickname file lies one level above the game's folder, so all games of this user share
    // it.
    const std::string userFile =
        host::ToHostPath(host::FormatText("%s\\%u\\user.text", root.c_str(), nUserId));
    const std::vector<u8> file = BuildFile();
    // This also creates the user's folder, which the nickname file needs. Success is judged by the
    // error code, as the return value is false too when the folder already exists.
    std::filesystem::create_directories(folder, error);
    const std::span<const u8> nickname(reinterpret_cast<const u8*>(m_settings.nickname.data()),
                                       m_settings.nickname.size());
    // The tests run in order and stop at the first failure, so the nickname is written only after
    // the replay itself has been.
    if (error || file.empty() || !WriteFile(path, file) || !WriteFile(userFile, nickname))
    {
        std::fprintf(stderr, "test game server: the hand's replay %s was not written\n", path.c_str());
        return {};
    }
    return path;
}
