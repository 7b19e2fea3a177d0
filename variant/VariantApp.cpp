/*
 * Runs the variant's application from start-up to exit, with three ways to start: from the hall,
 * as a replay, or stand-alone with a demonstration table. InitInstance loads the settings, runs
 * the base start-up and creates the main window, in that order. A replay or stand-alone start then
 * fills the records it needs and posts the start message to the window, while a hall start returns
 * without posting it. ExitInstance saves the settings before the base shuts down.
 */
#include "variant/VariantApp.h"

#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/RecordFields.h"
#include "rules/table/TableRandom.h"
#include "variant/MainFrame.h"
#include "variant/VariantTableFrame.h"

#include <array>
#include <string>

namespace
{

// The demonstration table's texts, our own.
constexpr std::string_view DEMO_GAME_NAME = "麻将演示桌";
constexpr std::string_view DEMO_AREA = "演示区";
constexpr std::string_view DEMO_PLACE = "演示场";
constexpr std::string_view DEMO_HOST = "127.0.0.1";
// This table and the two after it are indexed by chair, so each needs one entry for every one of
// the SEAT_COUNT chairs.
constexpr std::array<std::string_view, CVariantApp::SEAT_COUNT> DEMO_NAMES = {"东风客", "南风客", "西风客",
                                                                              "北风客"};
constexpr std::array<std::string_view, CVariantApp::SEAT_COUNT> DEMO_MARKS = {"演示", "新手", "高手", "演示"};
constexpr std::array<std::string_view, CVariantApp::SEAT_COUNT> DEMO_ONLOOKERS = {"看客甲", "看客乙",
                                                                                  "看客丙", "看客丁"};
// The characters (clothes) the demonstration players wear; the third always the same.
constexpr int DEMO_CHARACTERS = 116;
constexpr u32 DEMO_FIXED_CHARACTER = 70;
constexpr i32 DEMO_FIXED_CHARACTER_CHAIR = 2;

// Gives a demonstration player random figures that still agree with each other.
void FillDemoNumbers(PlayerRecord& record, i32 nChair)
{
    record.nSilver = RandomBelow(999999);
    record.nWon = static_cast<u32>(RandomBelow(1000));
    record.nLost = static_cast<u32>(RandomBelow(1000));
    record.nDrawn = static_cast<u32>(RandomBelow(1000));
    // Played is the sum of the three results and not a random number of its own: 300 won, 200 lost
    // and 50 drawn give 550.
    record.nPlayed = record.nWon + record.nLost + record.nDrawn;
    record.nScore = RandomBelow(1000);
    record.nExperience = RandomBelow(1000) + 100;
    record.nRawExperience = static_cast<u32>(RandomBelow(1000000));
    record.nCharacterId = nChair == DEMO_FIXED_CHARACTER_CHAIR
                              ? DEMO_FIXED_CHARACTER
                              : static_cast<u32>(RandomBelow(DEMO_CHARACTERS));
}

} // namespace

CVariantApp::CVariantApp() : CMahjongApp(GAME_CODE) {}

CVariantApp::~CVariantApp() = default;

bool CVariantApp::InitInstance()
{
    LoadGameSettings();
    // The stand-alone fields are put in before the base start-up, so that it runs with them in
    // place.
    if (IsStandAlone())
        FillStandAloneCommandLine();
    if (!CMahjongApp::InitInstance())
        return false;
    if (!CreateMainWindow())
        return false;
    if (IsReplayMode())
    {
        // A replay start sets only the number of players here; no demonstration players are
        // seated.
        GetTableRecord().nPlayerCount = SEAT_COUNT;
        PostStartToMainWindow();
        return true;
    }
    if (!IsStandAlone())
        return true;
    // The records are filled before the start message is posted, so the table is complete by the
    // time the window handles it.
    SeatDemonstrationTable();
    RefreshAdvertBar();
    PostStartToMainWindow();
    return true;
}

int CVariantApp::ExitInstance()
{
    // Saved first, while the application is still whole; the exit code is the base's.
    SaveGameSettings();
    return CMahjongApp::ExitInstance();
}

bool CVariantApp::CreateMainWindow()
{
    if (!CMahjongApp::CreateMainWindow())
        return false;
    // The title and icon need a window that exists, so they follow the base's creation. A main
    // window of another type simply goes without them.
    if (auto* pFrame = dynamic_cast<CMainFrame*>(GetMainWindow()))
    {
        if (host::HostWindow* pWindow = pFrame->GetWindow())
            pWindow->SetTitle(GetGameName());
        // A missing icon is logged but does not stop the start.
        if (!pFrame->SetBigIcon(CMainFrame::ICON_ID))
            CommLog("main window: icon %u not shown", CMainFrame::ICON_ID);
    }
    return true;
}

std::unique_ptr<CGameViewBase> CVariantApp::CreateGameView()
{
    return std::make_unique<CVariantTableFrame>();
}

std::unique_ptr<engine::CQuarvelWnd> CVariantApp::NewMainWindow()
{
    // The style is set before the window object is handed over, so it is already there when the
    // frame creates the window.
    auto pFrame = std::make_unique<CMainFrame>();
    pFrame->SetStyle(CMainFrame::WINDOW_STYLE);
    return pFrame;
}

void CVariantApp::FillStandAloneCommandLine()
{
    // A reference to the application's own fields: they are reset as a whole first, so nothing
    // from an earlier command line remains.
    HallCommandLine& line = GetCommandLineFields();
    line = HallCommandLine{};
    line.nGameId = STAND_ALONE_GAME_ID;
    line.nHallNumberA = 0;
    line.nHallWindow = 0;
    line.nHallNumberB = 1;
    line.nUserId = 0;
    line.nTableNo = 0;
    line.nChair = 0;
    line.nLookOn = 0;
    line.nRelaunched = 0;
    SetTextField(line.szServerHost, STAND_ALONE_HOST);
    SetTextField(line.szGameName, DEMO_GAME_NAME);
}

void CVariantApp::SeatDemonstrationTable()
{
    // The player count is held in two records, and both have to name the same number of seats.
    GetEnterRecord().nPlayerCount = SEAT_COUNT;
    GetTableRecord().nPlayerCount = SEAT_COUNT;
    RoomRecord& room = GetRoomRecord();
    SetTextField(room.szWebHost, DEMO_HOST);
    SetTextField(room.szNoticeHost, DEMO_HOST);
    SetTextField(room.szAreaName, DEMO_AREA);
    SetTextField(room.szPlaceName, DEMO_PLACE);
    for (i32 nChair = 0; nChair < static_cast<i32>(SEAT_COUNT); ++nChair)
    {
        const auto nIndex = static_cast<std::size_t>(nChair);
        // A chair without a record is skipped, and its onlooker is still filled in below.
        if (PlayerRecord* pSeat = GetSeatRecord(nChair))
        {
            *pSeat = PlayerRecord{};
            // Chairs 0 to 3 get the ids 10 to 13, and their onlookers 20 to 23, so no id occurs
            // twice at the table.
            pSeat->nUserId = DEMO_SEATED_FIRST_ID + static_cast<u32>(nChair);
            pSeat->nChair = static_cast<u32>(nChair);
            SetTextField(pSeat->szNickname, DEMO_NAMES[nIndex]);
            SetTextField(pSeat->szMark, DEMO_MARKS[nIndex]);
            FillDemoNumbers(*pSeat, nChair);
        }
        if (PlayerRecord* pLooker = GetOnlookerRecord(nChair))
        {
            *pLooker = PlayerRecord{};
            pLooker->nUserId = DEMO_ONLOOKER_FIRST_ID + static_cast<u32>(nChair);
            pLooker->nChair = static_cast<u32>(nChair);
            // Marks the record as an onlooker's; the seated player of the same chair keeps the
            // default value.
            pLooker->nLookOn = 1;
            SetTextField(pLooker->szNickname, DEMO_ONLOOKERS[nIndex]);
        }
    }
    for (u32 k = 0; k < DEMO_ROUNDS; ++k)
    {
        // The array has room for MAX_SEATS scores; those beyond the chairs in use stay 0.
        std::array<i32, MAX_SEATS> scores{};
        // Every score is different, which makes a misplaced cell easy to spot: round 3, chair 2
        // gives 1000100 + 300 + 2 = 1000402.
        for (u32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
            scores[nChair] = DEMO_ROUND_BASE + 100 * static_cast<i32>(k) + static_cast<i32>(nChair);
        AddRoundScores(scores);
    }
}

// The message is posted to the window's queue, not handled within this call, so InitInstance can
// finish first. Without a main window or its host window nothing is posted.
void CVariantApp::PostStartToMainWindow()
{
    if (const engine::CQuarvelWnd* pWindow = GetMainWindow();
        pWindow != nullptr && pWindow->GetWindow() != nullptr)
        static_cast<void>(host::PostMessage(pWindow->GetWindow()->GetHandle(), host::WM_START_OK, 0, 0));
}

// The result is also null when there is no application yet, so callers have to check it.
CVariantApp* GetVariantApp()
{
    return dynamic_cast<CVariantApp*>(GetFrameApp());
}
