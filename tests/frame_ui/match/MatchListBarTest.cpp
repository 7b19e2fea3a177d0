/*
 * Drives the match list bar, its list and its rows on a test stage and checks what they show,
 * draws and send. The tests write the app's match records directly, mostly through the fixture's
 * ranking helper, then have the bar rebuild, lay out or run its clock and read the outcome back
 * from the objects. The records are the shared state: the bar picks up a change when it is next
 * told to rebuild, draw or resume, so each test edits them before that call. Row commands go
 * straight to the list's event handler, and outgoing calls are read from the recorded connection.
 * The later tests compare canvases pixel by pixel, to prove which rows a rebuild redraws.
 */
#include "frame_ui/match/MatchListBar.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/Control.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/NumberText.h"
#include "engine/objects/widgets/RichTextElement.h"
#include "engine/objects/widgets/RichTextStyle.h"
#include "frame_ui/match/MatchList.h"
#include "frame_ui/match/MatchListBlock.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/media/Clipboard.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/window/CanvasInk.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The ranking entry with this id counts as the local player's own, since the fixture writes the
// same id into the command line fields.
constexpr i32 MY_USER_ID = 9;
constexpr i32 MY_CHAIR = 1;

// Supplies the bar, the ranking data and the passing of time; a test calls StartBar before it
// ranks players and rebuilds.
class MatchListBarTest : public StageFixture
{
protected:
    // Match mode and the player's identity go in before the stage and the bar exist, so anything
    // read during their creation already finds them. The stage owns the bar, and the returned
    // reference is good for as long as the stage keeps it.
    CMatchListBar& StartBar()
    {
        app.bMatchMode = true;
        app.GetCommandLineFields().nUserId = MY_USER_ID;
        app.GetCommandLineFields().nChair = MY_CHAIR;
        StartStage(1060, 640, {{}, true, true});
        auto pBar = std::make_unique<CMatchListBar>();
        // Taken before the move, because the unique_ptr is empty once the stage has the bar.
        CMatchListBar* pRaw = pBar.get();
        EXPECT_NE(GetStage().AddObject(std::move(pBar)), nullptr);
        pRaw->MoveTo(900, 300);
        pRaw->Layout();
        return *pRaw;
    }

    // A ranking of these users, ranks from 1, the promotion zone of k entries when k > 0.
    void Rank(const std::vector<u32>& ids, u32 nPromoted, u32 nRemaining = 20)
    {
        MatchRanking& ranking = app.GetMatchRanking();
        // Resetting the whole record also zeroes nState, nEliminated and nValue1, so a test must
        // set those after calling Rank, not before.
        ranking = {};
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // The index goes unchecked into a fixed array, so a test may not pass more ids than
            // the ranking has entries.
            ranking.entries[i].nUserId = ids[i];
            ranking.entries[i].nRank = static_cast<u32>(i + 1);
            SetTextField(ranking.entries[i].szNickname, "player");
        }
        ranking.head.nCount = static_cast<u32>(ids.size());
        ranking.head.nPromoted = nPromoted;
        // The zone has a flag apart from its size: clearing the flag alone ends the zone while
        // nPromoted keeps its number.
        ranking.head.nPromotionZone = nPromoted > 0 ? 1 : 0;
        ranking.head.nRemaining = nRemaining;
    }

    // The rows now registered; those of an earlier rebuild go two updates after it.
    std::vector<CMatchListBlock*> Rows()
    {
        // Three passes cover the two updates an old row may outlive its rebuild, so the scan
        // doesn't count rows on their way out.
        for (int i = 0; i < 3; ++i)
            Pass();
        std::vector<CMatchListBlock*> rows;
        // Finds rows by trying each id in the 5000 from the stage's own and keeping those that are
        // row blocks. The result is in id order, which matches the ranking as long as rows get
        // rising ids from the top down.
        for (u32 nId = GetStage().GetId(); nId < GetStage().GetId() + 5000; ++nId)
            if (auto* p = GetObjects().FindChild<CMatchListBlock>(nId))
                rows.push_back(p);
        return rows;
    }

    // Hands the event to the list directly, with no mouse or control in between. For the row
    // commands that need a target, p1 is the row's object id.
    void Send(CMatchList& list, u32 nCode, uintptr_t p1 = 0)
    {
        static_cast<void>(list.OnEvent(engine::MakeEngineEvent(list.GetId(), nCode, p1)));
    }

    // Relies on Pass moving Now() forward, as the loop would not end otherwise. The last pass may
    // overshoot the end a little, so callers leave a margin around whole seconds.
    void RunFor(u32 nMs)
    {
        const u32 nEnd = Now() + nMs;
        while (Now() < nEnd)
            Pass();
    }
};

// Style 5 goes to the first row. After that the styles alternate by index: 2 for odd and 1 for
// even inside the promotion zone, 4 and 3 outside it. With three promoted of six, rows 0 to 5
// therefore give 5, 2, 1, 4, 3, 4.
TEST_F(MatchListBarTest, RowStylesMarkMyRowThePromotionZoneAndTheRest)
{
    CMatchListBar& bar = StartBar();
    struct Case
    {
        const char* label;
        std::vector<u32> ids;
        u32 nPromoted;
        std::vector<i32> styles;
    };
    const Case cases[] = {
        {"mine first, three promoted", {MY_USER_ID, 2, 3, 4, 5, 6}, 3, {5, 2, 1, 4, 3, 4}},
        // The first row takes the own style whoever's entry the server put there.
        {"not in the ranking", {1, 2, 3}, 3, {5, 2, 1}},
        {"no promotion zone", {MY_USER_ID, 2, 3}, 0, {5, 4, 3}},
    };
    for (const Case& c : cases)
    {
        Rank(c.ids, c.nPromoted);
        // The cases share one bar, so the second rebuild also has to shrink the list from six rows
        // to three.
        bar.RebuildRows();
        std::vector<i32> styles;
        for (const CMatchListBlock* pRow : Rows())
            styles.push_back(pRow->GetState());
        EXPECT_EQ(styles, c.styles) << c.label;
    }
}

// State -2 shows the rank without the remaining count and the division, at a position of its own;
// state 0 brings all three back and moves the rank 10 left and 10 up.
TEST_F(MatchListBarTest, RankDigitsStandAloneForTheSpecialStates)
{
    CMatchListBar& bar = StartBar();
    const i32 l = static_cast<i32>(bar.GetLeft());
    const double t = bar.GetTop();
    Rank({MY_USER_ID, 2}, 0);
    app.GetMatchRanking().entries[0].nState = -2;
    bar.ShowRankDigits();
    // The rank ends at its x, the remaining count starts at its own.
    EXPECT_EQ(bar.GetRankDigits()->GetRight(), l + 180);
    EXPECT_EQ(bar.GetRankDigits()->GetY(), t + 125.0);
    EXPECT_FALSE(bar.GetRestDigits()->IsShown());
    EXPECT_FALSE(bar.GetDivision()->IsShown());
    app.GetMatchRanking().entries[0].nState = 0;
    bar.ShowRankDigits();
    EXPECT_EQ(bar.GetRankDigits()->GetRight(), l + 170);
    EXPECT_EQ(bar.GetRankDigits()->GetY(), t + 115.0);
    EXPECT_EQ(bar.GetRestDigits()->GetLeft(), l + 185);
    EXPECT_EQ(bar.GetRestDigits()->GetY(), t + 127.0);
    EXPECT_TRUE(bar.GetDivision()->IsShown());
    // No one left: the rebuild hides them, a later layout shows them again.
    Rank({MY_USER_ID}, 0, 0);
    bar.RebuildRows();
    EXPECT_FALSE(bar.GetRankDigits()->IsShown());
    bar.Layout();
    EXPECT_TRUE(bar.GetRankDigits()->IsShown());
}

// The record holds the seconds until the start, so a match already running has a negative number
// there, stored unsigned. Reading -125 back as signed gives 125 seconds elapsed.
TEST_F(MatchListBarTest, TheClockResumesFromTheSecondsTheMatchHasRun)
{
    CMatchListBar& bar = StartBar();
    app.GetMatchRecord().nSecondsToStart = static_cast<u32>(-125);
    bar.ResumeClock();
    EXPECT_EQ(bar.GetElapsedSeconds(), 125);
    // Slightly over one second, so exactly one tick falls due: 125 becomes 126, which is 2 minutes
    // 6 seconds.
    RunFor(1010);
    EXPECT_EQ(bar.GetElapsedSeconds(), 126) << "02分06秒";
    bar.StopClock();
    RunFor(2000);
    EXPECT_EQ(bar.GetElapsedSeconds(), 126) << "the last time stays";
    // A positive number puts the start 30 seconds ahead, and the clock key stays 0, the value it
    // has when no clock runs.
    app.GetMatchRecord().nSecondsToStart = 30;
    bar.ResumeClock();
    EXPECT_EQ(bar.GetClockKey(), 0u) << "not running yet: nothing to resume";
}

// Covers values whose negation, increment or difference does not fit a signed 32-bit number.
TEST_F(MatchListBarTest, TheServersExtremeNumbersKeepTheClockAndTheDigitsInRange)
{
    CMatchListBar& bar = StartBar();
    // A start in the farthest past: the clock holds at its largest count instead of wrapping.
    app.GetMatchRecord().nSecondsToStart = 0x80000000u;
    // 0x80000000 read as signed is -2147483648, and its negation is one more than an i32 can hold,
    // so the count settles at 2147483647. The two seconds that follow would push it over if ticks
    // were added unchecked.
    bar.ResumeClock();
    EXPECT_EQ(bar.GetElapsedSeconds(), std::numeric_limits<i32>::max());
    RunFor(2100);
    EXPECT_EQ(bar.GetElapsedSeconds(), std::numeric_limits<i32>::max());
    bar.StopClock();

    // Digits shown at 7 count to the lowest rank and the highest count in their fifths.
    Rank({MY_USER_ID}, 0, 7);
    app.GetMatchRanking().entries[0].nRank = 7;
    bar.RebuildRows();
    RunFor(500);
    // An assertion, because the next step needs the digits to start at 7: from there to
    // -2147483648 is a distance of 2147483655, more than an i32 holds.
    ASSERT_EQ(bar.GetRankDigits()->GetValue(), 7);
    app.GetMatchRanking().entries[0].nRank = 0x80000000u;
    app.GetMatchRanking().head.nRemaining = 0x7FFFFFFFu;
    bar.RebuildRows();
    // Half a second is long enough for the counting to finish, so the exact targets can be
    // compared.
    RunFor(500);
    EXPECT_EQ(bar.GetRankDigits()->GetValue(), std::numeric_limits<i32>::min());
    EXPECT_EQ(bar.GetRestDigits()->GetValue(), std::numeric_limits<i32>::max());
}

// Compares the amount of ink instead of the text. A fixed caption would leave as much ink for
// "Cup" as for "Chengdu Open", so the smaller count shows that the room's name was used.
TEST_F(MatchListBarTest, TheTitleDrawsTheRoomsNameAndTakesAnEmptyOne)
{
    CMatchListBar& bar = StartBar();
    const engine::TextPrimitive& title = *bar.GetTitle();
    SetTextField(app.GetMatchExtension().szRoomName, "Chengdu Open");
    bar.DrawTitle();
    const int nLong = engine::test::CountInk(title).nAll;
    EXPECT_GT(nLong, 0) << "the room's name is drawn";
    SetTextField(app.GetMatchExtension().szRoomName, "Cup");
    bar.DrawTitle();
    const int nShort = engine::test::CountInk(title).nAll;
    EXPECT_GT(nShort, 0);
    EXPECT_LT(nShort, nLong) << "the name the room has, not a text of the bar's own";
    SetTextField(app.GetMatchExtension().szRoomName, "");
    bar.DrawTitle();
    // Zero ink proves that drawing wipes the canvas first, even when there is nothing new to put
    // on it; the title itself remains shown.
    EXPECT_EQ(engine::test::CountInk(title).nAll, 0) << "the last name does not stay";
    EXPECT_TRUE(bar.GetTitle()->IsShown());
}

// Walks the popup through a player without a seat, a seated one, a room that refuses calls, and a
// rebuild while a row is selected.
TEST_F(MatchListBarTest, ThePopupOpensAtTheRowAndCallsOnlyAPlayerAtMyTable)
{
    CMatchListBar& bar = StartBar();
    Rank({MY_USER_ID, 31, 32}, 0);
    PlayerRecord& seated = *app.GetSeatRecord(3);
    // Seats player 31 and leaves 32 without a chair, so rows 1 and 2 differ in whether they can be
    // called.
    seated.nUserId = 31;
    bar.RebuildRows();
    CMatchList& list = *bar.GetList();
    const std::vector<CMatchListBlock*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);

    Send(list, CMatchList::CMD_ROW_MENU, rows[2]->GetId());
    engine::TextPrimitive* pPopup = list.GetPopup();
    ASSERT_NE(pPopup, nullptr);
    EXPECT_TRUE(pPopup->IsShown());
    // The popup lines up with the row vertically but takes its horizontal place from the list's
    // right edge.
    EXPECT_EQ(pPopup->GetX(), list.GetRight() - 71);
    EXPECT_EQ(pPopup->GetY(), rows[2]->GetY());
    auto* pCall = GetStage().FindChildNamed<engine::Control>(CMatchList::CALL_ITEM_NAME);
    ASSERT_NE(pCall, nullptr);
    EXPECT_FALSE(pCall->IsInteractive()) << "player 32 has no chair";
    // Sent although the item is not interactive, so the list's handler has to refuse by itself and
    // cannot lean on the disabled control.
    Send(list, CMatchList::CMD_ROW_CALL);
    EXPECT_TRUE(connection.calls.empty());
    EXPECT_TRUE(pPopup->IsShown()) << "nothing happens, the popup stays";

    Send(list, CMatchList::CMD_ROW_MENU, rows[1]->GetId());
    EXPECT_TRUE(pCall->IsInteractive());
    // Refusal leaves the selection alone: once the flag is cleared, the same command goes through
    // without the menu being opened again.
    app.GetRoomRecord().nConfig = 0x8;
    Send(list, CMatchList::CMD_ROW_CALL);
    EXPECT_TRUE(connection.calls.empty()) << "a config-0x8 room calls no one";
    app.GetRoomRecord().nConfig = 0;
    Send(list, CMatchList::CMD_ROW_CALL);
    EXPECT_EQ(connection.calls, (std::vector<i32>{31}));
    EXPECT_FALSE(pPopup->IsShown());

    // A left press selects, hides the popup and asks about the player, every time.
    Send(list, CMatchList::CMD_ROW_MENU, rows[1]->GetId());
    Send(list, CMatchList::CMD_ROW_PRESS, rows[1]->GetId());
    Send(list, CMatchList::CMD_ROW_PRESS, rows[1]->GetId());
    EXPECT_FALSE(pPopup->IsShown());
    // Two presses on the same row give two requests; a row that is already selected is asked about
    // again.
    EXPECT_EQ(connection.listActions, (std::vector<u32>{31, 31}));
    EXPECT_EQ(list.GetSelectedBlock(), rows[1]);
    EXPECT_EQ(rows[1]->GetHighlight(), 1);
    Send(list, CMatchList::CMD_ROW_PRESS, rows[2]->GetId());
    // Only one row carries the selection's light, so choosing row 2 has to put row 1 out.
    EXPECT_EQ(rows[1]->GetHighlight(), 0);
    // Cleared while open: the popup's choices only hide it.
    bar.RebuildRows();
    Send(list, CMatchList::CMD_ROW_DETAILS);
    // The three are the presses above, two on row 1 and one on row 2. The details command adds
    // none, since the rebuild dropped the selection it would act on.
    EXPECT_EQ(connection.listActions.size(), 3u);
}

// The name holds multi-byte characters and something shaped like a style tag, and both must reach
// the clipboard unchanged instead of being parsed as markup.
TEST_F(MatchListBarTest, CopyNamePutsTheRowsNameOnTheClipboardAndClosesThePopup)
{
    CMatchListBar& bar = StartBar();
    Rank({MY_USER_ID, 31}, 0);
    SetTextField(app.GetMatchRanking().entries[1].szNickname, "玩家<c=1>");
    bar.RebuildRows();
    CMatchList& list = *bar.GetList();
    const std::vector<CMatchListBlock*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    // A known text goes in first, so that a copy made with nothing selected would show up as a
    // change.
    ASSERT_TRUE(host::SetClipboardText("kept"));
    Send(list, CMatchList::CMD_ROW_COPY_NAME);
    EXPECT_EQ(host::GetClipboardText(), "kept") << "nothing selected, nothing copied";
    Send(list, CMatchList::CMD_ROW_MENU, rows[1]->GetId());
    Send(list, CMatchList::CMD_ROW_COPY_NAME);
    EXPECT_EQ(host::GetClipboardText(), "玩家<c=1>");
    EXPECT_FALSE(list.GetPopup()->IsShown());
}

// Frame 1 belongs to the player's own row and frame 4 to an eliminated one. A highlight takes
// precedence over elimination, so the same row turns from 4 to 0 when lit.
TEST_F(MatchListBarTest, ARowDrawsItsFrameBoldForMeAndOutUnlessTheStatusKeepsTheScore)
{
    CMatchListBar& bar = StartBar();
    Rank({MY_USER_ID, 2, 3}, 0);
    MatchRanking& ranking = app.GetMatchRanking();
    ranking.entries[1].nEliminated = 1;
    ranking.entries[2].nEliminated = 1;
    ranking.entries[2].nState = -4;
    bar.RebuildRows();
    const std::vector<CMatchListBlock*> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->GetFrame(), 1);
    EXPECT_EQ(rows[1]->GetFrame(), 4);
    rows[1]->SetHighlight(1);
    EXPECT_EQ(rows[1]->GetFrame(), 0);
    // The row follows its view's width.
    EXPECT_EQ(rows[0]->GetCanvas()->GetWidth(), bar.GetList()->GetViewWidth());
}

// One pixel near the corner serves as a tell-tale: a row that is redrawn covers it, a row left
// alone keeps it. This works as long as no row paints exactly this colour there.
constexpr i32 MARK_X = 1;
constexpr i32 MARK_Y = 1;
constexpr u32 MARK_COLOR = 0x0000FE;

// What a row shows: its player, style, highlight and every pixel of its canvas but the one the
// test marks.
struct RowShown
{
    u32 nUserId = 0;
    i32 nState = 0;
    i32 nHighlight = 0;
    std::vector<std::pair<u32, u32>> pixels; // colour and alpha

    // Compares every member, so two rows are equal only if each recorded pixel agrees in both
    // colour and alpha.
    bool operator==(const RowShown&) const = default;
};

// Reads the rows in the list's own order, without waiting for passes. The marked pixel is left out
// because a kept row may still carry the mark while a fresh row has none.
std::vector<RowShown> ShownRows(const CMatchList& list)
{
    std::vector<RowShown> shown;
    for (const CMatchListBlock* pRow : list.GetBlocks())
    {
        RowShown row{pRow->GetUserId(), pRow->GetState(), pRow->GetHighlight(), {}};
        const engine::TextPrimitive& canvas = *pRow->GetCanvas();
        for (i32 y = 0; y < canvas.GetCanvasHeight(); ++y)
            for (i32 x = 0; x < canvas.GetCanvasWidth(); ++x)
                if (x != MARK_X || y != MARK_Y)
                    row.pixels.emplace_back(canvas.GetPixelColor(x, y), canvas.GetPixelAlpha(x, y));
        shown.push_back(std::move(row));
    }
    return shown;
}

// Each case is checked twice: the marks and the glyph count tell what the rebuild drew, then a
// comparison with a list built from nothing tells whether skipping the other rows left anything
// stale.
TEST_F(MatchListBarTest, ARebuildDrawsOnlyTheRowsThatChangedAndShowsWhatNewRowsShow)
{
    CMatchListBar& bar = StartBar();
    CMatchList& list = *bar.GetList();
    // Without kept glyphs every character drawn is loaded: the count is the characters drawn.
    engine::TextRenderer& renderer = GetObjects().GetTextRenderer();
    renderer.SetGlyphCacheCapacity(0);
    Rank({MY_USER_ID, 2, 3, 4, 5, 6}, 3);
    MatchRanking& ranking = app.GetMatchRanking();
    // Names that differ make a row showing the wrong player differ in its pixels too.
    for (u32 i = 0; i < 6; ++i)
        SetTextField(ranking.entries[i].szNickname, "player" + std::to_string(ranking.entries[i].nUserId));
    bar.RebuildRows();

    struct Case
    {
        const char* pWhat;
        std::function<void()> change;
        // Indexes into the ranking as it stands after the change. New rows are not listed, so a
        // case may leave this empty and still draw.
        std::vector<std::size_t> redrawn; // of the rows kept
    };
    // The changes add up, each case starting from the ranking the one before it left, so their
    // order matters. Ending the promotion zone redraws rows 1 and 2, whose styles go from 2 and 1
    // to 4 and 3; row 0 keeps its own style 5 and the rows past the zone never had another. The
    // rotation lifts entry 6 to the front and pushes the other six down one, so all seven rows
    // show someone new.
    const std::vector<Case> cases = {
        {"nothing", [] {}, {}},
        {"a score", [&] { ranking.entries[3].nValue1 += 10; }, {3}},
        {"two players trade places", [&] { std::swap(ranking.entries[2], ranking.entries[4]); }, {2, 4}},
        {"one out, another keeping his score",
         [&]
         {
             ranking.entries[1].nEliminated = 1;
             ranking.entries[5].nEliminated = 1;
             ranking.entries[5].nState = -4;
         },
         {1}},
        {"the promotion zone ends", [&] { ranking.head.nPromotionZone = 0; }, {1, 2}},
        {"a newcomer at the end",
         [&]
         {
             ranking.entries[6] = ranking.entries[0];
             ranking.entries[6].nUserId = 77;
             SetTextField(ranking.entries[6].szNickname, "player77");
             ranking.head.nCount = 7;
         },
         {}},
        {"a newcomer at the top, everyone a place down",
         [&]
         {
             std::rotate(ranking.entries, ranking.entries + 6, ranking.entries + 7);
             ranking.head.nCount = 7;
         },
         {0, 1, 2, 3, 4, 5, 6}},
        {"the last three gone", [&] { ranking.head.nCount = 4; }, {}},
        {"the selected row loses its light",
         [&] { Send(list, CMatchList::CMD_ROW_PRESS, list.GetBlocks()[0]->GetId()); },
         {0}},
        {"everyone gone", [&] { ranking.head.nCount = 0; }, {}},
        {"all back", [&] { ranking.head.nCount = 6; }, {}},
    };
    for (const Case& c : cases)
    {
        // Runs before the marks and the glyph count are taken, so drawing caused by the change
        // itself, such as a press lighting its row, is not put down to the rebuild.
        c.change();
        // A copy of the pointers, since the rebuild changes the list's own and the old ones are
        // needed to check that row objects are reused.
        const std::vector<CMatchListBlock*> before = list.GetBlocks();
        // A mark in each row that only a drawing of the row covers.
        for (CMatchListBlock* pRow : before)
            pRow->GetCanvas()->SetPixel(MARK_X, MARK_Y, MARK_COLOR);
        const u64 nLoads = renderer.GetGlyphLoadCount();
        bar.RebuildRows();
        const std::vector<CMatchListBlock*> after = list.GetBlocks();
        // Rows are kept by position, not by player: going from seven to four keeps four, and from
        // six to seven keeps six, with the seventh new.
        const std::size_t nKept = std::min(before.size(), after.size());
        for (std::size_t i = 0; i < nKept; ++i)
        {
            EXPECT_EQ(after[i], before[i]) << c.pWhat << ": the row object stays";
            const bool bRedrawn = std::find(c.redrawn.begin(), c.redrawn.end(), i) != c.redrawn.end();
            EXPECT_EQ(after[i]->GetCanvas()->GetPixelColor(MARK_X, MARK_Y) != MARK_COLOR, bRedrawn)
                << c.pWhat << " row " << i;
        }
        // No glyph may be loaded when no kept row changes and none is added. "The last three gone"
        // meets this with 4 rows after 7, whereas "all back" redraws no kept row but grows from 0
        // to 6 and must load some.
        const bool bDrewNothing = c.redrawn.empty() && after.size() <= before.size();
        EXPECT_EQ(renderer.GetGlyphLoadCount() == nLoads, bDrewNothing) << c.pWhat;
        // Holds in each case, including the one that pressed a row just before: a rebuild drops
        // the selection.
        EXPECT_EQ(list.GetSelectedBlock(), nullptr) << c.pWhat;

        // Besides the marks, the rows show what the rows of a list built afresh show, in the
        // ranking's order.
        const std::vector<RowShown> kept = ShownRows(list);
        // Emptying the list makes the next rebuild create every row anew. It also gives the
        // following case unmarked rows to start with.
        list.Clear();
        bar.RebuildRows();
        const std::vector<RowShown> fresh = ShownRows(list);
        // The sizes are asserted because the loop below indexes both vectors and the ranking by
        // the same number.
        ASSERT_EQ(kept.size(), std::min<std::size_t>(ranking.head.nCount, MATCH_RANKING_CAPACITY)) << c.pWhat;
        ASSERT_EQ(kept.size(), fresh.size()) << c.pWhat;
        for (std::size_t i = 0; i < kept.size(); ++i)
        {
            EXPECT_EQ(kept[i].nUserId, ranking.entries[i].nUserId) << c.pWhat << " row " << i;
            EXPECT_TRUE(kept[i] == fresh[i]) << c.pWhat << " row " << i;
        }
    }
}

// The hovered row and the selected row are different ones here, so the light that survives can be
// told from the light that goes out.
TEST_F(MatchListBarTest, TheRowUnderTheMouseStaysLitAcrossARebuildAndAGoneRowIsForgotten)
{
    CMatchListBar& bar = StartBar();
    CMatchList& list = *bar.GetList();
    Rank({MY_USER_ID, 2, 3}, 0);
    bar.RebuildRows();
    std::vector<CMatchListBlock*> rows = list.GetBlocks();
    ASSERT_EQ(rows.size(), 3u);
    Send(list, CMatchList::CMD_ROW_ENTER, rows[1]->GetId());
    Send(list, CMatchList::CMD_ROW_PRESS, rows[2]->GetId());
    // Changes the hovered row's own entry, so the row has to be redrawn and still come out lit.
    app.GetMatchRanking().entries[1].nValue1 = 50;
    bar.RebuildRows();
    EXPECT_EQ(rows[1]->GetHighlight(), 1) << "the mouse is still on it";
    EXPECT_EQ(rows[2]->GetHighlight(), 0) << "the selection is forgotten";
    EXPECT_EQ(list.GetHoveredBlock(), rows[1]);
    // Its entry gone, the row goes, and so does the mouse's place on it.
    app.GetMatchRanking().head.nCount = 1;
    // Rows 1 and 2 leave the list here, so from now on the test asks the list and no longer
    // touches the old row pointers.
    bar.RebuildRows();
    EXPECT_EQ(list.GetBlocks().size(), 1u);
    EXPECT_EQ(list.GetHoveredBlock(), nullptr);
}

// Sets up an own row, one in the promotion zone, a lit one and an eliminated one, then rebuilds
// each as a lone block and expects the same pixels.
TEST_F(MatchListBarTest, ARowOverTheListsSharedFramesDrawsAsARowOverItsOwnPicture)
{
    CMatchListBar& bar = StartBar();
    CMatchList& list = *bar.GetList();
    Rank({MY_USER_ID, 2, 3, 4}, 2);
    app.GetMatchRanking().entries[3].nEliminated = 1;
    bar.RebuildRows();
    const std::vector<CMatchListBlock*> rows = list.GetBlocks();
    ASSERT_EQ(rows.size(), 4u);
    rows[2]->SetHighlight(1);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        // Without a list to share frames with, a row stretches the picture itself.
        auto* pAlone = GetStage().AddObject(std::make_unique<CMatchListBlock>());
        ASSERT_NE(pAlone, nullptr);
        MatchRankEntry entry;
        // The block takes a decoded entry and not the raw record, so the record's bytes are read
        // into one first.
        ASSERT_TRUE(ReadMatchRankEntry(RecordBytes(app.GetMatchRanking().entries[i]), entry));
        const engine::TextPrimitive& canvas = *rows[i]->GetCanvas();
        // Size, entry, style and highlight all come from the listed row, which leaves the source
        // of the frame as the difference between the two.
        pAlone->Create(0, canvas.GetCanvasWidth(), canvas.GetCanvasHeight(), entry, rows[i]->GetState());
        pAlone->SetHighlight(rows[i]->GetHighlight());
        const engine::TextPrimitive& alone = *pAlone->GetCanvas();
        int nDifferent = 0;
        for (i32 y = 0; y < canvas.GetCanvasHeight(); ++y)
            for (i32 x = 0; x < canvas.GetCanvasWidth(); ++x)
                nDifferent += canvas.GetPixelColor(x, y) != alone.GetPixelColor(x, y) ||
                              canvas.GetPixelAlpha(x, y) != alone.GetPixelAlpha(x, y);
        EXPECT_EQ(nDifferent, 0) << "row " << i;
    }
    // Without kept bands the comparison would say nothing about shared frames.
    EXPECT_GT(list.GetRowBands().GetKeptCount(), 0u);
}

// With no parts built, each call has to check for them before use; the test passes if all of them
// return and the getters stay null.
TEST_F(MatchListBarTest, WithoutItsPictureTheBarHasNoPartsAndEveryOperationSkipsThem)
{
    app.bMatchMode = true;
    StartStage(1060, 640, {{}, false, true});
    // Announced before the bar is created and added, as that is when it looks for its picture.
    ExpectMissingResource(CMatchListBar::BODY_IMAGE);
    auto pBar = std::make_unique<CMatchListBar>();
    CMatchListBar* pRaw = pBar.get();
    ASSERT_NE(GetStage().AddObject(std::move(pBar)), nullptr);
    EXPECT_EQ(pRaw->GetList(), nullptr);
    Rank({MY_USER_ID}, 0);
    pRaw->Layout();
    pRaw->RebuildRows();
    pRaw->DrawTitle();
    pRaw->DrawOwnPortrait();
    pRaw->StartClock();
    // Long enough for a tick to fall due, so the clock's update also runs without digits to write
    // to.
    RunFor(1100);
    pRaw->StopClock();
    pRaw->ShowEntrantCount(3);
    EXPECT_EQ(pRaw->GetInfo(), nullptr);
}

} // namespace

namespace
{

// Reuses the ranking and timing helpers but not StartBar, as here the side panel creates the bar
// itself.
class MatchListBarPanelTest : public MatchListBarTest
{
};

TEST_F(MatchListBarPanelTest, TheSidePanelOfAMatchRoomMakesTheBarAndHandsItTheMatchCommands)
{
    app.bMatchMode = true;
    app.GetCommandLineFields().nUserId = MY_USER_ID;
    // The factory lets the stage build the real side panel, whose type the cast below then
    // confirms.
    TestStageOptions options{{}, true, true, [] { return std::make_unique<CSidePanel>(); }};
    StartStage(1060, 640, std::move(options));
    auto* pPanel = dynamic_cast<CSidePanel*>(GetStage().GetSidePanel());
    ASSERT_NE(pPanel, nullptr);
    CMatchListBar* pBar = pPanel->GetMatchListBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->IsShown()) << "placed by the panel's layout";
    EXPECT_EQ(pBar->GetList()->GetViewWidth(), static_cast<i32>(pBar->GetWidth()) - 12) << "and laid out";

    // Events go to the panel and not to the list, so the checks below prove that the panel passes
    // them on to its bar.
    const auto send = [&](u32 nCode, uintptr_t p1 = 0)
    { static_cast<void>(pPanel->OnEvent(engine::MakeEngineEvent(0, nCode, p1))); };
    // The ranking is filled before the command is sent, because the command carries no data and
    // the rows come from the record.
    Rank({MY_USER_ID, 2}, 0);
    send(CSidePanel::CMD_PANEL_MATCH_RANKING);
    EXPECT_EQ(Rows().size(), 2u);
    send(CSidePanel::CMD_PANEL_MATCH_BEGIN);
    EXPECT_NE(pBar->GetClockKey(), 0u);
    RunFor(1010);
    EXPECT_EQ(pBar->GetElapsedSeconds(), 1);
    send(CSidePanel::CMD_PANEL_MATCH_CLOCK_STOP);
    EXPECT_EQ(pBar->GetClockKey(), 0u);
    app.GetMatchRecord().nSecondsToStart = static_cast<u32>(-60);
    // Refreshing also resumes the stopped clock from the record: -60 seconds to the start reads as
    // 60 elapsed.
    pPanel->RefreshMatchList();
    EXPECT_EQ(pBar->GetElapsedSeconds(), 60);
}

// The tagged text leaves a large bold style behind, so the reset has something to undo; without it
// the defaults would pass untested.
TEST_F(MatchListBarTest, TheListStartsItsLinesInTheChatsPlainStyle)
{
    CMatchListBar& bar = StartBar();
    CMatchList& list = *bar.GetList();
    list.AddText("<s=20,e=b>bold");
    list.ResetStyle();
    const engine::RichTextStyle& style = list.GetStyle();
    EXPECT_EQ(style.font.nSize, 12);
    // The mask limits the check to bold, italic and underline, leaving other style bits free to be
    // set.
    EXPECT_EQ(style.nStyleBits & (engine::RTE_BOLD | engine::RTE_ITALIC | engine::RTE_UNDERLINE), 0u);
    EXPECT_EQ(style.font.GetFaceName(), engine::DEFAULT_FONT_FACE);
}

} // namespace
