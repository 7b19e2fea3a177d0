// The main view's change-table button, the reaction to being seated at another table, and the
// countdown that closes the client of a player who sits at a table without starting.
#include "engine/core/EngineEvent.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputEvents.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/controls/NodeVisibility.h"
#include "host/MessageIds.h"
#include "host/Messages.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongRecords.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/QuitDecision.h"
#include "platform/frame/RecordFields.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"

#include <string>

namespace
{

constexpr const char* CHANGE_TABLE_PICTURE = "btn_HuanZhuo";
constexpr u32 CHANGE_TABLE_USER_VALUE = 1;
constexpr const char* AUTO_CLOSE_10S_LINE = "<c=%d>如果您在 10 秒内未点击开始，游戏将自动关闭！\r\n";
constexpr const char* AUTO_CLOSE_5S_LINE = "<c=%d>如果您在 5 秒内未点击开始，游戏将自动关闭！\r\n";
constexpr int AUTO_CLOSE_LINE_COLOR = 255;
// The refused leave's box: OK and Cancel, the countdown's end cancelling.
constexpr u32 LEAVE_REFUSED_STYLE = 5;
constexpr int LEAVE_REFUSED_COUNTDOWN = 5;
// 211700: the flag word of each chair from byte 20 (bit 0x2 ready) and the seat entries of 136
// bytes whose first word is the chair, from byte 84.
constexpr std::size_t TABLE_COUNT_WORD = 4;
constexpr std::size_t TABLE_FLAGS_WORD = 5;
constexpr u32 TABLE_FLAG_READY = 0x2;
constexpr std::size_t TABLE_ENTRIES_BYTE = 84;
constexpr std::size_t TABLE_ENTRY_BYTES = 136;
// The boards the new table's players take: every one but my own.
constexpr i32 OTHER_SEATS = 3;

// Seated at a table without a game, where nothing but the countdown's own steps are due.
[[nodiscard]] bool IsIdleAndSeated(const CGameFrameApp* pApp)
{
    return pApp != nullptr && !pApp->IsGamePlaying() && !pApp->IsLookOn();
}

// The entries the record holds the chair word of, at most the count it names.
[[nodiscard]] std::size_t CountTableEntries(std::span<const u8> record)
{
    u32 nCount = 0;
    if (!ReadWordAt(record, TABLE_COUNT_WORD, nCount) || record.size() < TABLE_ENTRIES_BYTE + 4)
        return 0;
    const std::size_t nHeld = (record.size() - TABLE_ENTRIES_BYTE - 4) / TABLE_ENTRY_BYTES + 1;
    if (nCount > nHeld)
        CommLog("table change names %u players, its %zu bytes hold %zu", nCount, record.size(), nHeld);
    return std::min<std::size_t>(nCount, nHeld);
}

} // namespace

void CVariantMainView::CreateChangeTableButton()
{
    m_pChangeTableButton =
        CreateButton(CHANGE_TABLE_PICTURE, engine::MakeEngineEvent(GetId(), CMD_VAR_CHANGE_TABLE), nullptr,
                     CHANGE_TABLE_USER_VALUE, 0, 0);
    HideAndInvalidate(m_pChangeTableButton);
}

void CVariantMainView::OnChangeTable()
{
    if (m_pChangeTableButton != nullptr)
    {
        m_pChangeTableButton->Enable(engine::Toggle::Off);
        CancelObjectActions(m_pChangeTableButton->GetId());
        const engine::EngineEvent enable =
            engine::MakeEngineEvent(m_pChangeTableButton->GetId(), engine::EV_ENABLED);
        static_cast<void>(StartDelay(CHANGE_TABLE_PAUSE_MS, &enable));
    }
    StopAutoCloseCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || pApp->IsGamePlaying())
        return;
    // A refusal comes as the frame's notice; nothing of it is shown here.
    std::string text;
    if (CGameConnection* pConnection = pApp->GetConnection())
        static_cast<void>(pConnection->ChangeTable(text));
}

void CVariantMainView::OnTableChanged(std::span<const u8> record)
{
    for (i32 nSeat = 0; nSeat < OTHER_SEATS; ++nSeat)
        if (CMahjongPlayerBoard* pBoard = GetBoard(nSeat))
            pBoard->Clear();
    CVariantGameData* pData = GetVariantData();
    if (pData != nullptr)
        pData->ClearAllReady();
    const std::size_t nEntries = CountTableEntries(record);
    for (std::size_t i = 0; i < nEntries; ++i)
    {
        u32 nWord = 0;
        static_cast<void>(ReadWordAt(record, (TABLE_ENTRIES_BYTE + i * TABLE_ENTRY_BYTES) / 4, nWord));
        const auto nChair = static_cast<i32>(nWord);
        if (nChair < 0 || nChair >= SEAT_COUNT)
        {
            CommLog("table change: entry %zu names chair %d, skipped", i, nChair);
            continue;
        }
        CMahjongPlayerBoard* pBoard = GetBoard(ChairToSeat(nChair));
        if (pBoard != nullptr)
            pBoard->SetChair(nChair);
        u32 nFlags = 0;
        if (!ReadWordAt(record, TABLE_FLAGS_WORD + static_cast<std::size_t>(nChair), nFlags) ||
            (nFlags & TABLE_FLAG_READY) == 0)
            continue;
        if (pData != nullptr)
        {
            PlayerReadyNotice ready;
            ready.head.nChair = static_cast<u32>(nChair);
            pData->SetSeatReady(RecordBytes(ready));
        }
        if (pBoard != nullptr)
            pBoard->ShowReady();
    }
    ShowAndInvalidate(GetButton(BTN_START));
    StartAutoCloseCountdown();
}

void CVariantMainView::StartAutoCloseCountdown()
{
    StopAutoCloseCountdown();
    const CGameFrameApp* pApp = GetFrameApp();
    if (IsIdleAndSeated(pApp) && pApp->IsRoomConfig64() && !pApp->IsRoomConfig2())
        ScheduleAutoClose(AUTO_CLOSE_FIRST_MS, CMD_VAR_AUTOCLOSE_WARN_10S);
}

void CVariantMainView::OnAutoCloseWarn10()
{
    WarnAutoClose(AUTO_CLOSE_10S_LINE, CMD_VAR_AUTOCLOSE_WARN_5S);
}

void CVariantMainView::OnAutoCloseWarn5()
{
    WarnAutoClose(AUTO_CLOSE_5S_LINE, CMD_VAR_AUTOCLOSE);
}

void CVariantMainView::WarnAutoClose(const char* pLine, u32 nNext)
{
    StopAutoCloseCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    if (!IsIdleAndSeated(pApp))
        return;
    static_cast<void>(pApp->AddChatMessage(host::FormatText(pLine, AUTO_CLOSE_LINE_COLOR)));
    ScheduleAutoClose(AUTO_CLOSE_STEP_MS, nNext);
}

void CVariantMainView::OnAutoClose()
{
    StopAutoCloseCountdown();
    CGameFrameApp* pApp = GetFrameApp();
    if (!IsIdleAndSeated(pApp))
        return;
    std::string refusal;
    if (!AskToLeaveTable(*pApp, refusal))
    {
        static_cast<void>(pApp->ShowConfirmBox(engine::EscapeRichText(refusal), nullptr, nullptr,
                                               LEAVE_REFUSED_COUNTDOWN, LEAVE_REFUSED_STYLE, ""));
        return;
    }
    // The frame's quit: the hall told, then the window closes without asking again.
    const engine::GameCore* pCore = GetCore();
    const auto* pWindow =
        pCore != nullptr ? static_cast<const host::HostWindow*>(pCore->GetWindow()) : nullptr;
    const host::MessageHandle hWindow = pWindow != nullptr ? pWindow->GetHandle() : host::MessageHandle{};
    ReportLeaving(*pApp, hWindow);
    if (pWindow != nullptr)
        static_cast<void>(host::PostMessage(hWindow, host::WM_CLOSE));
}

void CVariantMainView::StopAutoCloseCountdown()
{
    if (m_autoCloseAction == NO_ACTION)
        return;
    CancelAction(ActionKeyOf(m_autoCloseAction));
    m_autoCloseAction = NO_ACTION;
}

void CVariantMainView::ScheduleAutoClose(u32 nDelayMs, u32 nCommand)
{
    const engine::EngineEvent step = engine::MakeEngineEvent(GetId(), nCommand);
    m_autoCloseAction = ActionWordsOf(StartDelay(nDelayMs, &step));
}
