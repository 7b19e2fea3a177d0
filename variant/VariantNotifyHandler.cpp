/*
 * Stands ahead of the mahjong dispatcher: OnNotify offers a code to Dispatch first and passes on
 * only what Dispatch leaves. Dispatch compares the length with RequiredBytes before an operation
 * sees the record; a short one is logged and counts as handled. Game start and end update the
 * application and table data first and then tell the view, while a snapshot clears the view's
 * tiles before the data changes and restores them after. The view may be absent, and the data is
 * kept up to date even then.
 */
#include "variant/VariantNotifyHandler.h"

#include "engine/objects/QuarvelWnd.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantNotices.h"
#include "variant/VariantRecords.h"

#include <array>
#include <cstddef>

namespace
{

// 211000: the leaver's chair, whether it was forced, and what it cost him (negative).
constexpr std::size_t LEAVE_WORDS = 7;
// These are word indexes, not byte offsets: the silver at word 6 fills bytes 24 to 27, the last of
// the 28 that LEAVE_WORDS asks for.
constexpr std::size_t LEAVE_WORD_CHAIR = 1;
constexpr std::size_t LEAVE_WORD_FORCED = 2;
constexpr std::size_t LEAVE_WORD_SCORE = 5;
constexpr std::size_t LEAVE_WORD_SILVER = 6;
constexpr int LEAVE_BOX_COUNTDOWN = 10;
constexpr u32 LEAVE_BOX_STYLE = 0x30;
constexpr std::string_view LEAVE_BOX_EMOTE = "qvf抱歉";

// The word of 222170 that names the throw's kind.
constexpr std::size_t THROWN_KIND_OFFSET = offsetof(ThrownNotice, nThrowKind);

[[nodiscard]] bool IsGangDone(u32 nCode)
{
    return nCode == NTF_MING_GANG_DONE || nCode == NTF_AN_GANG_DONE || nCode == NTF_BU_GANG_DONE;
}

[[nodiscard]] bool IsLottery(u32 nCode)
{
    // A range test, which holds only while the four lottery codes stay consecutive, 19840343 to
    // 19840346.
    return nCode >= NTF_LOTTERY_DRAW && nCode <= NTF_LOTTERY_COUNTS;
}

// The bytes a code's operation reads; 0 for the codes read by length alone.
[[nodiscard]] std::size_t RequiredBytes(u32 nCode)
{
    // A result of 0 also marks a code as not the variant's, which is why IsVariantCode names the
    // buffered record separately. A new code needs a size here and a branch in Dispatch, whose
    // last else takes whatever is left as the tian-jiao chance.
    switch (nCode)
    {
    case NTF_GAME_START:
        return GAME_START_BYTES;
    case NTF_GAME_END:
        return GAME_END_BYTES;
    case NTF_TABLE_SNAPSHOT:
        return GAME_STATE_BYTES;
    case NTF_HU_DONE:
        return HU_DONE_BYTES;
    case NTF_TIAN_JIAO_CHANCE:
        return TIAN_JIAO_CHANCE_BYTES;
    case NTF_MING_GANG_DONE:
    case NTF_AN_GANG_DONE:
    case NTF_BU_GANG_DONE:
        return sizeof(VariantGangRecord);
    case NTF_LOTTERY_DRAW:
        return sizeof(LotteryDrawRecord);
    case NTF_LOTTERY_BOX:
        return sizeof(LotteryBoxRecord);
    case NTF_LOTTERY_STATE:
        return sizeof(LotteryStateRecord);
    case NTF_LOTTERY_COUNTS:
        return sizeof(LotteryCountsRecord);
    default:
        return 0;
    }
}

[[nodiscard]] bool IsVariantCode(u32 nCode)
{
    return RequiredBytes(nCode) != 0 || nCode == NTF_BUFFERED_RECORD;
}

void LogDropped(u32 nCode, std::size_t nBytes)
{
    CommLog("notification %u of %zu bytes is too short: dropped", nCode, nBytes);
}

// A deduction arrives negative and is shown as the amount lost; the server's arithmetic wraps.
[[nodiscard]] i32 Deducted(u32 nWord)
{
    // Unsigned subtraction is defined for every word: 0xFFFFFF9C, which is -100, gives 100.
    // Negating the smallest i32 as a signed value would overflow.
    return static_cast<i32>(0u - nWord);
}

std::string OnBoard(const std::string& text)
{
    return engine::SafeOutsideText(text, engine::TextPath::TextMarkup);
}

} // namespace

CVariantMainView* CVariantNotifyHandler::GetMainView()
{
    // Null both when there is no main game and when it is of another class, so callers test the
    // result.
    return dynamic_cast<CVariantMainView*>(GetApp().GetMainGame());
}

bool CVariantNotifyHandler::OnNotify(u32 nCode, std::span<const u8> data)
{
    return Dispatch(nCode, data) || CMahjongNotifyHandler::OnNotify(nCode, data);
}

bool CVariantNotifyHandler::IsShortDanceThrow(u32 nCode, std::span<const u8> data)
{
    u32 nKind = 0;
    // ReadWordAt counts in words, hence the division by 4. A throw too short to hold its kind is
    // not caught here and goes on to the mahjong dispatcher, as do throws of other kinds.
    return nCode == NTF_TILES_THROWN && ReadWordAt(data, THROWN_KIND_OFFSET / 4, nKind) &&
           nKind == THROW_KIND_TIAOWU && data.size() < DANCE_THROWN_BYTES;
}

bool CVariantNotifyHandler::Dispatch(u32 nCode, std::span<const u8> data)
{
    // This must come before the IsVariantCode test, which is false for a throw and would send a
    // short dance on. A dance of the full 852 bytes leaves by that test to the mahjong dispatcher.
    if (IsShortDanceThrow(nCode, data))
    {
        LogDropped(nCode, data.size());
        return true;
    }
    if (!IsVariantCode(nCode))
        return false;
    if (data.size() < RequiredBytes(nCode))
    {
        LogDropped(nCode, data.size());
        // Returning true keeps the mahjong dispatcher from being offered the same short record.
        return true;
    }
    if (IsGangDone(nCode))
        OnGangDone(nCode, data);
    else if (IsLottery(nCode))
        OnLotteryNotice(nCode, data);
    else if (nCode == NTF_GAME_START)
        OnGameStart(data);
    else if (nCode == NTF_GAME_END)
        OnGameEnd(data);
    else if (nCode == NTF_TABLE_SNAPSHOT)
        OnTableSnapshot(data);
    else if (nCode == NTF_BUFFERED_RECORD)
        OnBufferedRecord(data);
    else if (nCode == NTF_HU_DONE)
        OnHuDone(data);
    else
        OnTianJiaoChance(data);
    return true;
}

void CVariantNotifyHandler::OnGameStart(std::span<const u8> record)
{
    // OnRandomTableStartData comes straight here without passing Dispatch, so the length is
    // checked again.
    if (record.size() < GAME_START_BYTES)
        return LogDropped(NTF_GAME_START, record.size());
    GetApp().SetGamePlaying();
    // The data is filled before the view is told, so the view's own start can read the new game
    // from it.
    static_cast<void>(m_data.ApplyGameStart(record));
    if (CVariantMainView* pView = GetMainView())
        pView->OnGameStart();
}

void CVariantNotifyHandler::OnGameEnd(std::span<const u8> record)
{
    CGameFrameApp& app = GetApp();
    app.ClearGamePlaying();
    static_cast<void>(m_data.ApplyGameEnd(record));
    // A result the frame refuses (and logs) leaves its boards; the view still ends the game.
    static_cast<void>(app.OnGameResult(record));
    if (CVariantMainView* pView = GetMainView())
        pView->OnGameEnd(record);
}

void CVariantNotifyHandler::OnTableSnapshot(std::span<const u8> record)
{
    CVariantMainView* pView = GetMainView();
    // The order matters: the seats are emptied while the old table still stands, and RestoreSeats
    // waits until the snapshot is in the data.
    if (pView != nullptr)
        pView->ResetSeatTiles();
    static_cast<void>(m_data.ApplySnapshot(record));
    CGameFrameApp& app = GetApp();
    if (app.IsMatchMode())
    {
        if (auto* pPanel = dynamic_cast<CSidePanel*>(app.GetSidePanel()))
            pPanel->RefreshMatchList();
    }
    if (pView != nullptr)
        pView->RestoreSeats();
}

void CVariantNotifyHandler::OnBufferedRecord(std::span<const u8> record)
{
    // Any length can arrive here, even an empty record, because RequiredBytes has no size for this
    // code.
    m_data.KeepBufferedRecord(record);
}

void CVariantNotifyHandler::OnHuDone(std::span<const u8> record)
{
    // HuDoneRecord points into the notification's bytes and owns none, so the view must copy what
    // it wants to keep beyond this call. The same holds for DrawNotice and for the words behind
    // the throw in ThrowNotice.
    if (CVariantMainView* pView = GetMainView())
        pView->OnHuDone(HuDoneRecord(record));
}

void CVariantNotifyHandler::OnTileThrown(std::span<const u8> data)
{
    if (CVariantMainView* pView = GetMainView())
        pView->OnTileThrown(ThrowNotice(data));
}

void CVariantNotifyHandler::OnTileDrawn(std::span<const u8> data)
{
    if (CVariantMainView* pView = GetMainView())
        pView->OnTileDrawn(DrawNotice(data));
}

void CVariantNotifyHandler::OnGangDone(u32 nCode, std::span<const u8> record)
{
    // This overrides a public handler of the base, so the 80 bytes are checked here too and not
    // left to Dispatch alone.
    if (record.size() < sizeof(VariantGangRecord))
        return LogDropped(nCode, record.size());
    if (CVariantMainView* pView = GetMainView())
        pView->OnMingGangDone(nCode, ReadNotice<VariantGangRecord>(record));
}

void CVariantNotifyHandler::OnTianJiaoChance(std::span<const u8> record)
{
    if (CVariantMainView* pView = GetMainView())
        pView->OnTianJiaoNotify(record);
}

void CVariantNotifyHandler::OnLotteryNotice(u32 nCode, std::span<const u8> record)
{
    CVariantMainView* pView = GetMainView();
    if (pView == nullptr)
        return;
    // The record sizes are not checked again in this method; it relies on Dispatch having done so
    // for each of the four codes.
    switch (nCode)
    {
    case NTF_LOTTERY_DRAW:
        pView->UpdateLotteryButton(ReadNotice<LotteryDrawRecord>(record).nDraws);
        break;
    case NTF_LOTTERY_BOX:
        pView->OnLotteryBox(ReadNotice<LotteryBoxRecord>(record));
        break;
    case NTF_LOTTERY_STATE:
        pView->OnLotteryState(ReadNotice<LotteryStateRecord>(record));
        break;
    case NTF_LOTTERY_COUNTS:
        pView->OnLotteryCounts(ReadNotice<LotteryCountsRecord>(record));
        break;
    default:
        break;
    }
}

void CVariantNotifyHandler::OnDropConnection(std::span<const u8> data)
{
    CMahjongNotifyHandler::OnDropConnection(data);
    // The frame's handling has already run by now, so a record under 28 bytes costs only the
    // message box.
    if (data.size() < LEAVE_WORDS * sizeof(u32))
        return LogDropped(NTF_GAME_OVER_PLAYER_LEFT, data.size());
    const auto words = ReadNotice<std::array<u32, LEAVE_WORDS>>(data);
    CGameFrameApp& app = GetApp();
    if (engine::CQuarvelWnd* pWindow = app.GetMainWindow();
        pWindow != nullptr && pWindow->GetWindow() != nullptr)
        pWindow->GetWindow()->BringToFront();
    const std::string name = OnBoard(app.GetSeatDisplayName(static_cast<i32>(words[LEAVE_WORD_CHAIR])));
    // The text gives the silver before the score, the reverse of their order in the record. Words
    // of -50 silver and -2 score are shown as 50 and 2.
    const std::string text =
        words[LEAVE_WORD_FORCED] != 0
            ? host::FormatText("%s 已经强行退出，游戏结束。(扣除%d两,%d分)", name.c_str(),
                               Deducted(words[LEAVE_WORD_SILVER]), Deducted(words[LEAVE_WORD_SCORE]))
            : host::FormatText("%s 已经离开，游戏结束。", name.c_str());
    static_cast<void>(app.ShowMessageBox(text, LEAVE_BOX_COUNTDOWN, LEAVE_BOX_STYLE, LEAVE_BOX_EMOTE));
}

void CVariantNotifyHandler::OnQrCodeText(std::span<const u8> data)
{
    if (CVariantMainView* pView = GetMainView())
        pView->OnQrCodeText(data);
}

void CVariantNotifyHandler::OnRandomTableStartData(std::span<const u8> data)
{
    OnGameStart(data);
}

void CVariantNotifyHandler::OnTableUpdate(std::span<const u8> data)
{
    if (GetApp().IsGamePlaying())
        return;
    CMahjongNotifyHandler::OnTableUpdate(data);
    if (CVariantMainView* pView = GetMainView())
        pView->OnTableChanged(data);
}
