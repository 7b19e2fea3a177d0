/*
 * Checks the match parts of a CGameFrameView: the waiting boards, the countdown, the round text,
 * the begin show and the result dialog. StartMatch comes before the checks of each test: it fills
 * the application's records, builds the fixture's stage and lays a RecordingStage over it as the
 * application's view. The test then calls the stage's methods directly and lets time pass with
 * Pass or RunFor. Outcomes are read from three places: the records, where the countdown and the
 * ranking are kept, the objects looked up by frame name, and the messages and chat lines that the
 * recording children note down.
 */
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ImageFontText.h"
#include "frame_ui/panel/SidePanel.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "platform/frame/FrameCommands.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/WireWords.h"
#include "tests/support/stage/RecordingStage.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Differs from the ids 5 and 6 given to other players in the ranking test, so a match by user id
// can only hit my own entry.
constexpr i32 MY_USER_ID = 9;
// The seat whose record the result dialog test fills; it has to be the same chair that StartMatch
// writes into the command-line fields.
constexpr i32 MY_CHAIR = 2;
// The single colour of the test portrait, so one pixel is enough to tell whether a point of the
// dialog lies on the portrait or beside it.
constexpr u32 PORTRAIT_RGB = 0x3070B0;

class StageMatchTest : public StageFixture
{
protected:
    // The fixture's stage with the game's skins and the test's pictures, and over it a stage
    // with recording children, the application's view from then on; the match waits nSeconds.
    // Only the recording stage is made in match mode: its match parts are the ones found by name.
    RecordingStage& StartMatch(u32 nSeconds)
    {
        // The records are filled before a stage exists, so whatever a stage reads while it is
        // built or laid out already sees these values. Other fields, such as nEntrants, are left
        // alone and may be set by the test beforehand.
        app.GetMatchRecord().nSecondsToStart = nSeconds;
        app.GetCommandLineFields().nUserId = MY_USER_ID;
        app.GetCommandLineFields().nChair = MY_CHAIR;
        // The 3 in the picture's name goes with the nCharacterId of 3 that the result dialog test
        // gives its player.
        const std::vector<u8> portrait =
            stage_pictures::Package({{"Character3Type2", 64, 64, {PORTRAIT_RGB}}});
        StartStage(1060, 640, {{portrait}, true, true});
        app.bMatchMode = true;
        auto pStage = std::make_unique<RecordingStage>(true, true);
        // Taken before the move, because AddObject receives the ownership; the fixture's stage
        // holds the recording stage from then on and the tests work through this plain pointer.
        RecordingStage* pRaw = pStage.get();
        EXPECT_NE(GetStage().AddObject(std::move(pStage)), nullptr);
        app.pView = pRaw;
        pRaw->Layout();
        return *pRaw;
    }

    // Runs passes until the clock has moved on by nMs. It stops after the first pass that reaches
    // the end and so may overrun a little, which is why the tests check a timer from both sides:
    // for 15 seconds, 14800 ms and then 400 more.
    void RunFor(u32 nMs)
    {
        const u32 nEnd = Now() + nMs;
        while (Now() < nEnd)
            Pass();
    }

    // The stored count is unsigned. Read as signed, a tick too many would show as -1 in a failed
    // check and not as 4294967295.
    [[nodiscard]] i32 SecondsLeft() { return static_cast<i32>(app.GetMatchRecord().nSecondsToStart); }

    // A result record as the sequencer hands it on: padded to its 224 bytes.
    static std::vector<u8> Result(u32 nUserId, i32 nState, i32 nRank, i32 nAwardId)
    {
        // Offsets are in bytes: user id at 12, state at 16, rank at 20, award id at 36. The
        // remaining bytes stay zero. State comes before rank, and the ranking test checks that the
        // stage keeps them apart.
        std::vector<u8> bytes(224, 0);
        SetWordAt(bytes, 12, nUserId);
        SetWordAt(bytes, 16, static_cast<u32>(nState));
        SetWordAt(bytes, 20, static_cast<u32>(nRank));
        SetWordAt(bytes, 36, static_cast<u32>(nAwardId));
        return bytes;
    }

    // The shown buttons riding just in front of the result dialog.
    std::vector<engine::Button*> DialogButtons(const CGameFrameView& stage)
    {
        // Searches by depth and not by name, so a button made twice would be counted twice. With
        // the dialog at 60000 it keeps shown buttons strictly between 60000 and 60002, among the
        // 5000 ids from the fixture stage's own. Call it only once the dialog exists, since its
        // depth is read first.
        std::vector<engine::Button*> found;
        const double z = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG)->GetZ();
        for (u32 nId = GetStage().GetId(); nId < GetStage().GetId() + 5000; ++nId)
            if (auto* p = GetObjects().FindChild<engine::Button>(nId);
                p != nullptr && p->IsShown() && p->GetZ() > z && p->GetZ() < z + 2.0)
                found.push_back(p);
        return found;
    }
};

TEST_F(StageMatchTest, TheCountdownTakesASecondAtATimeAndARepeatedEntryRunsOne)
{
    RecordingStage& stage = StartMatch(100);
    stage.OnEnterGame();
    EXPECT_EQ(SecondsLeft(), 99) << "one tick at once";
    EXPECT_TRUE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT)->IsShown());
    // A changed key after the second entry shows that a new timer was set; the run that follows
    // shows that the first one has stopped ticking.
    const u64 nFirst = stage.GetCountdownKey();
    stage.OnEnterGame();
    EXPECT_EQ(SecondsLeft(), 98);
    EXPECT_NE(stage.GetCountdownKey(), nFirst);
    // 98 less five ticks is 93. The bounds of 92 and 94 allow one tick either way, depending on
    // where the run begins and ends between two ticks.
    RunFor(5000);
    // Two countdowns would have taken ten seconds off.
    EXPECT_GE(SecondsLeft(), 92);
    EXPECT_LE(SecondsLeft(), 94);
    const i32 nBefore = SecondsLeft();
    RunFor(1000);
    EXPECT_EQ(SecondsLeft(), nBefore - 1);
}

TEST_F(StageMatchTest, GiveUpGoesInTheLastMinuteAndTheCountdownEndsAtZero)
{
    // 62 is the smallest start that still shows the button: the tick on entry stores 61, one above
    // the limit, and the next one stores 60 and hides it.
    RecordingStage& stage = StartMatch(62);
    stage.OnEnterGame();
    ASSERT_EQ(SecondsLeft(), 61);
    engine::Button* pGiveUp = stage.FindChildNamed<engine::Button>(FRAME_NAME_GIVE_UP_BUTTON);
    EXPECT_TRUE(pGiveUp->IsShown());
    // Bottom-left corner of the play area.
    const engine::Rect play = stage.GetPlayAreaRect();
    // The position of an object is its centre, so a button flush with the corner sits half its
    // width to the right of the left edge and half its height above the bottom edge.
    EXPECT_EQ(pGiveUp->GetX(), play.left + pGiveUp->GetWidth() / 2);
    EXPECT_EQ(pGiveUp->GetY(), play.bottom - pGiveUp->GetHeight() / 2);
    while (SecondsLeft() > 60)
        Pass();
    EXPECT_FALSE(pGiveUp->IsShown()) << "hidden with the tick that stores 60";
    // With 60 seconds left, 63 seconds of running gives the countdown room for three ticks too
    // many. The count is unsigned, so one step below zero would wrap to a huge number.
    RunFor(63000);
    EXPECT_EQ(SecondsLeft(), 0) << "never below zero";
    EXPECT_TRUE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT)->IsShown())
        << "the last tick's text stays";
    EXPECT_FALSE(pGiveUp->IsShown());
}

TEST_F(StageMatchTest, AtZeroTheCountdownReadsZeroHoursAndStartsNothing)
{
    // With nothing left to count, the entry still writes and shows the text but sets no timer; a
    // countdown key of 0 stands for no timer.
    RecordingStage& stage = StartMatch(0);
    stage.OnEnterGame();
    engine::ImageFontText* pText = stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT);
    EXPECT_TRUE(pText->IsShown());
    // The text is compared through its width: the object is as wide as the string it holds. The
    // expected string reads "match countdown: 0 hours 0 minutes 0 seconds".
    EXPECT_EQ(pText->GetWidth(), pText->MeasureText("比赛倒计时:0时0分0秒"));
    EXPECT_EQ(stage.GetCountdownKey(), 0u);
    RunFor(2000);
    EXPECT_EQ(SecondsLeft(), 0);
}

TEST_F(StageMatchTest, EnteringTellsThePlayAreaThenThePanelAndClearsTheChat)
{
    app.GetMatchRecord().nEntrants = 17;
    RecordingStage& stage = StartMatch(100);
    // Drops what building and laying out the stage may have logged, so that the first line of the
    // log is the first message of the entry.
    stage.log.clear();
    stage.OnEnterGame();
    using R = RecordingChild::Received;
    // The order is part of the check: the play area hears of the entry and the number of entrants
    // before the panel does, and the chat is cleared last. Messages after these five are not
    // looked at.
    const std::vector<R> expected = {{"play", CSidePanel::CMD_PANEL_MATCH_ENTERED, 0},
                                     {"play", CSidePanel::CMD_PANEL_MATCH_ENTRANTS, 17},
                                     {"panel", CSidePanel::CMD_PANEL_MATCH_ENTERED, 0},
                                     {"panel", CSidePanel::CMD_PANEL_MATCH_ENTRANTS, 17},
                                     {"panel", CSidePanel::CMD_PANEL_CLEAR_CHAT, 0}};
    // Has to be an ASSERT, because the next line forms an iterator five places into the log.
    ASSERT_GE(stage.log.size(), expected.size());
    EXPECT_EQ(std::vector<R>(stage.log.begin(), stage.log.begin() + 5), expected);
}

TEST_F(StageMatchTest, AFinalBoardLoopsItsPictureAndClosesTheGameFifteenSecondsLater)
{
    RecordingStage& stage = StartMatch(100);
    stage.OnEnterGame();
    // Starts the wait for the exit. The two runs below add up to 14800 and 15200 ms, one on each
    // side of 15 seconds, and the count of exactly one shows that the exit command is not
    // repeated.
    stage.ShowMatchLate();
    engine::ImagePrimitive* pPicture =
        stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE);
    EXPECT_TRUE(pPicture->IsShown());
    RunFor(14800);
    EXPECT_FALSE(stage.Received(CGameFrameView::CMD_VIEW_EXIT_GAME));
    // Entry left 99, and nearly 15 seconds later about 85 remain, so a value below 90 proves that
    // the board did not stop the countdown.
    EXPECT_LT(SecondsLeft(), 90) << "the countdown went on";
    RunFor(400);
    EXPECT_EQ(std::ranges::count(stage.codes, CGameFrameView::CMD_VIEW_EXIT_GAME), 1);

    // Cancelled by the system: the countdown stops and hides.
    stage.OnEnterGame();
    stage.ShowSystemCancelled();
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT)->IsShown());
    // Read after the cancellation; a timer still alive would take about three off during the run
    // that follows.
    const i32 nStopped = SecondsLeft();
    RunFor(3000);
    EXPECT_EQ(SecondsLeft(), nStopped);
}

TEST_F(StageMatchTest, TheSignUpBoardPutsTheFeeRightOfTheButton)
{
    app.GetMatchExtension().nFeeKind = 2;
    app.GetMatchExtension().nFeeAmount = 20;
    // Both boards go through the same checks. The member pointer picks the method that shows the
    // board, and the one difference in layout is the gap between button and fee, 10 or 5.
    struct Case
    {
        const char* label;
        void (CGameFrameView::*show)();
        double fGap;
    };
    const Case cases[] = {{"not signed up", &CGameFrameView::ShowSignUpFee, 10.0},
                          {"withdrawn", &CGameFrameView::ShowSelfCancelled, 5.0}};
    RecordingStage& stage = StartMatch(100);
    for (const Case& c : cases)
    {
        (stage.*c.show)();
        engine::Button* pButton = stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON);
        engine::ImagePrimitive* pPicture =
            stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE);
        engine::ImageFontText* pFee = stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_FEE_TEXT);
        EXPECT_TRUE(pButton->IsShown()) << c.label;
        EXPECT_EQ(pButton->GetX(), pPicture->GetX()) << c.label;
        // The centre of the button is one button height below the picture, which leaves half a
        // height free between the picture and the button's top edge.
        EXPECT_EQ(pButton->GetY(), pPicture->GetBottom() + pButton->GetHeight()) << c.label;
        EXPECT_TRUE(pFee->IsShown()) << c.label;
        EXPECT_EQ(pFee->GetWidth(), pFee->MeasureText("报名费20通宝\r\n")) << c.label;
        // Right edge of the button plus half the text's width plus the gap is the text's centre,
        // so the text begins exactly fGap to the right of the button.
        EXPECT_EQ(pFee->GetX(), pButton->GetRight() + pFee->GetWidth() / 2 + c.fGap) << c.label;
        EXPECT_EQ(pFee->GetY(), pButton->GetY()) << c.label;
    }
    // Without a fee the text is left as it is.
    stage.HideMatchWaitParts();
    // The parts were hidden first because an amount of 0 does not touch the fee text: it would
    // still be showing from the last case, and the check below could not tell.
    app.GetMatchExtension().nFeeAmount = 0;
    stage.ShowSignUpFee();
    EXPECT_TRUE(stage.FindChildNamed<engine::Button>(FRAME_NAME_SIGN_UP_BUTTON)->IsShown());
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_FEE_TEXT)->IsShown());
}

TEST_F(StageMatchTest, TablesPlayingShowsTheCountAndTheServersTextEscapedInTheChat)
{
    RecordingStage& stage = StartMatch(100);
    // Builds the record by byte offset: flag at 16, tables at 20, promoted at 24, and the text
    // from 28 to the end without a terminator, so the record's size gives the text's length. Flag
    // 0 sends the text as a notice, flag 1 as a picture name.
    const auto tables = [](u32 nFlag, i32 nTables, i32 nPromoted, const std::string& text)
    {
        std::vector<u8> bytes(28 + text.size(), 0);
        SetWordAt(bytes, 16, nFlag);
        SetWordAt(bytes, 20, static_cast<u32>(nTables));
        SetWordAt(bytes, 24, static_cast<u32>(nPromoted));
        std::memcpy(bytes.data() + 28, text.data(), text.size());
        return bytes;
    };
    stage.ShowTablesPlaying(tables(0, 3, 8, "请稍候"));
    stage.ShowTablesPlaying(tables(0, 0, 0, "<m=x>"));
    // The server's < and > each get a # in front, so they appear as characters in the chat and are
    // not read as tags like the ones the stage itself puts before the text.
    EXPECT_EQ(stage.pPanelChild->chat,
              (std::vector<std::string>{" <z=kv系统通知><c=255> 请稍候", " <z=kv系统通知><c=255> #<m=x#>"}));
    engine::ImageFontText* pTables = stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_TABLES_TEXT);
    EXPECT_TRUE(pTables->IsShown());
    EXPECT_EQ(pTables->GetWidth(), pTables->MeasureText(" 还有3桌游戏中，前8名晋级")) << "0 tables left it";

    // A picture the skins hold becomes the waiting picture, centred on the play area.
    stage.ShowTablesPlaying(tables(1, 0, 0, "bit_MatchEnd"));
    engine::ImagePrimitive* pPicture =
        stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE);
    EXPECT_TRUE(pPicture->IsShown());
    const engine::Rect play = GetMainGameRect();
    EXPECT_EQ(pPicture->GetX(), play.left + (play.right - play.left) / 2);
    // A name the skins lack: the waiting picture shows nothing, not the picture before it.
    ExpectMissingResource("bit_NoSuchPicture");
    stage.ShowTablesPlaying(tables(1, 0, 0, "bit_NoSuchPicture"));
    // A size of 0 by 0 proves that the bit_MatchEnd picture shown a moment ago was dropped and not
    // left standing under the new name.
    EXPECT_EQ(pPicture->GetWidth(), 0.0);
    EXPECT_EQ(pPicture->GetHeight(), 0.0);
    EXPECT_EQ(stage.pPanelChild->chat.size(), 2u) << "a picture name is not a notice";

    // After the match nothing changes, not even the chat.
    app.GetMatchRecord().nState = 600;
    stage.ShowTablesPlaying(tables(0, 5, 0, "late"));
    EXPECT_EQ(stage.pPanelChild->chat.size(), 2u);
}

TEST_F(StageMatchTest, TheRoundTextHidesAfterTwoSecondsAndTheRoundWaitComesAfterFifteen)
{
    RecordingStage& stage = StartMatch(0);
    app.GetEnterRecord().nEliminationRound = 2;
    stage.ShowEliminationRound();
    EXPECT_TRUE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_ROUND_TEXT)->IsShown());
    EXPECT_EQ(stage.CodesOf("play").back(), CMainGameView::CMD_MATCH_ROUND_STARTED);
    RunFor(2200);
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_ROUND_TEXT)->IsShown());
    // 2200 and 12600 make 14800 ms, just short of the 15 seconds; the next 400 carry the clock to
    // 15200 and past it.
    RunFor(12600);
    EXPECT_FALSE(stage.Received(CGameFrameView::CMD_VIEW_MATCH_ROUND_WAIT));
    RunFor(400);
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_VIEW_MATCH_ROUND_WAIT));
    EXPECT_EQ(connection.nRoundReadies, 0) << "no game at my table";

    // A round of 0 shows no text, but the wait still comes; with a game it says ready.
    app.GetEnterRecord().nEliminationRound = 0;
    // The difference from the first half: with a game in progress at my table the end of the wait
    // also sends the ready request, which the fixture's connection counts.
    app.SetGamePlaying();
    stage.ShowEliminationRound();
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_ROUND_TEXT)->IsShown());
    RunFor(15400);
    EXPECT_EQ(connection.nRoundReadies, 1);
}

TEST_F(StageMatchTest, TheBeginShowEndsInTheBeginAckAndTheArrangeTablePicture)
{
    RecordingStage& stage = StartMatch(100);
    stage.OnEnterGame();
    app.GetMatchRecord().nState = 500;
    stage.PlayMatchBegin({});
    EXPECT_EQ(stage.CodesOf("panel").back(), CSidePanel::CMD_PANEL_MATCH_BEGIN);
    EXPECT_FALSE(stage.FindChildNamed<engine::ImageFontText>(FRAME_NAME_COUNTDOWN_TEXT)->IsShown());
    EXPECT_FALSE(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE)->IsShown());
    // The loop gives up after 1000 passes, so a begin show that never ends fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 1000 && !stage.Received(CGameFrameView::CMD_VIEW_MATCH_BEGIN_DONE); ++i)
        Pass();
    EXPECT_TRUE(stage.Received(CGameFrameView::CMD_VIEW_MATCH_BEGIN_DONE));
    // PlayMatchBegin hid the waiting picture; it has to be back within 200 ms of the message that
    // ends the show.
    RunFor(200);
    EXPECT_TRUE(stage.FindChildNamed<engine::ImagePrimitive>(FRAME_NAME_WAITING_PICTURE)->IsShown());
}

TEST_F(StageMatchTest, TheResultDialogIsMadeOnceAndASecondResultOnlyTellsThePlayArea)
{
    RecordingStage& stage = StartMatch(0);
    // The dialog shows my portrait from the record at my chair, so the user id there must equal
    // the one in the result, and character 3 leads to the test's picture.
    PlayerRecord& me = *app.GetSeatRecord(MY_CHAIR);
    me.nUserId = MY_USER_ID;
    me.nCharacterId = 3;
    stage.log.clear();
    stage.ShowMatchResult(Result(MY_USER_ID, 1, 1, 7));
    EXPECT_EQ(stage.CodesOf("play"), (std::vector<u32>{CMainGameView::CMD_MATCH_RESULT_OPENING,
                                                       CMainGameView::CMD_MATCH_RESULT_SHOWN}));
    engine::TextPrimitive* pDialog = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->IsShown());
    EXPECT_EQ(pDialog->GetZ(), 60000.0);
    const engine::Rect play = stage.GetPlayAreaRect();
    EXPECT_EQ(pDialog->GetX(), play.left + (play.right - play.left) / 2);
    // The dialog's centre lies three fifths of the way down: in a play area 500 high that is 300
    // below its top.
    EXPECT_EQ(pDialog->GetY(), play.top + 3 * (play.bottom - play.top) / 5);
    // The 64 x 64 portrait's centre square at (15, 15).
    EXPECT_TRUE(engine::test::IsNear(pDialog->GetPixelColor(15, 15), CanvasColor(PORTRAIT_RGB)));
    // Both (15, 15) and (62, 62) have the portrait's colour while (14, 14) and (63, 63) do not, so
    // the portrait covers 48 by 48 pixels, from 15 through 62.
    EXPECT_TRUE(engine::test::IsNear(pDialog->GetPixelColor(62, 62), CanvasColor(PORTRAIT_RGB)));
    EXPECT_NE(pDialog->GetPixelColor(63, 63), CanvasColor(PORTRAIT_RGB));
    EXPECT_NE(pDialog->GetPixelColor(14, 14), CanvasColor(PORTRAIT_RGB));
    engine::TextPrimitive* pMask = stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_MASK);
    EXPECT_TRUE(pMask->IsShown());
    EXPECT_TRUE(pMask->IsInteractive());
    EXPECT_EQ(pMask->GetAlpha(), 0.7);
    EXPECT_EQ(pMask->GetZ(), 50000.0);
    EXPECT_EQ(DialogButtons(stage).size(), 2u);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_PAGE_BUTTON)->GetClickEvent().nCode,
              CGameFrameView::CMD_VIEW_MATCH_AWARD);

    stage.log.clear();
    // The dialog is still open here, so the play area is told of an opening, but no message that
    // it is shown follows.
    stage.ShowMatchResult(Result(MY_USER_ID, 1, 1, 8));
    EXPECT_EQ(stage.CodesOf("play"), (std::vector<u32>{CMainGameView::CMD_MATCH_RESULT_OPENING}));

    // Closed and opened again: the same two buttons, the page one now for the exchange.
    stage.HideMatchBoard();
    EXPECT_FALSE(pDialog->IsShown());
    EXPECT_FALSE(pMask->IsShown());
    engine::Button* pClose = stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_CLOSE_BUTTON);
    engine::Button* pPage = stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_PAGE_BUTTON);
    // An award id of 0 turns the page button to the exchange, where the earlier 7 led to the award
    // page. The pointers compared below show that the objects were reused and not made anew.
    stage.ShowMatchResult(Result(MY_USER_ID, 1, 1, 0));
    EXPECT_EQ(stage.FindChildNamed<engine::TextPrimitive>(FRAME_NAME_RESULT_DIALOG), pDialog);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_CLOSE_BUTTON), pClose);
    EXPECT_EQ(stage.FindChildNamed<engine::Button>(FRAME_NAME_RESULT_PAGE_BUTTON), pPage);
    EXPECT_EQ(DialogButtons(stage).size(), 2u);
    EXPECT_EQ(pPage->GetClickEvent().nCode, CGameFrameView::CMD_VIEW_MATCH_EXCHANGE);
}

TEST_F(StageMatchTest, TheResultGoesIntoMyOwnRankingEntryOnly)
{
    RecordingStage& stage = StartMatch(0);
    MatchRanking& ranking = app.GetMatchRanking();
    // Clears the whole ranking and writes one entry per id with ranks from 4 up, so {5, 6} become
    // ranks 4 and 5. Neither these ranks nor the cleared state can be mistaken for the result's 9
    // and -2.
    const auto fill = [&](std::initializer_list<u32> ids)
    {
        ranking = {};
        u32 i = 0;
        for (u32 nId : ids)
        {
            ranking.entries[i].nUserId = nId;
            ranking.entries[i].nRank = 4 + i;
            ++i;
        }
        ranking.head.nCount = i;
    };
    fill({5, 6});
    stage.ShowMatchResult(Result(MY_USER_ID, -2, 9, 0));
    for (u32 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(ranking.entries[i].nState, 0) << i;
        EXPECT_EQ(ranking.entries[i].nRank, 4 + i) << i;
    }
    // Closes the first dialog, so that the next result opens it again and does not meet an open
    // one.
    stage.HideMatchBoard();
    fill({5, MY_USER_ID});
    stage.ShowMatchResult(Result(MY_USER_ID, -2, 9, 0));
    // Looked up by user id over the whole array, so the check does not depend on where my entry
    // stands.
    const auto mine =
        std::ranges::find(ranking.entries, static_cast<u32>(MY_USER_ID), &MatchRankingEntry::nUserId);
    ASSERT_NE(mine, std::end(ranking.entries));
    EXPECT_EQ(mine->nState, -2) << "state and rank not swapped";
    EXPECT_EQ(mine->nRank, 9u);
    const auto other = std::ranges::find(ranking.entries, 5u, &MatchRankingEntry::nUserId);
    EXPECT_EQ(other->nState, 0);
}

} // namespace
