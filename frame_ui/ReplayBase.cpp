/*
 * Records a game into a stream and saves it as a file, or loads such a file back into the same
 * stream. StartRecord opens the stream and sets the flag that lets AppendEvent and AppendFinal
 * through; Save clears that flag, stamps, writes and empties the stream. Load takes the game code
 * from the application and passes the recorded user and chair back to it. The path helpers at the
 * end make names fit for folders and files.
 */
#include "frame_ui/ReplayBase.h"

#include "engine/core/EngineFiles.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/PpsCodec.h"
#include "engine/core/ResourceRecord.h"
#include "host/Clock.h"
#include "host/TextFormat.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/GameFrameApp.h"

#include <array>

namespace
{

constexpr const char* ICON_PICTURE = "GameIcon";
// The engine image format's plain coding.
constexpr u8 ICON_CODING = 1;

// Decimal digits in order, so later dates are larger numbers: 5 March 2024 gives 20240305.
u32 DateNumber(const host::LocalTime& time)
{
    return static_cast<u32>(time.nYear * 10000 + time.nMonth * 100 + time.nDay);
}

// Same scheme without a leading zero: 9:07:05 gives 90705.
u32 TimeNumber(const host::LocalTime& time)
{
    return static_cast<u32>(time.nHour * 10000 + time.nMinute * 100 + time.nSecond);
}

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
    // Without an application the recording still starts, with the header fields at their defaults.
    if (pApp != nullptr)
    {
        const host::LocalTime now = host::GetLocalTime();
        fields.gameCode = pApp->GetGameCode();
        fields.nGameId = static_cast<u32>(pApp->GetGameId());
        fields.nVersionMajor = pApp->GetVersionMajor();
        fields.nVersionMinor = pApp->GetVersionMinor();
        fields.nUserId = static_cast<u32>(pApp->GetMyUserId());
        fields.nChair = static_cast<u32>(pApp->GetMyChair());
        fields.nStartDate = DateNumber(now);
        fields.nStartTime = TimeNumber(now);
        fields.roomName = pApp->GetRoomName();
        fields.nEnterField1 = pApp->GetEnterField1();
    }
    m_stream.Start(fields);
}

void CReplayBase::AppendEvent(u32 nCode, std::span<const u8> data)
{
    if (!m_bRecording)
        return;
    // Unsigned subtraction stays right when the 32-bit tick wraps: start 0xFFFFFFF0 and now 0x10
    // give 32.
    m_stream.AppendEvent(host::GetTickCount32() - m_nRecordStartTick, nCode, data);
}

void CReplayBase::AppendFinal(std::span<const u8> block)
{
    if (m_bRecording)
        m_stream.AppendFinal(block);
}

bool CReplayBase::Save(std::string& outPath, engine::Toggle write)
{
    // From here on AppendEvent and AppendFinal add nothing, so the stream stays fixed while it is
    // stamped and built.
    m_bRecording = false;
    outPath.clear();
    // The result is dropped because a missing folder shows up as a failed write below. With write
    // off the folders, user file and icon are still made, as BuildFileName does that itself.
    std::string path;
    (void)BuildFileName(path);
    const host::LocalTime now = host::GetLocalTime();
    // Has to come before BuildFile, so that the built bytes carry the save date and time.
    m_stream.StampSave(DateNumber(now), TimeNumber(now));
    bool bWritten = false;
    if (write == engine::Toggle::On)
    {
        const std::vector<u8> file = m_stream.BuildFile();
        // The writer gets a copy, so path stays as built for the log, OnFileSaved and the caller.
        std::string target = path;
        bWritten =
            !file.empty() && engine::WriteWholeFile(target, file.data(), static_cast<u32>(file.size()));
        if (!bWritten)
            CommLog("replay not saved: %s could not be written", path.c_str());
    }
    // Emptied after a failed write too, so a second Save cannot retry the same recording.
    m_stream.Clear();
    if (write == engine::Toggle::On && !bWritten)
        return false;
    if (bWritten)
        OnFileSaved(path);
    outPath = path;
    return true;
}

bool CReplayBase::Load(std::span<const u8> file)
{
    CGameFrameApp* pApp = GetFrameApp();
    // With no application there is no game code to compare the file with, so the old stream is
    // dropped and the load refused.
    if (pApp == nullptr)
    {
        m_stream.Clear();
        return false;
    }
    switch (m_stream.Load(file, pApp->GetGameCode()))
    {
    case ReplayLoadResult::OtherGame:
        ShowNotice(OTHER_GAME_TEXT);
        return false;
    case ReplayLoadResult::Damaged:
        ShowNotice(DAMAGED_TEXT);
        return false;
    case ReplayLoadResult::Loaded:
        break;
    }
    const ReplayHeaderFields header = m_stream.GetHeader();
    // A different major or minor number only warns; loading goes on.
    if (header.nVersionMajor != pApp->GetVersionMajor() || header.nVersionMinor != pApp->GetVersionMinor())
    {
        ShowNotice(host::FormatText(VERSION_TEXT, pApp->GetVersionMajor(), pApp->GetVersionMinor(),
                                    header.nVersionMajor, header.nVersionMinor));
    }
    // Reached only for a loaded file, so a refused one leaves the application's user and chair
    // alone.
    pApp->GetCommandLineFields().nUserId = static_cast<i32>(header.nUserId);
    pApp->GetCommandLineFields().nChair = static_cast<i32>(header.nChair);
    return true;
}

bool CReplayBase::BuildFileName(std::string& outPath)
{
    outPath.clear();
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return false;
    const host::LocalTime now = host::GetLocalTime();
    // The same pattern as in MakeReplayFileStem; the two have to change together for the names to
    // agree.
    const std::string stem =
        host::FormatText("%s_%d年%d月%d日%d时%d分%d秒", MakePathComponent(GetFileStemName()).c_str(),
                         now.nYear, now.nMonth, now.nDay, now.nHour, now.nMinute, now.nSecond);
    const std::string hall = GetHallFolderPath();
    const std::string gameName = MakePathComponent(pApp->GetGameName());
    const i32 nUserId = pApp->GetMyUserId();
    const std::string folder =
        host::FormatText("%sreplays\\%d\\%s\\", hall.c_str(), nUserId, gameName.c_str());
    // Made before user.text is written, since that file lies in the user folder this call creates
    // on the way. Only this result decides the return value; trouble with the user file or the
    // icon is at most logged.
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
    // An icon already there is kept, even when the game's picture has changed since.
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

std::string MakeReplayFileStem(std::string_view name, const host::LocalTime& time)
{
    return host::FormatText("%s_%d年%d月%d日%d时%d分%d秒", MakePathComponent(name).c_str(), time.nYear,
                            time.nMonth, time.nDay, time.nHour, time.nMinute, time.nSecond);
}

std::string MakePathComponent(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        const auto nByte = static_cast<unsigned char>(name[i]);
        // A byte from 0x81 up starts a two-byte GBK character, and both bytes are copied
        // unchecked: in 0x95 0x5C the second equals a backslash but belongs to the character. Such
        // a byte at the very end has no partner and is copied alone below.
        if (nByte >= 0x81 && i + 1 < name.size())
        {
            out += name[i];
            out += name[++i];
            continue;
        }
        // Two dots are used up together and give one '_': "a..b" becomes "a_b", while a single
        // dot, as in "v1.2", stays.
        const bool bDots = name[i] == '.' && i + 1 < name.size() && name[i + 1] == '.';
        if (bDots)
            ++i;
        const bool bRefused =
            bDots || nByte < 0x20 || nByte == 0x7F || nByte == '/' || nByte == '\\' || nByte == ':';
        out += bRefused ? '_' : name[i];
    }
    return out;
}
