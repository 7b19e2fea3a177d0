/*
 * Records a game's messages with their times into m_stream, saves them to a file, and plays a
 * loaded file back through the game's notify handler. StartRecord opens a recording, AppendEvent
 * and AppendFinal fill it, and Save writes and clears it. For playback OpenFile loads a file and
 * Reset starts it; the timer, the step buttons and the slider then all end in PlayNextEvent, which
 * moves m_nCursor, m_nPlayedCount and m_nCurrentTime together. Playback runs only forwards, so
 * going back means Rewind and playing again from the first event.
 */
#include "frame_ui/replay/ReplayBase.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/EngineFiles.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/InputEvents.h"
#include "engine/core/PpsCodec.h"
#include "engine/core/ResourceRecord.h"
#include "engine/core/TextUtils.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/SliderControl.h"
#include "frame_ui/replay/ReplayRecords.h"
#include "host/Clock.h"
#include "host/TextFormat.h"
#include "host/gtk/FileChooser.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace
{

constexpr const char* ICON_PICTURE = "GameIcon";
// The engine image format's plain coding.
constexpr u8 ICON_CODING = 1;
constexpr i32 FONT_WEIGHT = 400;
constexpr u32 TOOLTIP_BACK = 0xFFFFFF;
constexpr u32 TOOLTIP_TEXT = 0x000000;
constexpr const char* CHOOSER_TITLE = "选择录像";
constexpr const char* CHOOSER_FILTER = "Rep file(*.kvrep)";
constexpr const char* CHOOSER_PATTERN = "*.kvrep";
constexpr const char* REPLAY_FOLDER = "replays\\";

std::string GetHallFolderPath()
{
    std::string folder;
    GetHallFolder(folder);
    return folder;
}

} // namespace

CReplayBase::CReplayBase(ReplayLayout layout) : m_stream(layout) {}

void CReplayBase::StartRecord()
{
    m_bRecording = true;
    m_nRecordStartTick = host::GetTickCount32();
    const CGameFrameApp* pApp = GetFrameApp();
    ReplayHeaderFields fields;
    // Without an app the recording still starts, with a header of default fields.
    if (pApp != nullptr)
    {
        const host::LocalTime now = host::GetLocalTime();
        fields.gameCode = pApp->GetGameCode();
        fields.nGameId = static_cast<u32>(pApp->GetGameId());
        fields.nVersionMajor = pApp->GetVersionMajor();
        fields.nVersionMinor = pApp->GetVersionMinor();
        fields.nUserId = static_cast<u32>(pApp->GetMyUserId());
        fields.nChair = static_cast<u32>(pApp->GetMyChair());
        fields.nStartDate = MakeReplayDate(now);
        fields.nStartTime = MakeReplayTime(now);
        fields.roomName = pApp->GetRoomName();
        fields.nEnterField1 = pApp->GetEnterField1();
    }
    m_stream.Start(fields);
}

void CReplayBase::AppendEvent(u32 nCode, std::span<const u8> data)
{
    if (!m_bRecording)
        return;
    // Times count from StartRecord. The unsigned difference stays right when the 32-bit tick
    // wraps: a start at 0xFFFFFF00 and a tick of 0x100 give 0x200, that is 512.
    m_stream.AppendEvent(host::GetTickCount32() - m_nRecordStartTick, nCode, data);
}

void CReplayBase::AppendFinal(std::span<const u8> block)
{
    if (m_bRecording)
        m_stream.AppendFinal(block);
}

// Ends the recording in any case. With write off no replay file is made, yet the call succeeds and
// outPath names where it would have gone. A failed write returns false with outPath empty.
bool CReplayBase::Save(std::string& outPath, engine::Toggle write)
{
    m_bRecording = false;
    outPath.clear();
    std::string path;
    (void)BuildFileName(path);
    const host::LocalTime now = host::GetLocalTime();
    // The save time has to be in the stream before BuildFile turns it into bytes.
    m_stream.StampSave(MakeReplayDate(now), MakeReplayTime(now));
    bool bWritten = false;
    if (write == engine::Toggle::On)
    {
        const std::vector<u8> file = m_stream.BuildFile();
        std::string target = path;
        bWritten =
            !file.empty() && engine::WriteWholeFile(target, file.data(), static_cast<u32>(file.size()));
        if (!bWritten)
            CommLog("replay not saved: %s could not be written", path.c_str());
    }
    // Cleared on failure too, so the recording cannot be saved a second time.
    m_stream.Clear();
    if (write == engine::Toggle::On && !bWritten)
        return false;
    if (bWritten)
        OnFileSaved(path);
    outPath = path;
    return true;
}

// Takes the file into the stream and sets playback to its first event without playing it. A file
// that is refused leaves an empty stream and a cleared board, so the replay loaded before is gone
// as well.
bool CReplayBase::Load(std::span<const u8> file)
{
    StopPlaying();
    CGameFrameApp* pApp = GetFrameApp();
    // A missing app counts as another game, so past the check below pApp is known to be set.
    const ReplayLoadResult result =
        pApp != nullptr ? m_stream.Load(file, pApp->GetGameCode()) : ReplayLoadResult::OtherGame;
    if (result != ReplayLoadResult::Loaded)
    {
        m_stream.Clear();
        ClearBoard();
        if (pApp != nullptr)
            ShowNotice(result == ReplayLoadResult::OtherGame ? OTHER_GAME_TEXT : DAMAGED_TEXT);
        return false;
    }
    const ReplayHeaderFields header = m_stream.GetHeader();
    // Another version only brings a notice; the replay is loaded all the same.
    if (header.nVersionMajor != pApp->GetVersionMajor() || header.nVersionMinor != pApp->GetVersionMinor())
    {
        ShowNotice(host::FormatText(VERSION_TEXT, pApp->GetVersionMajor(), pApp->GetVersionMinor(),
                                    header.nVersionMajor, header.nVersionMinor));
    }
    Rewind();
    return true;
}

// Does more than build a name: it creates the user's replay folder, writes the nickname to
// user.text and stores the game's icon. Failures of the last two are at most logged; the result
// tells only whether the replay folder is there. outPath is filled even when that is false, and
// stays empty only without an app.
bool CReplayBase::BuildFileName(std::string& outPath)
{
    outPath.clear();
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return false;
    const std::string stem = MakeReplayFileStem(GetFileStemName(), host::GetLocalTime());
    const std::string hall = GetHallFolderPath();
    const std::string gameName = MakePathComponent(pApp->GetGameName());
    const i32 nUserId = pApp->GetMyUserId();
    const std::string folder =
        host::FormatText("%sreplays\\%d\\%s\\", hall.c_str(), nUserId, gameName.c_str());
    const bool bFolder = engine::CreateDirectoryTree(folder, engine::CreateFolders::Yes);

    const std::string nickname = pApp->GetUserName(nUserId);
    std::string userFile = host::FormatText("%sreplays\\%d\\user.text", hall.c_str(), nUserId);
    if (!engine::WriteWholeFile(userFile, nickname.data(), static_cast<u32>(nickname.size())))
        CommLog("replay user file %s not written", userFile.c_str());

    const std::string skins = host::FormatText("%sreplays\\skins\\", hall.c_str());
    if (engine::CreateDirectoryTree(skins, engine::CreateFolders::Yes))
        SaveGameIcon(host::FormatText("%sico_%s.pps", skins.c_str(), gameName.c_str()));

    outPath = host::FormatText("%s%s.kvrep", folder.c_str(), stem.c_str());
    return bFolder;
}

std::string CReplayBase::GetFileStemName() const
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return {};
    return pApp->IsMatchMode() ? pApp->GetRoomName() : pApp->GetGameName();
}

void CReplayBase::ShowNotice(std::string_view text) const
{
    if (CGameFrameApp* pApp = GetFrameApp())
        (void)pApp->ShowConfirmBox(text, nullptr, nullptr, NOTICE_COUNTDOWN, 0, "");
}

void CReplayBase::SaveGameIcon(const std::string& iconPath)
{
    // An icon already on disk is kept, so a changed picture does not replace it.
    if (engine::FileExists(iconPath))
        return;
    const engine::ResourceRecord icon = FindResource(ICON_PICTURE, 0);
    if (icon.image == nullptr)
        return;
    const std::array<u8, engine::IMG_FORMAT_BLOCK_SIZE> formatBlock{};
    const std::vector<u8> file = engine::EncodePps(*icon.image, formatBlock, ICON_CODING);
    if (file.empty() || engine::SavePpsFile(file, iconPath) == 0)
        CommLog("replay icon %s not written", iconPath.c_str());
}

// Builds the board first, since every part takes its depth and height on the screen from it.
// Without a board nothing else is made, and the other methods check their pointers for that case.
void CReplayBase::Create()
{
    const engine::ResourceRecord board = FindResource(BOARD_PICTURE, 0);
    m_pBoard = CreateText(board.width, board.height, engine::TextPrimitive::TRANSPARENT_COLOR);
    if (m_pBoard == nullptr)
        return;
    // The board stands at the depth the board is given.
    m_pBoard->SetZ(GetState().z);
    SetBody(m_pBoard, engine::LINK_ALL);
    const engine::Rect screen = GetScreenRect();
    m_pBoard->MoveTo((screen.left + screen.right) / 2.0,
                     screen.bottom - BOARD_BOTTOM_GAP - m_pBoard->GetHeight() / 2.0);
    double fLeft = m_pBoard->GetLeft();
    // The buttons stand edge to edge from the board's left. One that could not be made leaves
    // fLeft as it was, so the next takes its place, and the progress bar starts where the last one
    // ends.
    for (auto [ppButton, pPicture, nCommand] : {std::tuple{&m_pPlayButton, PLAY_PICTURE, CMD_REPLAY_PLAY},
                                                std::tuple{&m_pResetButton, RESET_PICTURE, CMD_REPLAY_RESET},
                                                std::tuple{&m_pPrevButton, PREV_PICTURE, CMD_REPLAY_PREV},
                                                std::tuple{&m_pNextButton, NEXT_PICTURE, CMD_REPLAY_NEXT}})
    {
        *ppButton = CreateBoardButton(pPicture, nCommand, fLeft);
        if (*ppButton != nullptr)
            fLeft = (*ppButton)->GetRight();
    }
    CreateProgressBar(fLeft);
    const engine::ResourceRecord open = FindResource(OPEN_PICTURE, 0);
    m_pOpenButton = CreateBoardButton(OPEN_PICTURE, CMD_REPLAY_OPEN,
                                      m_pBoard->GetRight() - OPEN_BUTTON_INSET - open.width / 2.0);
    UpdateButtons();
    ShowStepCounter();
}

void CReplayBase::PlaceBoard(const engine::Rect& area)
{
    // An empty or inverted area is ignored and the board stays where it is.
    if (m_pBoard == nullptr || area.right <= area.left || area.bottom <= area.top)
        return;
    // The parts are linked to the board and move with it.
    m_pBoard->MoveTo((area.left + area.right) / 2.0,
                     area.bottom - BOARD_BOTTOM_GAP - m_pBoard->GetHeight() / 2.0);
    m_pBoard->Invalidate();
}

// Needs m_pBoard to be set. A click comes back to OnEvent as nCommand, and hovering comes back as
// the tip commands, the first with the button's id in p1 for ShowTooltip.
engine::Button* CReplayBase::CreateBoardButton(std::string_view picture, u32 nCommand, double fLeft)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return nullptr;
    const engine::ResourceRecord record = FindResource(picture, 0);
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nCommand);
    pButton->Create(&record, &click, engine::BUTTON_ENTER_KEY, 0);
    // AddZ takes a difference, so the button's own depth is subtracted to land exactly on the
    // board's depth plus PART_Z.
    pButton->AddZ(m_pBoard->GetZ() + PART_Z - pButton->GetZ());
    pButton->MoveTo(fLeft + pButton->GetWidth() / 2.0, m_pBoard->GetY());
    // On the picture, which the cursor rests on.
    engine::EngineNode* pBody = pButton->GetBody();
    pBody->BindEvent(engine::EV_MOUSE_HOVER, GetId(), CMD_REPLAY_TIP_SHOW, pButton->GetId(), 0);
    pBody->BindEvent(engine::EV_MOUSE_HOVER_END, GetId(), CMD_REPLAY_TIP_HIDE, 0, 0);
    AttachChild(pButton, engine::LINK_STANDARD_NO_SCALE);
    return pButton;
}

void CReplayBase::CreateProgressBar(double fLeft)
{
    m_pProgressBar = AddObject(std::make_unique<engine::SliderControl>());
    if (m_pProgressBar == nullptr)
        return;
    m_pProgressBar->Create(FindResource(PROGRESS_PICTURE, PROGRESS_TRACK_FRAME),
                           FindResource(PROGRESS_PICTURE, PROGRESS_BAR_FRAME), 0.0);
    // The thumb is the square at the left of its frame.
    engine::ResourceRecord thumb = FindResource(PROGRESS_PICTURE, PROGRESS_THUMB_FRAME);
    thumb.width = std::min(thumb.width, thumb.height);
    m_pProgressBar->SetThumbImage(thumb, GetId());
    m_pProgressBar->AddZ(m_pBoard->GetZ() + PART_Z - m_pProgressBar->GetZ());
    m_pProgressBar->MoveTo(fLeft + m_pProgressBar->GetWidth() / 2.0, m_pBoard->GetY());
    AttachChild(m_pProgressBar, engine::LINK_STANDARD_NO_SCALE);
}

// Cases that break redraw the counter at the end, as they may have moved the playback or the bar.
// The tooltip cases change neither and return at once.
int CReplayBase::OnEvent(const engine::EngineEvent& event)
{
    switch (event.nCode)
    {
    case CMD_REPLAY_PLAY:
        TogglePlay();
        break;
    case CMD_REPLAY_STEP:
        OnPlayTimer();
        break;
    case CMD_REPLAY_RESET:
        Reset();
        break;
    case CMD_REPLAY_PREV:
        OnPrevStep();
        break;
    case CMD_REPLAY_NEXT:
        OnNextStep();
        break;
    case CMD_REPLAY_OPEN:
        ChooseFile();
        break;
    case CMD_REPLAY_TIP_SHOW:
        ShowTooltip(static_cast<u32>(event.p1));
        return 1;
    case CMD_REPLAY_TIP_HIDE:
        if (m_pTooltip != nullptr)
            m_pTooltip->Hide();
        return 1;
    // Nothing is played here; only the counter is redrawn, and it takes its time from the bar's
    // present value.
    case engine::EV_SCROLL_CHANGED:
        break;
    case engine::EV_SLIDER_SET:
        if (!m_stream.IsEmpty() && event.p1 != 0)
        {
            // Held to 0..1 so that the time sought never passes the last event: 0.25 of a last
            // time of 120000 seeks 30000.
            const double fValue = std::clamp(*event.BorrowP1<double>(), 0.0, 1.0);
            SeekTime(static_cast<u32>(m_stream.GetLastEventTime() * fValue));
            // The bar stays where it was let go, not at the last event before that time.
            if (m_pProgressBar != nullptr)
                m_pProgressBar->SetValue(fValue);
            UpdateButtons();
        }
        break;
    default:
        return Control::OnEvent(event);
    }
    ShowStepCounter();
    return 1;
}

void CReplayBase::TogglePlay()
{
    // This also holds at the end of the replay, where playing is still on: the first press there
    // only stops it.
    if (m_bPlaying)
    {
        StopPlaying();
        return;
    }
    if (m_stream.IsEmpty())
        return;
    m_bPlaying = true;
    SetPlayPicture(STOP_PICTURE);
    ContinuePlaying();
    UpdateButtons();
}

void CReplayBase::OnPlayTimer()
{
    // The delay has just fired, so its number is forgotten before anything can try to cancel it.
    m_nDelayAction = 0;
    if (!m_bPlaying)
        return;
    PlayMillisecond();
    ContinuePlaying();
    UpdateButtons();
}

// Plays what is due and sets one delay for what is not. It loops rather than calling itself,
// because many groups of events may be due in a row.
void CReplayBase::ContinuePlaying()
{
    while (m_bPlaying)
    {
        u32 nNext = 0;
        if (!PeekNextTime(nNext))
            return; // at the end: playing stays on until the button is pressed
        const u32 nGap = nNext > m_nCurrentTime ? nNext - m_nCurrentTime : 0;
        // m_nStepTime caps the pause. With 1000 played, the next event at 6000 and a step time of
        // 2000, the wait is 2000 and the event then plays, its long gap cut short. At zero or
        // below there is no wait and the loop runs straight to the end.
        const u32 nWait = std::min(nGap, static_cast<u32>(std::max(m_nStepTime, 0)));
        if (nWait == 0)
        {
            PlayMillisecond();
            continue;
        }
        CancelDelay();
        const engine::EngineEvent step = engine::MakeEngineEvent(GetId(), CMD_REPLAY_STEP);
        m_nDelayAction = StartDelay(nWait, &step);
        return;
    }
}

// Plays the next event and all that share its time, however far off that time was. PlayNextEvent
// moves m_nCurrentTime, so after events at 500, 500 and 730 wait in line, the two at 500 play and
// 730 stays.
void CReplayBase::PlayMillisecond()
{
    PlayBatch(
        [this]
        {
            (void)PlayNextEvent();
            u32 nNext = 0;
            while (PeekNextTime(nNext) && nNext <= m_nCurrentTime)
                (void)PlayNextEvent();
        });
}

void CReplayBase::OnNextStep()
{
    if (m_bPlaying)
        StopPlaying();
    (void)PlayNextEvent();
    UpdateButtons();
}

void CReplayBase::OnPrevStep()
{
    if (m_bPlaying)
        StopPlaying();
    StepBack();
    UpdateButtons();
}

void CReplayBase::StepBack()
{
    // Without this check 0 - 1 would wrap to the largest u32, and SeekStep would play to the end
    // instead of going back.
    if (m_nPlayedCount == 0)
        return;
    SetSoundMuted(engine::Toggle::On);
    // With 5 events played this rewinds and plays the first 4 again, so the work grows with the
    // position. The sound is off because those events have been heard before.
    SeekStep(m_nPlayedCount - 1);
    SetSoundMuted(engine::Toggle::Off);
}

// Leaves n events played. A smaller n than now starts over from the first event, a larger one
// plays on from here, and one beyond the end stops at the last event.
void CReplayBase::SeekStep(u32 n)
{
    if (n < m_nPlayedCount)
        Rewind();
    PlayBatch(
        [this, n]
        {
            while (m_nPlayedCount < n && PlayNextEvent() != NO_MORE_EVENTS)
            {
            }
        });
}

// Plays every event before nMs; one at exactly nMs stays next in line. With events at 100, 200 and
// 300, seeking 200 plays only the first.
void CReplayBase::SeekTime(u32 nMs)
{
    u32 nNext = 0;
    // If the next event lies before nMs, playing on from here is enough. Otherwise, and also at
    // the end, the target may lie behind, so it starts over.
    if (!PeekNextTime(nNext) || nNext >= nMs)
        Rewind();
    SetSoundMuted(engine::Toggle::On);
    PlayBatch(
        [this, nMs]
        {
            u32 nTime = 0;
            while (PeekNextTime(nTime) && nTime < nMs)
                (void)PlayNextEvent();
        });
    SetSoundMuted(engine::Toggle::Off);
    if (m_bPlaying)
    {
        // The waiting delay was measured from the old position, so it is dropped and a new one
        // set.
        CancelDelay();
        ContinuePlaying();
    }
}

// The one place where playback advances. Returns the time of the event after the one played, or
// NO_MORE_EVENTS when there is none, so the call that plays the last event returns NO_MORE_EVENTS
// too.
i64 CReplayBase::PlayNextEvent()
{
    if (m_stream.IsEmpty() || m_nPlayedCount >= m_stream.GetEventCount())
        return NO_MORE_EVENTS;
    ReplayEvent event;
    u32 nNextOffset = 0;
    if (!m_stream.ReadEvent(m_nCursor, event, nNextOffset))
        return NO_MORE_EVENTS;
    // The position moves on before the message goes out, so whatever the handler calls back into
    // sees this event as played.
    m_nCursor = nNextOffset;
    ++m_nPlayedCount;
    m_nCurrentTime = event.nTime;
    DispatchMessage(event.nCode, event.data);
    ReplayEvent final;
    // The final event is handed over right after the game's start event as well. It does not move
    // the cursor and is not counted as a step.
    if (event.nCode == REPLAY_GAME_START_CODE && m_stream.ReadFinalEvent(final))
        DispatchMessage(final.nCode, final.data);
    if (!m_bBatch)
        ShowProgress();
    u32 nNext = 0;
    return PeekNextTime(nNext) ? nNext : NO_MORE_EVENTS;
}

void CReplayBase::ShowProgress()
{
    // A last time of 0 would divide by zero, so the bar is then left as it is. Otherwise 30000 of
    // 120000 sets it to 0.25.
    const u32 nLast = m_stream.GetLastEventTime();
    if (nLast != 0 && m_pProgressBar != nullptr)
        m_pProgressBar->SetValue(static_cast<double>(m_nCurrentTime) / nLast);
}

template <class Play>
void CReplayBase::PlayBatch(Play play)
{
    // While the flag is on PlayNextEvent leaves the bar alone, and it is moved once at the end.
    // The flag is a plain bool, so batches must not be nested: the inner one would switch it off
    // for the rest of the outer.
    m_bBatch = true;
    play();
    m_bBatch = false;
    ShowProgress();
}

// Reads the event at the cursor without moving it. nTime is 0 when there is no event or it cannot
// be read.
bool CReplayBase::PeekNextTime(u32& nTime) const
{
    nTime = 0;
    if (m_nPlayedCount >= m_stream.GetEventCount())
        return false;
    ReplayEvent event;
    u32 nNextOffset = 0;
    if (!m_stream.ReadEvent(m_nCursor, event, nNextOffset))
        return false;
    nTime = event.nTime;
    return true;
}

void CReplayBase::DispatchMessage(u32 nCode, std::span<const u8> data)
{
    CGameFrameApp* pApp = GetFrameApp();
    // Without an app or a handler the message is dropped, though PlayNextEvent has already counted
    // it.
    if (CGameNotifyHandler* pHandler = pApp != nullptr ? pApp->GetNotifyHandler() : nullptr)
        (void)pHandler->OnNotify(nCode, data);
}

// Goes back to the start of the replay and stops there. StartPlayback restores the table, and
// playing the first event at once means one step already counts as played and the next press of
// play goes on from the second.
void CReplayBase::Reset()
{
    StopPlaying();
    if (!m_stream.IsEmpty())
    {
        StartPlayback();
        (void)PlayNextEvent();
    }
    UpdateButtons();
}

void CReplayBase::Rewind()
{
    // The cursor is a byte offset into the stream while the count is in events, so both are reset
    // together. Only the position changes here; what the game shows is left as it was.
    m_nCursor = GetEventsOffset();
    m_nPlayedCount = 0;
    m_nCurrentTime = 0;
}

bool CReplayBase::OpenFile(std::string_view path)
{
    std::string file(path);
    u32 nSize = 0;
    const std::unique_ptr<u8[]> pData = engine::ReadWholeFile(file, nSize);
    CGameFrameApp* pApp = GetFrameApp();
    if (pData == nullptr || pApp == nullptr || !Load(std::span<const u8>(pData.get(), nSize)))
        return false;
    // Reached only after a successful Load, so a bad file does not switch the app to replay mode.
    pApp->SetReplayMode(engine::Toggle::On);
    const ReplayHeaderFields header = m_stream.GetHeader();
    // The app takes on the user and chair of the one who recorded, before OnReplayLoaded and Reset
    // run.
    pApp->GetCommandLineFields().nUserId = static_cast<i32>(header.nUserId);
    pApp->GetCommandLineFields().nChair = static_cast<i32>(header.nChair);
    OnReplayLoaded();
    Reset();
    // Undoes the unbinding that ClearBoard does for a file that was refused.
    if (m_pProgressBar != nullptr)
        m_pProgressBar->BindParts(engine::Toggle::On);
    ShowStepCounter();
    return true;
}

void CReplayBase::ChooseFile()
{
    const host::FileChooserRequest request{CHOOSER_TITLE, engine::MakeExePath(REPLAY_FOLDER), CHOOSER_FILTER,
                                           CHOOSER_PATTERN};
    if (const std::optional<std::string> path = host::ChooseFile(request))
        (void)OpenFile(*path);
}

void CReplayBase::UpdateButtons()
{
    const bool bLoaded = !m_stream.IsEmpty();
    const auto enable = [](engine::Button* pButton, bool bOn)
    {
        if (pButton != nullptr)
            pButton->Enable(bOn ? engine::Toggle::On : engine::Toggle::Off);
    };
    enable(m_pPlayButton, bLoaded);
    enable(m_pResetButton, bLoaded);
    // The ban on stepping back counts only for the room layout; a match replay keeps the button
    // whatever the flag says.
    const bool bForbidden = m_bStepBackForbidden && m_stream.GetLayout() == ReplayLayout::Room;
    enable(m_pPrevButton, bLoaded && m_nPlayedCount != 0 && !bForbidden);
    enable(m_pNextButton, bLoaded && m_nPlayedCount < m_stream.GetEventCount());
}

void CReplayBase::AllowStepBack(engine::Toggle allow)
{
    // Kept even before the button exists, since UpdateButtons reads it each time it runs.
    m_bStepBackForbidden = allow == engine::Toggle::Off;
    if (m_pPrevButton == nullptr)
        return;
    const bool bOn = !m_bStepBackForbidden && !m_stream.IsEmpty() && m_nPlayedCount != 0;
    m_pPrevButton->Enable(bOn ? engine::Toggle::On : engine::Toggle::Off);
    m_pPrevButton->Invalidate();
}

std::string CReplayBase::GetCounterText() const
{
    if (m_stream.IsEmpty())
        return {};
    const u32 nLast = m_stream.GetLastEventTime();
    // Taken from the bar and not from m_nCurrentTime, so the text follows the thumb while it is
    // being moved.
    const double fValue = m_pProgressBar != nullptr ? m_pProgressBar->GetValue() : 0.0;
    return host::FormatText("%s/%s", engine::FormatDuration(static_cast<u32>(fValue * nLast)).c_str(),
                            engine::FormatDuration(nLast).c_str());
}

void CReplayBase::ShowStepCounter()
{
    if (m_pBoard == nullptr)
        return;
    // The counter is drawn onto the board's own canvas, so the picture is drawn afresh each time
    // to wipe the old text.
    m_pBoard->Clear();
    engine::ResourceRecord board = FindResource(BOARD_PICTURE, 0);
    board.colorKey = BOARD_COLOR_KEY;
    m_pBoard->DrawPicture(board, 0, 0, -1, -1);
    const std::string counter = GetCounterText();
    if (!counter.empty())
    {
        // Between the progress bar and the open button.
        const double fFrom = m_pProgressBar != nullptr ? m_pProgressBar->GetRight() : m_pBoard->GetLeft();
        const double fTo = m_pOpenButton != nullptr ? m_pOpenButton->GetLeft() : m_pBoard->GetRight();
        m_pBoard->SetFont(COUNTER_FONT_SIZE, FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
        m_pBoard->SetPenColor(COUNTER_COLOR, 1.0);
        // Drawing is measured from the board's left edge: a bar ending at 500, an open button
        // starting at 600 and a board at 200 put the text's centre at 350.
        m_pBoard->DrawTextCentered(static_cast<i32>((fFrom + fTo) / 2.0 - m_pBoard->GetLeft()),
                                   m_pBoard->GetCanvasHeight() / 2, counter,
                                   engine::TextPrimitive::Markup::Plain);
    }
    m_pBoard->Invalidate();
}

void CReplayBase::ShowTooltip(u32 nButtonId)
{
    const std::pair<const engine::Button*, const char*> captions[] = {{m_pPlayButton, "播放"},
                                                                      {m_pResetButton, "停止"},
                                                                      {m_pPrevButton, "上一步"},
                                                                      {m_pNextButton, "下一步"},
                                                                      {m_pOpenButton, "选择录像"}};
    // Buttons that were not created are passed over, and an id that matches none of them shows
    // nothing.
    const auto found =
        std::ranges::find_if(captions, [nButtonId](const auto& entry)
                             { return entry.first != nullptr && entry.first->GetId() == nButtonId; });
    if (found == std::end(captions) || m_pBoard == nullptr)
        return;
    // Made at the first hover and used again for every button; only its size, text and place
    // change below.
    if (m_pTooltip == nullptr)
    {
        m_pTooltip = CreateText(1, 1, TOOLTIP_BACK);
        if (m_pTooltip == nullptr)
            return;
        m_pTooltip->AddZ(m_pBoard->GetZ() + TOOLTIP_Z - m_pTooltip->GetZ());
        m_pTooltip->SetTopLayer();
        m_pTooltip->SetFont(TOOLTIP_FONT_SIZE, FONT_WEIGHT, engine::DEFAULT_FONT_FACE);
        m_pTooltip->SetPenColor(TOOLTIP_TEXT, 1.0);
        // It goes and hides with the board, but shows only for a hovered button.
        AttachChild(m_pTooltip, engine::LINK_OWNED | engine::LINK_MOVE | engine::LINK_Z | engine::LINK_HIDE);
    }
    const std::string_view caption = found->second;
    // Each byte counts for half the font size, so a two-byte character gets one full size. A
    // caption of 4 bytes at size 12 with a margin of 3 would come to 4 * 12 / 2 + 6 = 30.
    const auto nWidth = static_cast<i32>(caption.size()) * TOOLTIP_FONT_SIZE / 2 + 2 * TOOLTIP_MARGIN;
    m_pTooltip->ResizeCanvas(nWidth, TOOLTIP_HEIGHT);
    m_pTooltip->Resize(nWidth, TOOLTIP_HEIGHT);
    m_pTooltip->Clear();
    m_pTooltip->DrawText(TOOLTIP_MARGIN, TOOLTIP_MARGIN, caption, engine::TextPrimitive::Markup::Plain);
    const engine::Button& button = *found->first;
    m_pTooltip->MoveTo(button.GetX(), button.GetTop() - TOOLTIP_HEIGHT / 2.0);
    m_pTooltip->Show();
    m_pTooltip->Invalidate();
}

void CReplayBase::CancelDelay()
{
    if (m_nDelayAction == 0)
        return;
    CancelAction(m_nDelayAction);
    m_nDelayAction = 0;
}

void CReplayBase::StopPlaying()
{
    // Done even when not playing, so that no delay can outlive this call.
    CancelDelay();
    if (!m_bPlaying)
        return;
    m_bPlaying = false;
    SetPlayPicture(PLAY_PICTURE);
}

void CReplayBase::SetPlayPicture(std::string_view picture)
{
    if (m_pPlayButton != nullptr)
        m_pPlayButton->SetPicture(FindResource(picture, 0), engine::ImagePrimitive::SizeMode::Keep);
}

// For an emptied stream: Load clears m_stream before calling this, and the buttons and the counter
// below take their state from it.
void CReplayBase::ClearBoard()
{
    StopPlaying();
    m_nCursor = 0;
    m_nPlayedCount = 0;
    m_nCurrentTime = 0;
    if (m_pProgressBar != nullptr)
    {
        m_pProgressBar->SetValue(0.0);
        m_pProgressBar->BindParts(engine::Toggle::Off);
    }
    UpdateButtons();
    ShowStepCounter();
}

u32 MakeReplayDate(const host::LocalTime& time)
{
    // The digits read as a date: 9 March 2024 becomes 20240309.
    return static_cast<u32>(time.nYear * 10000 + time.nMonth * 100 + time.nDay);
}

u32 MakeReplayTime(const host::LocalTime& time)
{
    // 14:05:09 becomes 140509. A leading zero is lost, so 09:05:00 is 90500.
    return static_cast<u32>(time.nHour * 10000 + time.nMinute * 100 + time.nSecond);
}

std::string MakeReplayFileStem(std::string_view name, const host::LocalTime& time)
{
    // The numbers are not padded, so the names do not sort by time, and two saves of one name
    // within the same second share a stem.
    return host::FormatText("%s_%d年%d月%d日%d时%d分%d秒", MakePathComponent(name).c_str(), time.nYear,
                            time.nMonth, time.nDay, time.nHour, time.nMinute, time.nSecond);
}

// Makes a name usable as one part of a path: separators, colons, control characters and double
// dots become '_'. "a..b" turns into "a_b" and "..." into "_.", while a single dot stays.
std::string MakePathComponent(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const auto nByte = static_cast<unsigned char>(name[i]);
        // A lead byte is copied along with the byte after it. The second byte of a GBK character
        // may be 0x5C, the code of a backslash, and replacing it would spoil the character.
        if (nByte >= 0x81 && i + 1 < name.size())
        {
            out += name[i];
            out += name[++i];
            continue;
        }
        const bool bDots = name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.';
        if (bDots)
            ++i;
        const bool bRefused =
            bDots || nByte < 0x20 || nByte == 0x7F || nByte == '/' || nByte == '\\' || nByte == ':';
        out += bRefused ? '_' : name[i];
    }
    return out;
}
