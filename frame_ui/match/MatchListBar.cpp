/*
 * Builds the bar's parts in Create, positions them in Layout, and fills them on request from the
 * ranking, room and player data held by the frame application. RebuildRows starts the rank
 * counters and has FillRows reuse the row objects already in the list. The clock is a repeated
 * event the bar sends to itself; each tick adds a second and redraws the information line, which
 * shows the entrant count before the match starts. Parts are held as plain pointers that stay null
 * when creation fails, so each use checks them.
 */
#include "frame_ui/match/MatchListBar.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/NumberText.h"
#include "frame_ui/controls/FrameAccessors.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "frame_ui/match/MatchList.h"
#include "frame_ui/match/MatchListBlock.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "frame_ui/match/MatchTexts.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/SidePanelCommands.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr u32 PART_BACK_COLOR = 0xFF00FF;
constexpr u32 RANK_DIGIT_FLAGS = 4;
constexpr u32 REST_DIGIT_FLAGS = 1;
constexpr i32 LIST_CREATE_WIDTH = 100;
constexpr i32 LIST_CREATE_HEIGHT = 50;
constexpr u32 LIST_OPTIONS = 0x409;
constexpr i32 LIST_CREATION_VALUE = 0x200;
constexpr i32 LIST_MAX_FONT = 30;
constexpr i32 LIST_FONT = 12;
constexpr i32 LIST_SIDE_MARGIN = 12;
constexpr double LIST_BOTTOM_GAP = 6.0;
constexpr double LIST_Z = 10.0;
constexpr u32 LIST_BORDER_COLOR = 0;
constexpr i32 LIST_BORDER = 5;
constexpr u32 INFO_COLOR = 0x00FFFF;
constexpr double INFO_Z = 0.0001;
constexpr u32 INFO_LINK = engine::LINK_ROTATE | engine::LINK_INVALIDATE | engine::LINK_SIZE | engine::LINK_Z |
                          engine::LINK_MOVE | engine::LINK_SHOW | engine::LINK_HIDE;
constexpr u32 TITLE_COLOR = 0x95E273;
constexpr i32 TITLE_WEIGHT = 700;
constexpr i32 INFO_FONT_SIZE = 12;
constexpr i32 INFO_WEIGHT = 400;
constexpr u32 DIVIDER_LIGHT = 0x426E11;
constexpr u32 DIVIDER_DARK = 0x2C4D09;
constexpr i32 COUNT_STEPS = 5;
// The clock stops counting here, which keeps the increment from overflowing.
constexpr i32 ELAPSED_MAX = std::numeric_limits<i32>::max();
constexpr i32 TITLE_FONT_UNITS = 16;
constexpr double TITLE_MARGIN = 30.0;
// Ranking states shown with the rank alone.
constexpr i32 STATE_ALONE_A = -1;
constexpr i32 STATE_ALONE_B = -2;
constexpr i32 STATE_ALONE_C = -4;

// Moves a part and redraws it. Off does not hide the part; it leaves the visibility as it was. A
// null part is skipped.
void Place(engine::EngineNode* pNode, double x, double y, engine::Toggle show)
{
    if (pNode == nullptr)
        return;
    pNode->MoveTo(x, y);
    if (show == engine::Toggle::On)
        pNode->Show();
    pNode->Invalidate();
}

// The states are compared one by one, not by sign: -3 is not among them.
[[nodiscard]] bool ShowsRankAlone(i32 nState)
{
    return nState == STATE_ALONE_A || nState == STATE_ALONE_B || nState == STATE_ALONE_C;
}

// The row's style: the first row, where the sorted ranking keeps my entry, then the promotion
// zone and the rest, alternating.
[[nodiscard]] i32 RowStyle(u32 nIndex, const MatchRankingHead& head)
{
    if (nIndex == 0)
        return CMatchListBlock::STATE_OWN;
    const i32 nParity = static_cast<i32>(nIndex % 2);
    // The result also selects the picture frame of the row. With a promotion zone and nPromoted 4,
    // rows 1 to 5 get 2, 1, 2, 3, 4; without a zone they get 4, 3, 4, 3, 4.
    if (head.nPromotionZone != 0 && nIndex < head.nPromoted)
        return nParity + 1;
    return nParity + 3;
}

} // namespace

// Works out the width each byte of the name may take, at most 16, and returns twice that as the
// font size. In a band of 430 the room is 400: a name of 20 bytes needs 320 and gets size 32,
// while one of 40 bytes would need 640, so each byte gets 10 and the size is 20. An empty name
// skips the division, and a band narrower than the margin still gives 2.
i32 MatchTitleFontSize(double fBandWidth, std::size_t nNameBytes)
{
    const double fRoom = fBandWidth - TITLE_MARGIN;
    i32 n = TITLE_FONT_UNITS;
    if (nNameBytes > 0 && fRoom < static_cast<double>(TITLE_FONT_UNITS * nNameBytes))
        n = static_cast<i32>(fRoom / static_cast<double>(nNameBytes));
    return 2 * std::max(n, 1);
}

CMatchListBar::~CMatchListBar() = default;

void CMatchListBar::Create()
{
    SetName(FRAME_NAME_MATCH_LIST_BAR);
    const engine::ResourceRecord body = FindResource(BODY_IMAGE, 0);
    // Without the body picture the bar reports the error and makes none of its parts, so their
    // pointers stay null.
    if (body.image == nullptr)
    {
        if (engine::GameCore* pCore = GetCore())
            static_cast<void>(pCore->SendEvent(engine::MODULE_ID_ERROR, engine::MC_ERR_MODULE_CRASH, 0, 0));
        return;
    }
    if (engine::ImagePrimitive* pBody = CreateImage(body))
        SetBody(pBody, engine::LINK_STANDARD);
    CreateDigits();
    CreatePortrait();
    CreateList();
    CreateTexts();
    // Layout comes last because it places the parts made by the calls above.
    Layout();
}

void CMatchListBar::CreateDigits()
{
    m_pRankDigits = AddObject(std::make_unique<engine::NumberText>());
    if (m_pRankDigits != nullptr)
        m_pRankDigits->CreateDigits("digitUserRank", RANK_DIGIT_FLAGS);
    m_pRestDigits = AddObject(std::make_unique<engine::NumberText>());
    if (m_pRestDigits != nullptr)
        m_pRestDigits->CreateDigits("digitUserRest", REST_DIGIT_FLAGS);
    m_pDivision = CreateImage(FindResource("bitDivision", 0));
}

// Makes the portrait and binds presses and hovering on it to the side panel. The panel's id and my
// user id are read once, here, so both have to be known before the bar is created; otherwise the
// bindings carry 0.
void CMatchListBar::CreatePortrait()
{
    m_pPortrait = CreateText(PORTRAIT_SIZE, PORTRAIT_SIZE, PART_BACK_COLOR);
    if (m_pPortrait == nullptr)
        return;
    const engine::EngineNode* pPanel = FindObjectByName(FRAME_NAME_SIDE_PANEL);
    const CGameFrameApp* pApp = GetFrameApp();
    const u32 nPanelId = pPanel != nullptr ? pPanel->GetId() : 0;
    const auto nMe = static_cast<uintptr_t>(pApp != nullptr ? pApp->GetMyUserId() : 0);
    for (const u32 nTrigger : {engine::EV_LBUTTON_DOWN, engine::EV_RBUTTON_DOWN, engine::EV_MOUSE_HOVER})
        m_pPortrait->BindEvent(nTrigger, nPanelId, CSidePanelCommands::EV_MATCHLIST_TOUCHED, nMe, 0);
}

void CMatchListBar::CreateList()
{
    m_pList = AddObject(std::make_unique<CMatchList>());
    if (m_pList == nullptr)
        return;
    // This size is provisional; Layout sets the view to the bar's width.
    m_pList->Create(LIST_CREATE_WIDTH, LIST_CREATE_HEIGHT, LIST_OPTIONS, LIST_CREATION_VALUE);
    m_pList->CreatePopup();
    m_pList->SetBackgroundColor(PART_BACK_COLOR);
    m_pList->Show();
    m_pList->SetMaxFontSize(LIST_MAX_FONT);
    m_pList->SetDefaultFontSize(LIST_FONT);
    m_pList->SetDefaultColor(0);
}

void CMatchListBar::CreateTexts()
{
    const engine::ResourceRecord body = FindResource(BODY_IMAGE, 0);
    // The title is as wide as the body picture, and DrawTitle fits the room name to that width.
    m_pTitle = CreateText(body.width, TITLE_HEIGHT, PART_BACK_COLOR);
    if (m_pTitle != nullptr)
        m_pTitle->Show();
    m_pInfo = CreateText(INFO_WIDTH, INFO_HEIGHT, PART_BACK_COLOR);
    if (m_pInfo == nullptr)
        return;
    m_pInfo->SetFont(INFO_FONT_SIZE, INFO_WEIGHT, engine::DEFAULT_FONT_FACE);
    m_pInfo->SetPenColor(INFO_COLOR, 1.0);
    if (m_pTitle != nullptr)
    {
        // The information line lies just in front of the title and is attached to it. Without a
        // title it remains a part on its own.
        m_pInfo->SetZ(m_pTitle->GetZ() + INFO_Z);
        static_cast<void>(m_pTitle->AttachChild(m_pInfo, INFO_LINK));
    }
}

int CMatchListBar::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode == CMatchListBar::CMD_MATCHLIST_TICK)
    {
        ShowRunningTime();
        return 1;
    }
    return Control::OnEvent(event);
}

// Positions are centres measured from the bar's edges, so this has to run again when the bar moves
// or changes size. The title and the information line keep their visibility, while the portrait is
// shown.
void CMatchListBar::Layout()
{
    const double x = GetX();
    const double fTop = GetTop();
    Place(m_pTitle, x, fTop + 30.0, engine::Toggle::Off);
    Place(m_pInfo, x, fTop + 67.0, engine::Toggle::Off);
    Place(m_pPortrait, GetLeft() + 36.0, fTop + 120.0, engine::Toggle::On);
    ShowRankDigits();
    const i32 w = static_cast<i32>(GetWidth() - LIST_SIDE_MARGIN);
    // A bar narrower than the margins would give the list a negative width, so the list is left as
    // it was.
    if (m_pList == nullptr || w < 0)
        return;
    // With a height of 168 the centre is 90 above the bar's bottom, so the list covers the stretch
    // from 174 to 6 above it.
    m_pList->MoveTo(x, GetBottom() - LIST_BOTTOM_GAP - LIST_HEIGHT / 2);
    m_pList->SetViewSize(w, LIST_HEIGHT);
    m_pList->SetZ(GetZ() + LIST_Z);
    m_pList->SetLineSpacing(0);
    m_pList->Invalidate();
}

// Decides which of rank, divider and remaining count are visible and where they stand. It sets no
// values; RebuildRows does that through CountTo.
void CMatchListBar::ShowRankDigits()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const i32 l = static_cast<i32>(GetLeft());
    const double t = GetTop();
    const MatchRanking& ranking = pApp->GetMatchRanking();
    // This test comes before the first entry is read, since an empty ranking has none.
    if (ranking.head.nCount == 0)
    {
        HideAndInvalidate(m_pRankDigits);
        HideAndInvalidate(m_pDivision);
        HideAndInvalidate(m_pRestDigits);
        return;
    }
    // The first entry decides the form. A rank shown alone stands further right and lower than one
    // followed by the divider and the count.
    if (ShowsRankAlone(ranking.entries[0].nState))
    {
        Place(m_pRankDigits, l + 180, t + 125.0, engine::Toggle::On);
        HideAndInvalidate(m_pDivision);
        HideAndInvalidate(m_pRestDigits);
        return;
    }
    Place(m_pRankDigits, l + 170, t + 115.0, engine::Toggle::On);
    Place(m_pDivision, l + 178, t + 125.0, engine::Toggle::On);
    Place(m_pRestDigits, l + 185, t + 127.0, engine::Toggle::On);
}

// Stops a count still running, then starts from the value now shown. From 100 to 40 the distance
// is 60 and the step 12; the step carries no sign, so the direction has to come from the target.
void CMatchListBar::CountTo(engine::NumberText& digits, i32 nTarget)
{
    digits.StopCount();
    // Wide enough for any two values the server sends: a fifth of their distance fits again.
    const auto nStep = static_cast<i32>(std::llabs(i64{nTarget} - i64{digits.GetValue()}) / COUNT_STEPS);
    static_cast<void>(digits.StartCount(nTarget, nStep, 0, nullptr));
}

void CMatchListBar::RebuildRows()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pList == nullptr || pApp == nullptr)
        return;
    const MatchRanking& ranking = pApp->GetMatchRanking();
    // The record's count is limited to the capacity before it bounds the loop over the entries.
    const u32 nCount = std::min(ranking.head.nCount, MATCH_RANKING_CAPACITY);
    // With nobody remaining or no entries, all three number parts are hidden, but the rows are
    // still filled below.
    if (ranking.head.nRemaining > 0 && nCount > 0)
    {
        if (m_pRankDigits != nullptr)
            CountTo(*m_pRankDigits, static_cast<i32>(ranking.entries[0].nRank));
        if (m_pRestDigits != nullptr)
            CountTo(*m_pRestDigits, static_cast<i32>(ranking.head.nRemaining));
        ShowRankDigits();
    }
    else
    {
        HideAndInvalidate(m_pRankDigits);
        HideAndInvalidate(m_pRestDigits);
        HideAndInvalidate(m_pDivision);
    }
    FillRows(*pApp, nCount);
    m_pList->ScrollToTop();
    m_pList->UpdateScrollBars();
    if (engine::TextPrimitive* pCanvas = m_pList->GetTextCanvas())
        pCanvas->DrawBorder(LIST_BORDER_COLOR, LIST_BORDER);
}

void CMatchListBar::FillRows(CGameFrameApp& app, u32 nCount)
{
    // The ranking moves a few entries at a time: the rows stay and show the entries now at
    // their places, so that only a row whose entry, style or highlight changed is drawn again.
    // Which row is lit follows the mouse, as it would on new rows.
    m_pList->ForgetSelection();
    // Taken before any row is added, so it holds only the rows of the previous filling.
    const std::vector<CMatchListBlock*> kept = m_pList->GetBlocks();
    const CMatchListBlock* pHovered = m_pList->GetHoveredBlock();
    const engine::ResourceRecord row = FindResource(ROW_IMAGE, 0);
    const MatchRanking& ranking = app.GetMatchRanking();
    // Counts the rows in use apart from the entry index, because an entry that cannot be read
    // leaves no gap. If entry 1 fails, entry 2 takes the second row but keeps the style of index
    // 2.
    std::size_t nFilled = 0;
    for (u32 i = 0; i < nCount; ++i)
    {
        MatchRankEntry entry;
        if (!ReadMatchRankEntry(RecordBytes(ranking.entries[i]), entry))
            continue;
        const i32 nStyle = RowStyle(i, ranking.head);
        // With three kept rows and five entries, three rows are refilled and two are made.
        if (nFilled < kept.size())
        {
            CMatchListBlock& block = *kept[nFilled++];
            block.Refill(entry, nStyle, &block == pHovered ? 1 : 0, m_pList->GetViewWidth());
            continue;
        }
        // AddObject takes over the new row and returns null on failure, in which case the entry
        // gets no row and is not counted.
        auto* pBlock = AddObject(std::make_unique<CMatchListBlock>());
        if (pBlock == nullptr)
            continue;
        // The row gets the list's id as its owner, to which it sends its mouse events, and is
        // complete before the list appends it.
        pBlock->Create(m_pList->GetId(), m_pList->GetViewWidth(), row.height, entry, nStyle);
        m_pList->AddObject(pBlock);
        ++nFilled;
    }
    // Clear also forgets the hovered row, which goes with the others.
    if (nFilled == 0)
    {
        m_pList->Clear();
        return;
    }
    // Removes rows left over from a longer ranking. When none are left over it returns without
    // asking for a redraw, so the request below is still needed.
    m_pList->KeepBlocks(nFilled);
    // The rows are placed again over a clear canvas, as new rows were.
    m_pList->RequestRedraw();
}

void CMatchListBar::DrawTitle()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (m_pTitle == nullptr || pApp == nullptr)
        return;
    m_pTitle->Clear();
    m_pTitle->SetPenColor(TITLE_COLOR, 1.0);
    const std::string name = pApp->GetRoomName();
    // The length is in bytes, not characters, as the size calculation expects.
    m_pTitle->SetFont(MatchTitleFontSize(m_pTitle->GetWidth(), name.size()), TITLE_WEIGHT,
                      engine::DEFAULT_FONT_FACE);
    m_pTitle->DrawTextCentered(static_cast<i32>(m_pTitle->GetWidth() / 2), 15, name,
                               engine::TextPrimitive::Markup::Plain);
    m_pTitle->Invalidate();
}

// Without a seat record character 0 is used. Without a view, or when the view gives no picture
// name, the portrait is left cleared.
void CMatchListBar::DrawOwnPortrait()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pPortrait == nullptr || pApp == nullptr)
        return;
    const PlayerRecord* pMe = pApp->GetSeatRecord(pApp->GetMyChair());
    CGameViewBase* pView = GetGameView();
    const std::string name =
        pView != nullptr
            ? pView->GetCharacterImageName(pMe != nullptr ? static_cast<i32>(pMe->nCharacterId) : 0,
                                           CGameViewBase::CHARACTER_MEDIUM)
            : std::string();
    m_pPortrait->Clear();
    if (!name.empty())
        m_pPortrait->DrawPicture(FindResource(name, 0), 0, 0, PORTRAIT_SIZE, PORTRAIT_SIZE);
    m_pPortrait->Invalidate();
}

// Repeats the tick every 1000 ms and keeps the key StopClock needs. Stop a running clock first:
// the new key replaces the old one, and the earlier repeat could then no longer be cancelled.
void CMatchListBar::StartClockAction()
{
    const engine::EngineEvent tick = engine::MakeEngineEvent(GetId(), CMatchListBar::CMD_MATCHLIST_TICK);
    m_nClockKey = StartEventRepeat(CLOCK_PERIOD_MS, -1, &tick);
}

// The first tick comes after this and shows one second.
void CMatchListBar::StartClock()
{
    m_nElapsed = 0;
    StartClockAction();
}

void CMatchListBar::ResumeClock()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    // The seconds to the start are negative once the match runs: -90 means it has run for 90
    // seconds, and the next tick shows 91. Zero or more means it has not begun, and no clock
    // starts.
    const auto nSeconds = static_cast<i32>(pApp->GetMatchRecord().nSecondsToStart);
    if (nSeconds >= 0)
        return;
    // Negated in 64 bits because the lowest 32-bit value has no positive counterpart; -2147483648
    // ends up as 2147483647.
    m_nElapsed = static_cast<i32>(std::min(-i64{nSeconds}, i64{ELAPSED_MAX}));
    StartClockAction();
}

// A key of 0 means no clock is running, so a second call does nothing. The elapsed seconds are
// kept.
void CMatchListBar::StopClock()
{
    if (m_nClockKey == 0)
        return;
    CancelAction(m_nClockKey);
    m_nClockKey = 0;
}

// Each call also advances the clock by a second, so it belongs to the tick and is no plain redraw.
void CMatchListBar::ShowRunningTime()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (m_pInfo == nullptr || pApp == nullptr)
        return;
    // A start time of the server's far past stops the clock at its largest count.
    if (m_nElapsed < ELAPSED_MAX)
        ++m_nElapsed;
    // Stays empty when the match has no record of me, and the text is then formatted without a
    // game count.
    std::optional<u32> gamesPlayed;
    if (const ServerPlayerRecord* pMe = pApp->FindMatchPlayer(pApp->GetMyUserId()))
        gamesPlayed = pMe->nPlayed;
    m_pInfo->Clear();
    m_pInfo->DrawText(0, 4, FormatMatchRunningTime(m_nElapsed, gamesPlayed));
    // The divider is two adjacent columns, a light one at 74 and a dark one at 75.
    m_pInfo->SetPenColor(DIVIDER_LIGHT, 1.0);
    m_pInfo->DrawLine(74, 0, 74, INFO_HEIGHT);
    m_pInfo->SetPenColor(DIVIDER_DARK, 1.0);
    m_pInfo->DrawLine(75, 0, 75, INFO_HEIGHT);
    m_pInfo->Invalidate();
}

void CMatchListBar::ShowEntrantCount(i32 nCount)
{
    const CGameFrameApp* pApp = GetFrameApp();
    // The running time uses the same line, so a late entrant count must not overwrite it once the
    // match has started.
    if (m_pInfo == nullptr || pApp == nullptr || pApp->IsMatchStarted())
        return;
    m_pInfo->Clear();
    m_pInfo->DrawText(0, 4, FormatMatchEntrants(nCount));
    m_pInfo->Invalidate();
}
