/*
 * Applies the server's answers to an entry attempt: it updates the records held by the
 * application, then calls the view or shows a box. The class keeps no state beyond the application
 * reference. Data is written before the view is told, so a view method reads the new records. A
 * missing view skips only the call, and the record changes stay.
 */
#include "platform/frame/EntryReplies.h"

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "host/TextFormat.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/InputBarCommands.h"
#include "platform/frame/RecordFields.h"

#include <cstring>
#include <string>

namespace
{

// The match entry's reply: server record 0's first 65 words, then the match record.
constexpr std::size_t ENTER_ACCEPTED_SERVER_BYTES = 65 * 4;
constexpr std::size_t ENTER_ACCEPTED_SIZE = ENTER_ACCEPTED_SERVER_BYTES + sizeof(MatchRecord);

} // namespace

void CEntryReplies::FixUnknownChair()
{
    if (m_app.GetCommandLineFields().nChair == -1)
        m_app.GetCommandLineFields().nChair = 0;
}

// The caller picks the view method to call, so several success replies can share the chair and
// playing-state handling. Both are settled before the view runs.
void CEntryReplies::OnTableEntered(engine::Toggle gameRunning, void (CGameViewBase::*pTellView)())
{
    FixUnknownChair();
    if (gameRunning == engine::Toggle::On)
        m_app.SetGamePlaying();
    if (CGameViewBase* pView = m_app.GetGameView())
        (pView->*pTellView)();
}

bool CEntryReplies::OnEnterAccepted(std::span<const u8> data)
{
    // The size is checked before anything is changed, so a short reply leaves the chair and the
    // records as they were. Longer replies pass, and their extra bytes are ignored.
    if (data.size() < ENTER_ACCEPTED_SIZE)
        return RefuseShortRecord("match entry reply", data.size());
    FixUnknownChair();
    ServerPlayerRecord& server = *m_app.GetServerRecord(0);
    // Only the first 260 bytes are overwritten; whatever the server record holds beyond them keeps
    // its earlier value.
    std::memcpy(RecordBytes(server).data(), data.data(), ENTER_ACCEPTED_SERVER_BYTES);
    std::memcpy(RecordBytes(m_app.GetMatchRecord()).data(), data.data() + ENTER_ACCEPTED_SERVER_BYTES,
                sizeof(MatchRecord));
    // This needs the match record copied just above, and it comes after the server copy so that
    // the copy cannot overwrite it. The seat record is filled last, from the completed server
    // record.
    server.nShownAfterRating = m_app.GetMatchRecord().nNextRankPoints;
    m_app.FillPlayerFromServer(*m_app.GetSeatRecord(0), server, 0, m_app.GetCommandLineFields().nTableNo);
    if (CGameViewBase* pView = m_app.GetGameView())
        pView->OnEnterGame();
    return true;
}

void CEntryReplies::ShowEnterAnswer(void (CGameViewBase::*pShow)())
{
    if (CGameViewBase* pView = m_app.GetGameView())
        (pView->*pShow)();
}

void CEntryReplies::ShowEnterFailure(std::string_view text)
{
    m_app.CloseAfterPause(text, m_app.GetPauses().nEnterRefusalMs, engine::Toggle::On);
}

void CEntryReplies::PromptCarrySilverLow(std::span<const u8> data)
{
    PromptCarrySilver(data, SilverPrompt::Low);
}

void CEntryReplies::PromptCarrySilverHigh(std::span<const u8> data)
{
    PromptCarrySilver(data, SilverPrompt::High);
}

// Both prompts share this path and differ in the texts and in the direction of the subtraction.
// Without the room configuration tested here only a message is shown, and the reply's words are
// not read.
void CEntryReplies::PromptCarrySilver(std::span<const u8> data, SilverPrompt prompt)
{
    const bool bLow = prompt == SilverPrompt::Low;
    if (!m_app.IsRoomConfig1000000())
    {
        (void)m_app.ShowMessageBox(bLow ? "对不起，您的银子不够啦！"
                                        : "客官，您的银子也太多了，快去存起来吧！",
                                   10, 0x30, bLow ? "qvf没钱" : "qvf财神");
        return;
    }
    engine::EngineObject* pPanel = m_app.GetSidePanel();
    engine::EngineNode* pInputBar =
        pPanel != nullptr ? pPanel->FindObjectByName(FRAME_NAME_INPUT_BAR) : nullptr;
    // The input bar receives the accepted transfer, so without it no offer is made and the player
    // sees no box.
    if (pInputBar == nullptr)
        return;
    // A reply without the words offers the transfer for the amounts it does name (none: 0).
    u32 nCarried = 0;
    u32 nLimit = 0;
    (void)ReadWordAt(data, 2, nCarried);
    (void)ReadWordAt(data, 3, nLimit);
    // The words are read as signed and then widened, so the difference cannot overflow 32 bits.
    // For the low prompt, a limit of 1000 and 300 carried give a shortfall of 700; for the high
    // one, 1000 and 1500 give an excess of 500.
    const i64 nCarriedSilver = static_cast<i32>(nCarried);
    const i64 nLimitSilver = static_cast<i32>(nLimit);
    const std::string text =
        bLow ? host::FormatText(
                   "本房间最少需携带银子%lld两\r\n您只携带了%lld两\r\n仍少了%lld两,是否从保险箱划银？",
                   static_cast<long long>(nLimitSilver), static_cast<long long>(nCarriedSilver),
                   static_cast<long long>(nLimitSilver - nCarriedSilver))
             : host::FormatText(
                   "本房间最多可携带银子%lld两\r\n您携带了%lld两\r\n仍超了%lld两,是否将银子存入保险箱？",
                   static_cast<long long>(nLimitSilver), static_cast<long long>(nCarriedSilver),
                   static_cast<long long>(nCarriedSilver - nLimitSilver));
    // The event carries the raw limit word, not the difference shown in the text, and it is the
    // same command for both prompts.
    const engine::EngineEvent accept = engine::MakeEngineEvent(
        pInputBar->GetId(), CInputBarCommands::CMD_INPUTBAR_SILVER_PROMPT, static_cast<uintptr_t>(nLimit));
    (void)m_app.ShowConfirmBox(text, &accept, nullptr, 10, 0x35, "qvf财神");
}
