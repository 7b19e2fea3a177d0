// The variant's play flow on its own view: the order of play past the winners, the own discard and
// its refusals, every chair's throw and draw, the wins with their voices, chat lines and laid-open
// hands, the turn after a win, the countdown's end and the own tiles' mouse.
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/CursorObject.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "mahjong/MahjongTile.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/support/DayLogLines.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/mahjong/TilePlacingView.h"
#include "tests/support/stage/StageFixture.h"
#include "variant/VariantApp.h"
#include "variant/VariantGameData.h"
#include "variant/VariantMainView.h"
#include "variant/VariantNotices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// Named apart: the suite's unity batches share their anonymous namespace.
namespace play_flow_test
{

using Lines = std::vector<std::string>;

// The view with its requests answered as the test says and what it plays written down.
class PlayView : public TilePlacingView<CVariantMainView>
{
public:
    // Notes the request before answering, so a refused throw is still listed. An nThrowAnswer
    // other than ERR_OK plays the server's refusal.
    u32 SendThrow(i32 nTileId) override
    {
        thrown.push_back(nTileId);
        return nThrowAnswer;
    }
    // The countdown's throw carries the pending choice as its kind.
    u32 SendThrowRecord(i32 nTileId) override { return SendThrow(nTileId); }
    // Counts the draw and reports success without asking a server, so a test sees that a draw was
    // wanted but no tile arrives.
    i32 OnDraw() override
    {
        ++nDraws;
        return 1;
    }
    void PlaySound(std::string_view name) override { sounds.emplace_back(name); }
    void PlayTileVoice(i32 nSeat, i32 nTileId) override
    {
        voices.push_back("tile " + std::to_string(nSeat) + " " + std::to_string(nTileId));
    }
    void PlayActionVoice(i32 nSeat, std::string_view action) override
    {
        voices.push_back(std::to_string(nSeat) + " " + std::string(action));
    }
    void ToggleAutoPlay() override { ++nAutoPlayToggles; }
    void OnPassButton() override { ++nPasses; }
    void ShowWinEffect(i32 nSeat) override { effects.push_back(nSeat); }

    // Clock directions are twice the seat number. My seat is 3, so SetClock(6) makes it my turn.
    void SetClock(i32 nDirection) { m_turnState.nClockDirection = nDirection; }
    void SetPending(i32 nKind) { m_turnState.nPendingClaim = nKind; }
    void SetShowSelected(i32 nPlace) { m_bShowSelected[static_cast<std::size_t>(nPlace)] = 1; }

    u32 nThrowAnswer = ERR_OK;
    std::vector<i32> thrown;
    int nDraws = 0;
    int nAutoPlayToggles = 0;
    int nPasses = 0;
    Lines sounds;
    Lines voices;
    std::vector<i32> effects;
};

// The side panel as the chat lines reach it.
class ChatPanel : public engine::EngineObject
{
public:
    // Copies the text out of the event, because p1 is only a raw pointer to the caller's
    // characters. A chat event with a null p1 and other codes go to the base class.
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.p1 != 0)
        {
            lines.emplace_back(reinterpret_cast<const char*>(event.p1));
            return 1;
        }
        return engine::EngineObject::OnEvent(event);
    }

    Lines lines;
};

class PlayFlowApp : public TestAppOf<CVariantApp>
{
};

// Me at chair 1, so chair c sits at seat (c + 2) mod 4: chair 2 left (0), chair 3 top (1), chair 0
// right (2). Play runs toward the lower chair: 1, 0, 3, 2.
constexpr i32 ME = 1;
// The two waits differ on purpose: a countdown of 20 or 10 shows which of them a step has started.
constexpr i32 THROW_WAIT = 20;
constexpr i32 CLAIM_WAIT = 10;
constexpr std::size_t WORD_THROW_WAIT = 18;
constexpr std::size_t WORD_27 = 27;
constexpr std::size_t WORD_CLAIM_WAIT = 39;
// Claim flags are bits of one word per chair, so several claims are joined with |, as in peng plus
// pass giving 0x21.
constexpr u32 FLAG_PENG = 0x1;
constexpr u32 FLAG_GANG = 0x2;
constexpr u32 FLAG_HU = 0x8;
constexpr u32 FLAG_PASS = 0x20;

[[nodiscard]] constexpr i32 SeatOf(i32 nChair)
{
    // Chair 1 gives (1 + 2) % 4 = 3, which is why my own tiles are reached through seat 3. The
    // formula holds only while ME is 1.
    return (nChair + 2) % 4;
}

// Writes without a bounds check: the buffer must already hold (nWord + 1) * 4 bytes.
void WriteWordAt(std::vector<u8>& bytes, std::size_t nWord, u32 nValue)
{
    std::memcpy(bytes.data() + nWord * 4, &nValue, 4);
}

// Lays the given words out from the front and leaves the rest zero. nBytes must have room for four
// bytes per word.
std::vector<u8> Words(std::initializer_list<i32> words, std::size_t nBytes)
{
    std::vector<u8> bytes(nBytes, 0);
    std::size_t i = 0;
    for (i32 nWord : words)
        WriteWordAt(bytes, i++, static_cast<u32>(nWord));
    return bytes;
}

class VariantPlayFlowTest : public StageFixtureOf<PlayFlowApp>
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<ChatPanel>(); }

    // Builds the stage with PlayView as its main game. The base set-up and the start screen come
    // first, since the view is added to that stage, and the chairs are seated before the view
    // exists.
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        app.GetCommandLineFields().nChair = ME;
        for (i32 nChair = 0; nChair < 4; ++nChair)
            app.Seat(nChair, 1000 + static_cast<u32>(nChair), "P" + std::to_string(nChair));
        // Takes the name off any main game already there, so that a lookup by name finds the
        // PlayView that receives it below.
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        m_pView = AddScreen(std::make_unique<PlayView>());
        ASSERT_NE(m_pView, nullptr);
        m_pView->SetName(FRAME_NAME_MAIN_GAME);
        // The stage and the app each keep their own pointer to the main game, and both must name
        // the same view.
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        m_pData = dynamic_cast<CVariantGameData*>(app.GetMahjongData());
        ASSERT_NE(m_pData, nullptr);
        m_pData->GetGameState()[WORD_THROW_WAIT] = THROW_WAIT;
        m_pData->GetGameState()[WORD_CLAIM_WAIT] = CLAIM_WAIT;
        // The cast succeeds only if the stage took the panel made by MakeSidePanel; Chat() relies
        // on that.
        m_pPanel = dynamic_cast<ChatPanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
    }

    [[nodiscard]] PlayView& View() { return *m_pView; }
    [[nodiscard]] CVariantGameData& Data() { return *m_pData; }
    [[nodiscard]] Lines& Chat() { return m_pPanel->lines; }

    // Hands a win straight to the view, without the notify handler. With the defaults it is a
    // self-drawn win on tile 5 that names no other chair.
    void Won(i32 nChair, i32 nHuKind = HuDoneRecord::HU_SELF_DRAWN, i32 nOther = -1, i32 nTile = 5)
    {
        View().OnHuDone(HuDoneRecord(HuBytes(HuDoneRecord::KIND_WON, nChair, nOther, nHuKind, nTile)));
    }
    [[nodiscard]] static std::vector<u8> HuBytes(i32 nKind, i32 nChair, i32 nOther, i32 nHuKind, i32 nTile)
    {
        std::vector<u8> bytes = Words({0, 0, nKind, nChair, nOther, nHuKind, nTile}, HU_DONE_BYTES);
        // The faces table starts at word 7 and reads 30, 31, then -1 to its end. Tests find it
        // again in ForbiddenTiles(), for example 31 at index 1.
        for (std::size_t i = 0; i < VARIANT_FACES; ++i)
            WriteWordAt(bytes, 7 + i, static_cast<u32>(i < 2 ? 30 + static_cast<i32>(i) : -1));
        return bytes;
    }
    // A throw of the chair with each chair's claim flags, of a kind; a dance carries its tables.
    [[nodiscard]] static std::vector<u8> ThrowBytes(i32 nChair, i32 nTile, std::array<u32, 4> flags = {},
                                                    u32 nKind = 0)
    {
        ThrownNotice notice;
        notice.nChair = nChair;
        std::copy(flags.begin(), flags.end(), std::begin(notice.aClaimFlags));
        notice.nThrowKind = nKind;
        notice.nTileCount = 1;
        notice.aTiles[0] = nTile;
        // The buffer has the dance length for throws of every kind, so one helper serves them all;
        // the tables matter where a dance is declared.
        std::vector<u8> bytes(DANCE_THROWN_BYTES, 0);
        std::memcpy(bytes.data(), &notice, sizeof(notice));
        // Two tables follow the notice back to back. The first reads 40, 41, 42, then -1; the
        // second is zero except for a 2 at index 11, so a table read from the wrong offset shows
        // up.
        for (std::size_t i = 0; i < VARIANT_FACES; ++i)
        {
            WriteWordAt(bytes, sizeof(notice) / 4 + i,
                        static_cast<u32>(i < 3 ? 40 + static_cast<i32>(i) : -1));
            WriteWordAt(bytes, sizeof(notice) / 4 + VARIANT_FACES + i, i == 11 ? 2 : 0);
        }
        return bytes;
    }
    // Another chair throws the sprite it drew, its face hidden.
    void ThrowFrom(i32 nChair, i32 nTile, std::array<u32, 4> flags = {}, u32 nKind = 0)
    {
        // Places the sprite in the chair's drawn place and turns it down, as another player's tile
        // looks from here. The real id comes only with the notice.
        if (CMahjongTile* pDrawn = View().PutFaceUp(SeatOf(nChair), 0, 200))
            pDrawn->m_bFaceUp = 0;
        View().OnTileThrown(ThrowNotice(ThrowBytes(nChair, nTile, flags, nKind)));
    }
    // My hand: a drawn tile in place 0 and the ids after it.
    void DealMe(i32 nDrawn, std::initializer_list<i32> hand)
    {
        if (nDrawn >= 0)
            View().PutFaceUp(3, 0, nDrawn);
        i32 nPlace = 1;
        for (i32 nTile : hand)
            View().PutFaceUp(3, nPlace++, nTile);
    }
    // Empty places are skipped, so the result shows the order of the tiles but not the places they
    // stand in.
    [[nodiscard]] std::vector<i32> OwnIds()
    {
        std::vector<i32> ids;
        for (i32 i = 0; i < CVariantMainView::HAND_SLOTS; ++i)
            if (const CMahjongTile* pTile = View().GetHandTile(3, i))
                ids.push_back(pTile->m_nTileId);
        return ids;
    }

private:
    PlayView* m_pView = nullptr; // owned by the object module
    CVariantGameData* m_pData = nullptr;
    ChatPanel* m_pPanel = nullptr;
};

// One expected neighbour pair. The won list does not make anybody win; only its size is printed on
// failure, so the test must call Won for the same chairs beforehand.
struct OrderCase
{
    std::vector<i32> won;
    i32 nChair;
    i32 nNext;
    i32 nBefore;
};

void ExpectOrder(PlayView& view, const std::vector<OrderCase>& cases)
{
    for (const OrderCase& c : cases)
    {
        EXPECT_EQ(view.GetNextChair(c.nChair), c.nNext) << c.nChair << " after " << c.won.size();
        EXPECT_EQ(view.GetChairBefore(c.nChair), c.nBefore) << c.nChair << " after " << c.won.size();
    }
}

TEST_F(VariantPlayFlowTest, PlayGoesTowardTheLowerChairPastTheWinners)
{
    // With nobody out, the next chair is one lower and chair 0 wraps round to 3; the chair before
    // is one higher.
    ExpectOrder(View(), {{{}, 1, 0, 2}, {{}, 0, 3, 1}, {{}, 2, 1, 3}});
    Won(2);
    // Chair 2 is stepped over from both sides: 3 is followed by 1, and the chair before 1 is 3.
    // Chair 0's neighbours are unaffected.
    ExpectOrder(View(), {{{2}, 3, 1, 0}, {{2}, 1, 0, 3}, {{2}, 0, 3, 1}});
    // The mahjong view's neighbour of a chair stays the seats' one.
    const CMahjongView& seats = View();
    // The static type of the reference picks the mahjong view's version here. The variant's own
    // would answer 1.
    EXPECT_EQ(seats.GetNextChair(2), 3);
}

TEST_F(VariantPlayFlowTest, PlayGoesOnBetweenTheTwoChairsStillPlaying)
{
    Won(1);
    Won(3);
    // From chair 2 the walk skips 1 and reaches 0, and from 0 it skips 3 and reaches 2, so each is
    // both next and before for the other.
    ExpectOrder(View(), {{{1, 3}, 2, 0, 0}, {{1, 3}, 0, 2, 2}});
}

TEST_F(VariantPlayFlowTest, WithOneChairLeftNoChairPlaysNextAndThePointerStays)
{
    ScratchFolder folder;
    const std::string prefix = folder.GetPath() + "/Play";
    // The log must be open before the first lookup that fails, or its error line would be lost.
    // "Play" is also the name the lines are read back by.
    InitCommLog(prefix.c_str(), COMMLOG_FLAG_FILE | COMMLOG_FLAG_CRLF);
    for (i32 nChair : {0, 2, 3})
        Won(nChair);
    EXPECT_EQ(View().GetNextChair(ME), -1);
    EXPECT_EQ(View().GetChairBefore(ME), -1);
    // Makes it my turn, so the discard below goes through. With no chair to pass to, the direction
    // must still be 6 afterwards.
    View().SetClock(6);
    DealMe(7, {8, 9});
    EXPECT_EQ(View().DiscardTile(0), 1);
    EXPECT_EQ(View().GetTurnState().nClockDirection, 6);
    // Closes the log before its file is read back.
    FreeCommLog();
    const Lines log = ReadDayLogLines(folder.GetPath(), "Play");
    ASSERT_GE(log.size(), 3U);
    EXPECT_TRUE(std::ranges::all_of(log, [](const std::string& line)
                                    { return line.ends_with("GetNextChair Error"); }));
}

TEST_F(VariantPlayFlowTest, OnlyAThrowTheServerTookIsShown)
{
    // Three different answers, none of them ERR_OK, must all leave the table as it was.
    for (u32 nAnswer : {229450U, 1030U, 10100U})
    {
        View().ResetSeatTiles();
        View().thrown.clear();
        View().sounds.clear();
        DealMe(12, {3, 4, 5});
        View().nThrowAnswer = nAnswer;
        EXPECT_EQ(View().DiscardTile(2), 0) << nAnswer;
        // Place 2 holds 4, since 12 is the drawn tile in place 0. The request did go out, so it is
        // the answer that stops the throw from being shown.
        EXPECT_EQ(View().thrown, std::vector<i32>{4}) << nAnswer;
        EXPECT_EQ(OwnIds(), (std::vector<i32>{12, 3, 4, 5})) << nAnswer;
        EXPECT_EQ(View().GetThrownTile(3), nullptr) << nAnswer;
        EXPECT_EQ(View().sounds, Lines{}) << nAnswer;
        EXPECT_EQ(View().GetDanceTile(), -1);
    }

    View().ResetSeatTiles();
    DealMe(12, {3, 4, 5});
    View().SetClock(6);
    View().nThrowAnswer = ERR_OK;
    // With chair 0 out, the turn after mine must skip it; otherwise the clock would point to seat
    // 2 instead of seat 1.
    Won(0);
    ASSERT_EQ(View().DiscardTile(2), 1);
    EXPECT_EQ(View().sounds, Lines{"SndThrow"});
    ASSERT_NE(View().GetThrownTile(3), nullptr);
    EXPECT_EQ(View().GetThrownTile(3)->m_nTileId, 4);
    EXPECT_EQ(View().GetThrownTile(3)->m_nState, CMahjongTile::STATE_FLIGHT);
    // The drawn tile sorted in; chair 0 has won, so chair 3 at the top plays next.
    EXPECT_EQ(OwnIds(), (std::vector<i32>{3, 5, 12}));
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(3) * 2);
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(View().GetTurnState().bJustDrew, 0);
    // The server's notice of my own throw finds it shown.
    View().OnTileThrown(ThrowNotice(ThrowBytes(ME, 4)));
    // Still one sound: the notice for a throw already on the table must not play it a second time.
    EXPECT_EQ(View().sounds, Lines{"SndThrow"});
}

TEST_F(VariantPlayFlowTest, ThrowsOfTheDeclarationsSoundOnlyTheirVoiceAndMarkTheChair)
{
    ThrowFrom(2, 17, {}, THROW_KIND_SING);
    EXPECT_EQ(View().sounds, Lines{});
    EXPECT_EQ(View().voices, Lines{std::to_string(SeatOf(2)) + " changge"});
    EXPECT_EQ(Data().SangFlags()[2], 1);
    ASSERT_NE(View().GetThrownTile(SeatOf(2)), nullptr);
    EXPECT_EQ(View().GetThrownTile(SeatOf(2))->m_nTileId, 17);
    // Chair 1 follows chair 2, so the clock comes to seat 3, direction 6.
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(ME) * 2);

    View().voices.clear();
    ThrowFrom(0, 18, {}, THROW_KIND_TIAOWU);
    EXPECT_EQ(View().sounds, Lines{});
    EXPECT_EQ(View().voices, Lines{std::to_string(SeatOf(0)) + " tiaowu"});
    EXPECT_EQ(Data().DanceFlags()[0], 1);
    // The values come from the first table built in ThrowBytes, and the count of 2 at index 11
    // from the second. The zero one table further on shows that the counts were not copied twice.
    EXPECT_EQ(Data().ForbiddenTiles()[0], 40);
    EXPECT_EQ(Data().ForbiddenTiles()[2], 42);
    EXPECT_EQ(Data().ForbiddenTiles()[3], -1);
    EXPECT_EQ(Data().ShownTileCounts()[11], 2);
    EXPECT_EQ(Data().ShownTileCounts()[VARIANT_FACES + 11], 0);

    View().voices.clear();
    // This kind is silent altogether: neither the throw sound nor a voice, unlike the plain throw
    // after it, which has both.
    ThrowFrom(3, 19, {}, THROW_KIND_DANCE);
    EXPECT_EQ(View().sounds, Lines{});
    EXPECT_EQ(View().voices, Lines{});

    ThrowFrom(3, 20);
    EXPECT_EQ(View().sounds, Lines{"SndThrow"});
    EXPECT_EQ(View().voices, Lines{"tile " + std::to_string(SeatOf(3)) + " 20"});
}

TEST_F(VariantPlayFlowTest, TheClaimsOfAThrowAreOfferedAsTheServerFlagsThem)
{
    DealMe(-1, {4, 4 + 9 * 4, 30});
    std::array<u32, 4> flags{};
    // The buttons follow the bits given to my chair: peng and pass light up, while hu has no bit
    // and stays off.
    flags[ME] = FLAG_PENG | FLAG_PASS;
    ThrowFrom(2, 4 + 9 * 8, flags);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_PENG), 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_PASS), 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_HU), 0);
    EXPECT_EQ(View().GetCountdown(), CLAIM_WAIT);
    EXPECT_EQ(View().GetTurnState().bClaimWindow, 1);

    // Chair 2 has won: chair 3 throws and I play after it, the one chair that may chi.
    Won(2);
    flags = {};
    flags[0] = FLAG_HU;
    ThrowFrom(3, 5, flags);
    // Chair 0's hu claim, the value 8, is noted with my chi option, so the view knows that another
    // chair has a claim on the same tile.
    EXPECT_EQ(View().GetClaimOption(CMahjongView::CLAIM_BLOCK_CHI).nOtherClaim, static_cast<i32>(FLAG_HU));
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(ME) * 2);

    // Nobody may claim where the rules shorten it: on my turn the countdown runs out at once.
    Data().GetGameState()[WORD_27] = 1;
    ThrowFrom(3, 6);
    EXPECT_EQ(View().GetTurnState().bClaimWindow, 0);
    EXPECT_EQ(View().GetCountdown(), 1);
}

TEST_F(VariantPlayFlowTest, ADeclaredChairPassesWhatItMayNotTake)
{
    Data().SangFlags()[ME] = 1;
    DealMe(-1, {4, 4 + 9 * 4, 30});
    std::array<u32, 4> flags{};
    flags[ME] = FLAG_PENG | FLAG_PASS;
    ThrowFrom(2, 4 + 9 * 8, flags);
    // A sung chair may not take the peng, so the view passes for it without waiting for a click.
    EXPECT_EQ(View().nPasses, 1);

    flags[ME] = FLAG_HU | FLAG_PASS;
    ThrowFrom(0, 30, flags);
    // A win is not passed automatically: the count stays at 1 and the hu button is offered, but
    // without a pass button beside it.
    EXPECT_EQ(View().nPasses, 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_HU), 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_PASS), 0);
    // The sung player decides on the win first: a click on a tile throws nothing.
    View().SetClock(6);
    // A tile in place 0 on my own turn rules out an empty place or a wrong turn as the cause of
    // the refusal; what remains is the win waiting to be decided.
    View().PutFaceUp(3, 0, 31);
    EXPECT_EQ(View().DiscardTile(0), 0);
    EXPECT_EQ(View().thrown, std::vector<i32>{});

    // Tian jiao alone keeps the pass button beside the win.
    Data().SangFlags()[ME] = 0;
    Data().TianJiaoFlags()[ME] = 1;
    ThrowFrom(0, 30, flags);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_HU), 1);
    EXPECT_EQ(View().IsClaimButtonEnabled(CMahjongView::CLAIM_PASS), 1);
}

TEST_F(VariantPlayFlowTest, ADrawMovesEveryShownThrowToTheDiscardsAndTurnsTheRevealedWallTileUp)
{
    ThrowFrom(2, 17);
    // Drops the sound of the throw, so that the draw's own sound stands alone in the list.
    View().sounds.clear();
    CMahjongTile* pWall = View().GetWallTile(50);
    ASSERT_NE(pWall, nullptr);
    // Six words in 24 bytes: chair 3 draws, and the last two name the id to reveal, 77, and the
    // wall place to turn up, 50. The checks below read both back from the wall tile.
    View().OnTileDrawn(DrawNotice(Words({3, 200, 12, 0, 77, 50}, 24)));
    EXPECT_EQ(View().sounds, Lines{"SndCatch"});
    EXPECT_EQ(View().GetThrownTile(SeatOf(2)), nullptr);
    ASSERT_NE(View().GetDiscardTile(SeatOf(2), 0), nullptr);
    EXPECT_EQ(View().GetDiscardTile(SeatOf(2), 0)->m_nTileId, 17);
    EXPECT_EQ(pWall->m_nTileId, 77);
    EXPECT_EQ(pWall->m_bFaceUp, 1);
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(3) * 2);
    EXPECT_EQ(View().GetTurnState().bJustDrew, 1);
    EXPECT_EQ(View().GetCountdown(), THROW_WAIT);

    // A wall index past the game's wall turns nothing up.
    View().OnTileDrawn(DrawNotice(Words({0, 200, 13, 0, 78, 140}, 24)));
    // The bad index spoils only the reveal; the draw itself still counts, and the clock moves on
    // to chair 0.
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(0) * 2);
}

TEST_F(VariantPlayFlowTest, EachWinSpeaksItsKindAndWritesItsLineOnce)
{
    app.Seat(0, 1000, "<b>A");
    ThrowFrom(0, 21);
    // The pointer is taken now because the view stops returning the tile once the win claims it,
    // and the sprite's visibility is checked after that.
    CMahjongTile* pThrown = View().GetThrownTile(SeatOf(0));
    ASSERT_NE(pThrown, nullptr);
    View().voices.clear();
    Won(3, HuDoneRecord::HU_ON_DISCARD, 0, 21);
    ASSERT_EQ(View().voices.size(), 1U);
    // Either of two voices may be spoken for a win on a discard, so the test accepts both rather
    // than depend on the choice.
    const std::string voice = View().voices[0];
    EXPECT_TRUE(voice == std::to_string(SeatOf(3)) + " hu0" || voice == std::to_string(SeatOf(3)) + " hu1")
        << voice;
    EXPECT_EQ(View().GetThrownTile(SeatOf(0)), nullptr);
    EXPECT_EQ(pThrown->IsShown(), false);
    EXPECT_EQ(View().GetChairHuState(3), HuDoneRecord::HU_ON_DISCARD);
    EXPECT_EQ(View().GetChairHuTile(3), 21);
    EXPECT_EQ(View().effects, std::vector<i32>{SeatOf(3)});
    EXPECT_EQ(Data().ForbiddenTiles()[1], 31);
    EXPECT_EQ(Data().ForbiddenTiles()[2], -1);
    ASSERT_EQ(Chat().size(), 1U);
    // The thrower's name contains markup and must arrive escaped, or "<b>" would be read as
    // formatting in the chat line.
    EXPECT_EQ(Chat()[0],
              "<c=16711680>P3 <c=0>胡 <c=16711680>" + engine::EscapeRichText("<b>A") + " <c=0>放炮\r\n");

    // A second notice for the chair, and one for a chair of no table, change nothing.
    Won(3, HuDoneRecord::HU_SELF_DRAWN, 3, 22);
    Won(7);
    EXPECT_EQ(View().voices.size(), 1U);
    EXPECT_EQ(View().GetChairHuTile(3), 21);
    EXPECT_EQ(Chat().size(), 1U);

    Won(2, HuDoneRecord::HU_SELF_DRAWN, 2, 23);
    EXPECT_EQ(View().voices.back(), std::to_string(SeatOf(2)) + " zimo");
    EXPECT_EQ(Chat().back(), "<c=16711680>P2 <c=0>自摸胡!\r\n");
}

TEST_F(VariantPlayFlowTest, RobbingAKongTakesTheTileFromItsOwner)
{
    // Chair 0's kong tile is the sprite of its drawn place; mine is taken by its id.
    View().PutFaceUp(SeatOf(0), 0, 200);
    // Tile 33 matches no id at that seat, where the sprite carries 200, so the tile has to be
    // found by its place.
    Won(3, HuDoneRecord::HU_ROBBED_KONG, 0, 33);
    EXPECT_EQ(View().voices.back(), std::to_string(SeatOf(3)) + " gangkai");
    EXPECT_EQ(View().GetHandTile(SeatOf(0), 0), nullptr);
    EXPECT_EQ(Chat().back(), "<c=16711680>P3 <c=0>抢杠胡（ <c=16711680>P0 <c=0>杠）\r\n");

    DealMe(-1, {33, 34, 35});
    Won(2, HuDoneRecord::HU_ROBBED_KONG, ME, 34);
    // Here the ids are known, so 34 is removed from the middle of the hand and its neighbours
    // stay.
    EXPECT_EQ(OwnIds(), (std::vector<i32>{33, 35}));
}

TEST_F(VariantPlayFlowTest, AWinnersHandIsLaidOpenWithTheWinningTileInPlaceZero)
{
    // Place 0 is left empty, because the winning tile 6 has to appear there.
    DealMe(-1, {3, 4, 5});
    Won(ME, HuDoneRecord::HU_SELF_DRAWN, ME, 6);
    for (i32 nPlace = 0; nPlace < 4; ++nPlace)
    {
        const CMahjongTile* pTile = View().GetHandTile(3, nPlace);
        ASSERT_NE(pTile, nullptr) << nPlace;
        EXPECT_EQ(pTile->m_nState, CMahjongTile::STATE_SHOWN) << nPlace;
        EXPECT_EQ(pTile->m_bFaceUp, 1) << nPlace;
        EXPECT_EQ(pTile->m_bDimmed, 1) << nPlace;
    }
    EXPECT_EQ(View().GetHandTile(3, 0)->m_nTileId, 6);

    // Another chair's hidden tiles stay face down.
    View().PutFaceUp(SeatOf(2), 1, 200);
    View().PutFaceUp(SeatOf(2), 2, 200);
    Won(2, HuDoneRecord::HU_SELF_DRAWN, 2, 8);
    // PutFaceUp laid this tile face up, so a zero here means that opening the hand turned it down.
    // Only the winning tile in place 0 has a known id to show.
    EXPECT_EQ(View().GetHandTile(SeatOf(2), 1)->m_bFaceUp, 0);
    EXPECT_EQ(View().GetHandTile(SeatOf(2), 1)->m_nState, CMahjongTile::STATE_SHOWN);
    EXPECT_EQ(View().GetHandTile(SeatOf(2), 0)->m_nTileId, 8);
    EXPECT_EQ(View().GetHandTile(SeatOf(2), 0)->m_bFaceUp, 1);
}

TEST_F(VariantPlayFlowTest, AnOnlookersLaidOpenHandWithoutIdsShowsItsBacks)
{
    app.GetCommandLineFields().nLookOn = 1;
    View().PutFaceUp(3, 1, 200);
    View().PutFaceUp(3, 2, 200);
    Won(ME, HuDoneRecord::HU_SELF_DRAWN, ME, 9);
    EXPECT_EQ(View().GetHandTile(3, 1)->m_bFaceUp, 0);
    EXPECT_EQ(View().GetHandTile(3, 0)->m_nTileId, 9);
    EXPECT_EQ(View().GetHandTile(3, 0)->m_bDimmed, 0);
}

TEST_F(VariantPlayFlowTest, TheTurnAfterAWinGoesToTheChairNamedAndMineDrawsAtOnce)
{
    Won(0);
    // A turn record uses the same layout as a win but names only the chair that plays next; the
    // remaining fields are filled with -1 or 0.
    View().OnHuDone(HuDoneRecord(HuBytes(HuDoneRecord::KIND_TURN, 3, -1, 0, -1)));
    EXPECT_EQ(View().GetTurnState().nClockDirection, SeatOf(3) * 2);
    // The turn has gone to chair 3, so no draw may be requested from here.
    EXPECT_EQ(View().nDraws, 0);
    View().OnHuDone(HuDoneRecord(HuBytes(HuDoneRecord::KIND_TURN, ME, -1, 0, -1)));
    EXPECT_EQ(View().GetTurnState().nClockDirection, 6);
    EXPECT_EQ(View().GetTurnState().bJustDrew, 1);
    EXPECT_EQ(View().GetCountdown(), THROW_WAIT);
    EXPECT_EQ(View().nDraws, 1);
    // A chair outside the table moves nothing.
    View().OnHuDone(HuDoneRecord(HuBytes(HuDoneRecord::KIND_TURN, 9, -1, 0, -1)));
    EXPECT_EQ(View().GetTurnState().nClockDirection, 6);
    EXPECT_EQ(View().nDraws, 1);
}

TEST_F(VariantPlayFlowTest, TheCountdownOnMyTurnThrowsTheFirstPlayableTileAndAsksForAutoPlay)
{
    DealMe(12, {3, 4});
    // Makes the tile in place 0 unplayable, so the search has to go on to place 1 and throw 3
    // instead of 12.
    View().GetHandTile(3, 0)->m_bOccupied = 0;
    View().SetClock(6);
    View().OnCountdownExpired();
    EXPECT_EQ(View().thrown, std::vector<i32>{3});
    EXPECT_EQ(View().nAutoPlayToggles, 1);

    // The chair before mine threw and nobody claimed: my turn begins with a draw.
    View().ResetSeatTiles();
    ThrowFrom(2, 17);
    View().SetClock(6);
    View().OnCountdownExpired();
    EXPECT_EQ(View().nDraws, 1);
    EXPECT_EQ(View().GetCountdown(), THROW_WAIT);
}

TEST_F(VariantPlayFlowTest, MyTilesAnswerTheMouseUnlessChosenToBeShown)
{
    DealMe(12, {3, 4});
    CMahjongTile* pTile = View().GetHandTile(3, 1);
    // pTile is captured by reference, so each reassignment below changes which tile the next event
    // names.
    const auto event = [&](u32 nCode)
    { return engine::MakeEngineEvent(View().GetId(), nCode, reinterpret_cast<std::uintptr_t>(pTile)); };
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE_ENTER)), 1);
    EXPECT_NEAR(pTile->GetAlpha(), 0.8, 1e-6);
    EXPECT_EQ(View().sounds, Lines{"SndDe"});
    engine::CursorObject* pCursor = View().GetCursorObject();
    ASSERT_NE(pCursor, nullptr);
    EXPECT_EQ(pCursor->GetCurrentCursor(), pCursor->GetCursor(engine::CursorObject::KEY_HAND));
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE_LEAVE)), 1);
    EXPECT_NEAR(pTile->GetAlpha(), 1.0, 1e-6);

    // Another tile starts raised, so the test can see that raising one lowers the other: only one
    // tile of the hand stays up.
    View().GetHandTile(3, 2)->m_bRaisedA = 1;
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE2_ENTER)), 1);
    EXPECT_EQ(pTile->m_bRaisedA, 1);
    EXPECT_EQ(View().GetHandTile(3, 2)->m_bRaisedA, 0);
    // The tile is already raised, so the repeated event has nothing to change and reports 0.
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE2_ENTER)), 0);

    // A tile chosen to be shown stays down.
    pTile = View().GetHandTile(3, 2);
    View().SetShowSelected(2);
    // The event still counts as handled, returning 1, although the tile is not raised.
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE2_ENTER)), 1);
    EXPECT_EQ(pTile->m_bRaisedA, 0);

    // A sung player's hand answers only with the tile he drew.
    Data().SangFlags()[ME] = 1;
    // Place 1 is not the drawn tile, so the event is taken with 1 but gives no sound.
    pTile = View().GetHandTile(3, 1);
    View().sounds.clear();
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE_ENTER)), 1);
    EXPECT_EQ(View().sounds, Lines{});
    // Another side's tile is not the own hand's.
    pTile = View().PutFaceUp(0, 1, 5);
    // The result 0 differs from the 1 above: a tile of seat 0 is not handled at all, while a
    // locked tile of my own is handled silently.
    EXPECT_EQ(View().OnTileEvent(event(CMahjongTile::CMD_MJ_TILE_ENTER)), 0);
}

} // namespace play_flow_test
