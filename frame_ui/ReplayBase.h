#pragma once

#include "engine/objects/Control.h"
#include "engine/objects/NodeFlags.h"
#include "frame_ui/ReplayStream.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

// The replay recorder and player: the record stream of one file layout, written while a game is
// recorded and read back when a file is opened. The two recorder classes supply what depends on
// the layout; the board and its playback build on this.
class CReplayBase : public engine::Control
{
public:
    static constexpr i32 DEFAULT_STEP_TIME = 10000;
    static constexpr const char* OTHER_GAME_TEXT = "游戏类型不符，请选择本游戏的Replay";
    static constexpr const char* DAMAGED_TEXT = "录像文件已损坏，无法播放。";
    static constexpr const char* VERSION_TEXT =
        "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!";
    static constexpr int NOTICE_COUNTDOWN = 10;

    // Recording: a new stream with its header (every field known at the start).
    virtual void StartRecord();
    // The table record and every player record; once, right after StartRecord.
    virtual void WriteTable() = 0;
    virtual void WritePlayer(u32 nChair) = 0;
    // One notification, timed from the start of the recording; nothing outside a recording, so
    // that a loaded file's stream is never written to.
    virtual void AppendEvent(u32 nCode, std::span<const u8> data);
    // An event-shaped block after the last event, played after every game start.
    virtual void AppendFinal(std::span<const u8> block);
    // Ends the recording: the path of the file (BuildFileName), stamped and, with write on,
    // compressed and written; the stream is emptied either way. False, the path empty and the
    // failure logged, when the file was to be written and was not.
    [[nodiscard]] virtual bool Save(std::string& outPath, engine::Toggle write);

    // Reading: the file's bytes become the stream when the file is of this game and layout and
    // whole; otherwise the notices' box says why and nothing stays loaded. A file of another
    // version is loaded after a warning. Only then do the recording user and chair reach the
    // application.
    [[nodiscard]] virtual bool Load(std::span<const u8> file);

    [[nodiscard]] std::span<const u8> GetStream() const { return m_stream.GetBytes(); }
    [[nodiscard]] const CReplayStream& GetReplayStream() const { return m_stream; }
    [[nodiscard]] std::span<const u8> GetTableRecord() const { return m_stream.GetTableRecord(); }
    [[nodiscard]] std::span<const u8> GetPlayerRecord(u32 i) const { return m_stream.GetPlayerRecord(i); }
    [[nodiscard]] std::span<const u8> GetFinalBlock() const { return m_stream.GetFinalBlock(); }
    [[nodiscard]] u32 GetEventsOffset() const { return m_stream.GetEventsOffset(); }

    // The path of the next file below the hall's folder, with its folders made, the user's
    // nickname in user.text and the game's icon beside the replays.
    [[nodiscard]] bool BuildFileName(std::string& outPath);

    void SetStepTime(i32 nMs) { m_nStepTime = nMs; }
    [[nodiscard]] i32 GetStepTime() const { return m_nStepTime; }
    [[nodiscard]] bool IsRecording() const { return m_bRecording; }

protected:
    explicit CReplayBase(ReplayLayout layout);

    // What the file's name starts with: the game's display name or, in match mode, the room's.
    [[nodiscard]] virtual std::string GetFileStemName() const;
    // After Save wrote the file.
    virtual void OnFileSaved(const std::string& /*path*/) {}

    CReplayStream m_stream;

private:
    void ShowNotice(std::string_view text) const;
    // The game's icon beside the replays, when it is not there yet; a failure changes nothing.
    void SaveGameIcon(const std::string& iconPath);

    i32 m_nStepTime = DEFAULT_STEP_TIME;
    u32 m_nRecordStartTick = 0;
    bool m_bRecording = false;
};

namespace host
{
struct LocalTime;
}

// A replay file's name without its extension: the name made safe for a path, then the local
// time, its numbers without leading zeros ("四川麻将_2024年3月5日9时7分5秒").
[[nodiscard]] std::string MakeReplayFileStem(std::string_view name, const host::LocalTime& time);

// A display or room name as one component of a path: '/', '\\', ':', control bytes and ".."
// become '_', GBK characters (whose second byte may be '\\') stay whole.
[[nodiscard]] std::string MakePathComponent(std::string_view name);
