#pragma once

#include "engine/core/Rect.h"
#include "engine/objects/Control.h"
#include "engine/objects/NodeFlags.h"
#include "frame_ui/replay/ReplayStream.h"
#include "host/Types.h"

#include <span>
#include <string>
#include <string_view>

namespace engine
{
class Button;
class SliderControl;
class TextPrimitive;
} // namespace engine

// The replay recorder and player: the record stream of one file layout, written while a game is
// recorded and read back when a file is opened, and the board that plays it: open, play or
// pause, reset, previous and next step, a progress bar that can be dragged and the elapsed and
// total time. Playing hands the recorded notifications to the application's notification
// handler as if the server sent them, each after its recorded pause, cut to the step time. The
// two recorder classes supply what depends on the layout.
class CReplayBase : public engine::Control
{
public:
    // What the board's parts and its delay send it.
    enum Command : u32
    {
        CMD_REPLAY_PLAY = 80000001,
        CMD_REPLAY_STEP = 80000002,
        CMD_REPLAY_RESET = 80000003,
        CMD_REPLAY_PREV = 80000004,
        CMD_REPLAY_NEXT = 80000005,
        CMD_REPLAY_OPEN = 80000006,
        // p1: the hovered button's id.
        CMD_REPLAY_TIP_SHOW = 80000007,
        CMD_REPLAY_TIP_HIDE = 80000008
    };

    static constexpr i32 DEFAULT_STEP_TIME = 10000;
    static constexpr i64 NO_MORE_EVENTS = -1;
    static constexpr const char* OTHER_GAME_TEXT = "游戏类型不符，请选择本游戏的Replay";
    static constexpr const char* DAMAGED_TEXT = "录像文件已损坏，无法播放。";
    static constexpr const char* VERSION_TEXT =
        "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!";
    static constexpr int NOTICE_COUNTDOWN = 10;
    static constexpr const char* BOARD_PICTURE = "Rep_bitBoard";
    static constexpr u32 BOARD_COLOR_KEY = 0xFF00FF;
    static constexpr const char* PLAY_PICTURE = "Rep_btnPlay";
    static constexpr const char* STOP_PICTURE = "Rep_btnStop";
    static constexpr const char* RESET_PICTURE = "Rep_btnReset";
    static constexpr const char* PREV_PICTURE = "Rep_btnPreStep";
    static constexpr const char* NEXT_PICTURE = "Rep_btnNextStep";
    static constexpr const char* OPEN_PICTURE = "Rep_btnOpenFile";
    static constexpr const char* PROGRESS_PICTURE = "Rep_Rrogressbar";
    // Frames of the progress bar's picture.
    static constexpr i32 PROGRESS_TRACK_FRAME = 0;
    static constexpr i32 PROGRESS_BAR_FRAME = 1;
    static constexpr i32 PROGRESS_THUMB_FRAME = 2;
    // The open button's centre stands this far left of the board's right edge.
    static constexpr i32 OPEN_BUTTON_INSET = 30;
    static constexpr double PART_Z = 0.01;
    static constexpr double TOOLTIP_Z = 0.1;
    static constexpr u32 COUNTER_COLOR = 0xFFFFFF;
    static constexpr i32 COUNTER_FONT_SIZE = 10;
    static constexpr i32 TOOLTIP_FONT_SIZE = 12;
    static constexpr i32 TOOLTIP_HEIGHT = 18;
    static constexpr i32 TOOLTIP_MARGIN = 3;
    // Below the board's bottom edge the screen keeps this much.
    static constexpr i32 BOARD_BOTTOM_GAP = 8;

    void Create() override;
    // The board at the bottom of the area, centred, with its parts: the play area it belongs to.
    void PlaceBoard(const engine::Rect& area);
    int OnEvent(const engine::EngineEvent& event) override;

    // Playing flips; turning it on waits for the next event as the recording did.
    virtual void TogglePlay();
    virtual void OnPrevStep();
    virtual void OnNextStep();
    // Reads and loads the file (a system path); only a file that loads switches the application
    // to replay mode, takes the recording user and chair into it and starts from the first
    // event. False, the board empty, when it does not.
    [[nodiscard]] virtual bool OpenFile(std::string_view path);
    // The file chooser in the replays beside the program; a chosen file is opened.
    virtual void ChooseFile();
    // Stops, gives the table and players to the application again and plays the first event.
    virtual void Reset();
    // The delay ran out: every event of the millisecond it waited for, then the next wait.
    virtual void OnPlayTimer();
    void SetStepTime(i32 nMs) { m_nStepTime = nMs; }
    [[nodiscard]] i32 GetStepTime() const { return m_nStepTime; }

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
    // version is loaded after a warning. Playback starts over either way.
    [[nodiscard]] virtual bool Load(std::span<const u8> file);
    // The loaded table and players into the application, then back to the first event.
    virtual void StartPlayback() = 0;
    // A file opened: its header's user and chair are the application's, and its first event is
    // not played yet; a game reads the rest of the header it needs here.
    virtual void OnReplayLoaded() {}

    [[nodiscard]] std::span<const u8> GetStream() const { return m_stream.GetBytes(); }
    [[nodiscard]] const CReplayStream& GetReplayStream() const { return m_stream; }
    [[nodiscard]] std::span<const u8> GetTableRecord() const { return m_stream.GetTableRecord(); }
    [[nodiscard]] std::span<const u8> GetPlayerRecord(u32 i) const { return m_stream.GetPlayerRecord(i); }
    [[nodiscard]] std::span<const u8> GetFinalBlock() const { return m_stream.GetFinalBlock(); }
    [[nodiscard]] u32 GetEventsOffset() const { return m_stream.GetEventsOffset(); }

    // The path of the next file below the hall's folder, with its folders made, the user's
    // nickname in user.text and the game's icon beside the replays.
    [[nodiscard]] bool BuildFileName(std::string& outPath);

    // Plays events until n are played, from the first again when n is below the played count.
    virtual void SeekStep(u32 n);
    // Plays, muted, every event before the time, from the first again unless the next one is
    // before it.
    virtual void SeekTime(u32 nMs);
    // Plays the next event (and the final block after a game start): the next one's time, or
    // NO_MORE_EVENTS when none is left.
    virtual i64 PlayNextEvent();
    // Replays, muted, all but the last played event from the first.
    virtual void StepBack();
    [[nodiscard]] u32 GetCurrentTime() const { return m_nCurrentTime; }
    virtual void UpdateButtons();
    // The board's picture with the elapsed and the total time of a loaded file.
    virtual void ShowStepCounter();
    // The hovered button's caption beside it; nothing for another id.
    virtual void ShowTooltip(u32 nButtonId);
    // One recorded notification into the application's handler chain.
    virtual void DispatchMessage(u32 nCode, std::span<const u8> data);
    [[nodiscard]] bool IsRecording() const { return m_bRecording; }
    // Whether previous may be used (room files only: match files step back whatever is said).
    virtual void AllowStepBack(engine::Toggle allow);

    [[nodiscard]] u32 GetPlayedCount() const { return m_nPlayedCount; }
    [[nodiscard]] bool IsPlaying() const { return m_bPlaying; }
    [[nodiscard]] u64 GetDelayAction() const { return m_nDelayAction; }
    [[nodiscard]] engine::TextPrimitive* GetBoard() const { return m_pBoard; }
    [[nodiscard]] engine::Button* GetPlayButton() const { return m_pPlayButton; }
    [[nodiscard]] engine::Button* GetResetButton() const { return m_pResetButton; }
    [[nodiscard]] engine::Button* GetPrevButton() const { return m_pPrevButton; }
    [[nodiscard]] engine::Button* GetNextButton() const { return m_pNextButton; }
    [[nodiscard]] engine::Button* GetOpenButton() const { return m_pOpenButton; }
    [[nodiscard]] engine::SliderControl* GetProgressBar() const { return m_pProgressBar; }
    [[nodiscard]] engine::TextPrimitive* GetTooltip() const { return m_pTooltip; }
    // The counter's text as the board shows it; empty with nothing loaded.
    [[nodiscard]] std::string GetCounterText() const;

protected:
    explicit CReplayBase(ReplayLayout layout);

    // What the file's name starts with: the game's display name or, in match mode, the room's.
    [[nodiscard]] virtual std::string GetFileStemName() const;
    // After Save wrote the file.
    virtual void OnFileSaved(const std::string& /*path*/) {}
    // Back to the first event, nothing played.
    void Rewind();

    CReplayStream m_stream;

private:
    void ShowNotice(std::string_view text) const;
    // The game's icon beside the replays, when it is not there yet; a failure changes nothing.
    void SaveGameIcon(const std::string& iconPath);
    engine::Button* CreateBoardButton(std::string_view picture, u32 nCommand, double fLeft);
    void CreateProgressBar(double fLeft);
    // Waits for the next event, or plays at once what is due, until a wait is pending or no
    // event is left.
    void ContinuePlaying();
    // Plays the next event and every one after it up to its millisecond.
    void PlayMillisecond();
    // The bar at the last played event's time.
    void ShowProgress();
    // Plays events without moving the bar, which shows where they ended.
    template <class Play>
    void PlayBatch(Play play);
    // The next unplayed event's time; false when none is left.
    [[nodiscard]] bool PeekNextTime(u32& nTime) const;
    void CancelDelay();
    void StopPlaying();
    void SetPlayPicture(std::string_view picture);
    // Nothing loaded: the board empty, the bar still.
    void ClearBoard();

    i32 m_nStepTime = DEFAULT_STEP_TIME;
    engine::TextPrimitive* m_pBoard = nullptr; // the body; the parts are owned by the object module
    engine::Button* m_pPlayButton = nullptr;
    engine::Button* m_pPrevButton = nullptr;
    engine::Button* m_pNextButton = nullptr;
    engine::Button* m_pResetButton = nullptr;
    engine::Button* m_pOpenButton = nullptr;
    u64 m_nDelayAction = 0;
    engine::SliderControl* m_pProgressBar = nullptr;
    engine::TextPrimitive* m_pTooltip = nullptr;
    u32 m_nCursor = 0; // stream offset of the next event
    u32 m_nPlayedCount = 0;
    u32 m_nRecordStartTick = 0;
    u32 m_nCurrentTime = 0;
    bool m_bPlaying = false;
    bool m_bRecording = false;
    bool m_bStepBackForbidden = false;
    bool m_bBatch = false; // events play without the bar following each
};

namespace host
{
struct LocalTime;
}

// The header's dates and times: yyyymmdd and hhmmss as decimal numbers.
[[nodiscard]] u32 MakeReplayDate(const host::LocalTime& time);
[[nodiscard]] u32 MakeReplayTime(const host::LocalTime& time);

// A replay file's name without its extension: the name made safe for a path, then the local
// time, its numbers without leading zeros ("四川麻将_2024年3月5日9时7分5秒").
[[nodiscard]] std::string MakeReplayFileStem(std::string_view name, const host::LocalTime& time);

// A display or room name as one component of a path: '/', '\\', ':', control bytes and ".."
// become '_', GBK characters (whose second byte may be '\\') stay whole.
[[nodiscard]] std::string MakePathComponent(std::string_view name);
