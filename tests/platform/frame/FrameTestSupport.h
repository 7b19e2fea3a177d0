/*
 * Declares the test doubles that stand at both ends of the frame's event traffic, and helpers that
 * build the data fed into it. A test gives a RecordingView its two child objects, lets the code
 * under test run, and then reads the public lists. Those lists are only ever appended to by the
 * doubles, so a test that wants to look at a later stage alone has to clear them itself. The
 * helpers produce player records and raw bytes in the layout the recorded data can be compared
 * with.
 */
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "host/media/PixelSection.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/PlayerRecords.h"
#include "tests/support/app/ShownBox.h"
#include "tests/support/app/TestFrameApp.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An engine object that keeps every event its handler receives; a text in p1 is copied, since
// the sender's text only lives during the call (an advert address, which the receiver owns, is
// freed), and so is a notification's record (p1 its data, p2 its length).
class RecordingObject : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override;

    // The event codes alone, in arrival order, for tests that compare a whole sequence at once.
    [[nodiscard]] std::vector<u32> Codes() const;

    // These three lists grow together, one entry for each event, so texts[i] and records[i] belong
    // to events[i]. An event without a text or record leaves an empty entry at its index.
    std::vector<engine::EngineEvent> events;
    std::vector<std::string> texts;
    std::vector<std::vector<u8>> records;
};

// The root view as a test double: it keeps the name of every operation called on it, the boxes
// it was asked for and the records handed to it.
class RecordingView : public CGameViewBase
{
public:
    // Passes both objects to the base class. A RecordingObject fits either place, which lets a
    // test watch what is sent to each child separately.
    void SetChildren(engine::EngineObject* pMainGame, engine::EngineObject* pSidePanel)
    {
        SetMainGameObject(pMainGame);
        SetSidePanelObject(pSidePanel);
    }
    // Counts entries equal to the name, so it suits the operations noted without a user id.
    [[nodiscard]] int CountCalls(std::string_view name) const;

    void OnLoginReply210200() override { calls.emplace_back("OnLoginReply210200"); }
    void OnLoginReply210210() override { calls.emplace_back("OnLoginReply210210"); }
    void OnLoginReply210220() override { calls.emplace_back("OnLoginReply210220"); }
    void OnEnterGame() override { calls.emplace_back("OnEnterGame"); }
    void ShowSignUpFee() override { calls.emplace_back("ShowSignUpFee"); }
    void ShowWashedOut() override { calls.emplace_back("ShowWashedOut"); }
    void ShowMatchEnded() override { calls.emplace_back("ShowMatchEnded"); }
    void ShowMatchLate() override { calls.emplace_back("ShowMatchLate"); }
    void ShowSystemCancelled() override { calls.emplace_back("ShowSystemCancelled"); }
    void ShowSelfCancelled() override { calls.emplace_back("ShowSelfCancelled"); }
    void ShowWaitSignUpCheck() override { calls.emplace_back("ShowWaitSignUpCheck"); }
    void ShowSystemRejected() override { calls.emplace_back("ShowSystemRejected"); }
    void ShowMatchStarted() override { calls.emplace_back("ShowMatchStarted"); }
    // The three box operations return 1 and add to boxes, not to calls. A check for them by name
    // would find nothing.
    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override;
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override;
    int ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                    u32 nStyle, std::string_view emote, std::string_view caption1,
                    std::string_view caption2) override;
    void OpenBoardUser() override { calls.emplace_back("OpenBoardUser"); }
    void OnSafeBoxNotice(std::span<const u8> record) override;
    void BroadcastSeatNicknames(std::span<const u8> names) override;
    void StopIdleLeaveTimer() override { calls.emplace_back("StopIdleLeaveTimer"); }
    void Start() override { calls.emplace_back("Start"); }
    void OnSignUpOk() override { calls.emplace_back("OnSignUpOk"); }
    void OnWithdrawn() override { calls.emplace_back("OnWithdrawn"); }
    void ShowSystemBoard(std::string_view text, u32 nColor, int nSize) override;
    void ShowEliminationRound() override { calls.emplace_back("ShowEliminationRound"); }
    // Keep notes the name and copies the bytes, so the span need not outlive the call.
    void PlayMatchBegin(std::span<const u8> record) override { Keep("PlayMatchBegin", record); }
    void ShowTablesPlaying(std::span<const u8> record) override { Keep("ShowTablesPlaying", record); }
    void OnMatchPlayerInfo(std::span<const u8> record) override { Keep("OnMatchPlayerInfo", record); }
    void QueueMatchEnd(std::span<const u8> record) override { Keep("QueueMatchEnd", record); }
    void QueueMatchResult(std::span<const u8> record) override { Keep("QueueMatchResult", record); }
    void ShowExitRequest(std::span<const u8> record) override { Keep("ShowExitRequest", record); }
    void OnRandomTable() override { calls.emplace_back("OnRandomTable"); }
    void OnTableChanged() override { calls.emplace_back("OnTableChanged"); }
    // The base hands over a record that may be changed, but this double only reads the user id
    // from it.
    void OnPlayerEnter(PlayerRecord& record) override { KeepPlayer("OnPlayerEnter", record); }
    void OnPlayerLeave(PlayerRecord& record) override { KeepPlayer("OnPlayerLeave", record); }
    void OnLookerEnter(PlayerRecord& record) override { KeepPlayer("OnLookerEnter", record); }
    void OnLookerLeave(PlayerRecord& record) override { KeepPlayer("OnLookerLeave", record); }
    void NavigateAdvert() override { calls.emplace_back("NavigateAdvert"); }
    void ShowPlayerDetail(const PlayerRecord& record) override { KeepPlayer("ShowPlayerDetail", record); }
    // A query, answered from nBoardUser and not noted in calls. With the default of 0 it is true
    // for user id 0 only.
    [[nodiscard]] bool IsPlayerBoardShowing(u32 nUserId) const override { return nUserId == nBoardUser; }
    // Notes the user but not the position.
    void PlacePlayerBoard(u32 nUserId, i32 /*x*/, i32 /*y*/) override
    {
        calls.push_back("PlacePlayerBoard " + std::to_string(nUserId));
    }
    void ShowQuitConfirmBoard() override { calls.emplace_back("ShowQuitConfirmBoard"); }
    void ShowForcedExitBox() override { calls.emplace_back("ShowForcedExitBox"); }
    // Answers from the public flag, so a test can switch it to false to take the other path.
    [[nodiscard]] bool IsFitted() const override { return bFitted; }
    // A fixed minimum of 800 by 600, so that size checks have known numbers to work against.
    [[nodiscard]] i32 GetMinFrameWidth() const override { return 800; }
    [[nodiscard]] i32 GetMinFrameHeight() const override { return 600; }

    // Calls that name a user: "OnPlayerEnter 7".
    [[nodiscard]] std::vector<std::string> CallsNamed(std::string_view prefix) const;

    u32 nBoardUser = 0; // the user the small player board shows
    bool bFitted = true;
    // Names in the order of the calls, some followed by a space and a user id.
    std::vector<std::string> calls;
    std::vector<ShownBox> boxes;
    // Holds entries only for operations that take raw record bytes, so its indexes do not match
    // those of calls. The first entry belongs to the first such call, however many other calls
    // came before it.
    std::vector<std::vector<u8>> records;

private:
    // Shared by the overrides that take raw bytes: one entry in calls and one in records.
    void Keep(const char* pszName, std::span<const u8> record);
    // Keeps the name and user id only; other fields of the player record are not available to the
    // test afterwards.
    void KeepPlayer(const char* pszName, const PlayerRecord& record);
};

// A player record with the fields the tests look at.
[[nodiscard]] PlayerRecord MakePlayer(u32 nUserId, std::string_view nickname, std::string_view mark = {},
                                      u32 nChair = 0);
// Sets the user id, nickname and chair. The chair has no default here, unlike in MakePlayer.
[[nodiscard]] TablePlayerRecord MakeSeat(u32 nUserId, std::string_view nickname, u32 nChair);
[[nodiscard]] ServerPlayerRecord MakeServerPlayer(u32 nUserId, std::string_view nickname);

// The colour of a section's pixel as 0x00BBGGRR.
[[nodiscard]] u32 SectionColor(const host::PixelSection& section, i32 x, i32 y);

// Little-endian words.
[[nodiscard]] std::vector<u8> Words(std::initializer_list<u32> words);
// Adds four bytes for each word; Words({5, 6, 7}) gives 12 bytes that start with 05 00 00 00.
void AppendWords(std::vector<u8>& bytes, std::initializer_list<u32> words);
// Adds the bytes as they are, without a length or padding.
void AppendRecordBytes(std::vector<u8>& bytes, std::span<const u8> record);
