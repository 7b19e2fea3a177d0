#include "mahjong/MahjongAdvertBar.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/panel/UserListScrollBar.h"
#include "mahjong/MahjongSidePanel.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/GameResultRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/mahjong/StandInMahjongApp.h"
#include "tests/support/stage/HistoryCells.h"
#include "tests/support/stage/StageFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The game end's record: its fixed part and four seats' entries; the frame's result record
// is its start.
constexpr std::size_t GAME_END_SIZE = 2276 + 4 * 172;
constexpr i32 TAB_STRIP = 28;
constexpr i32 TITLE = 22;
constexpr i32 ROW = 26;
constexpr i32 COLUMN = 70;
constexpr i32 SCROLL = 17;
constexpr i32 PANEL_LEFT = 550;
constexpr i32 PANEL_TOP = 20;
constexpr i32 PANEL_WIDTH = 250; // the bars 242 wide

// The scores of round r (from 1) of the two taken chairs: a score room's points and a silver
// room's silver differ, so that a cell tells which the history holds.
i32 ScoreOf(i32 nChair, i32 r)
{
    return nChair == 0 ? 10 * r : -r;
}
i32 SilverOf(i32 nChair, i32 r)
{
    return nChair == 0 ? 1000 + r : -2000 - r;
}

// The mahjong panel on the screen stage of the stand-in game, whose handler takes the game's
// end as the variant's does.
class MahjongAdvertBarTest : public StageFixtureOf<StandInMahjongApp>
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override
    {
        return std::make_unique<CMahjongSidePanel>();
    }

    void StartPanel()
    {
        app.GetCommandLineFields().nUserId = 501;
        StartScreen();
        engine::EngineObject& stage = GetStage();
        stage.SetIntProperty(PROP_LIST_HEADER_HEIGHT, TAB_STRIP);
        stage.SetIntProperty(PROP_LIST_FOOTER_HEIGHT, TITLE);
        stage.SetIntProperty(PROP_LIST_ROW_HEIGHT, ROW);
        stage.SetIntProperty(PROP_HISTORY_SCROLL_STEP, COLUMN);
        stage.SetIntProperty(PROP_HSCROLL_HEIGHT, SCROLL);
        m_pPanel = dynamic_cast<CMahjongSidePanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetRect({PANEL_LEFT, PANEL_TOP, PANEL_LEFT + PANEL_WIDTH, PANEL_TOP + 560});
        m_pBar = dynamic_cast<CMahjongAdvertBar*>(m_pPanel->GetAdvertBar());
        ASSERT_NE(m_pBar, nullptr);
        ASSERT_TRUE(ConnectToServer());
        Pass();
    }

    // One round's result as the game server ends a game: the notification comes over the socket
    // and through the stand-in game's handler to the application's game result.
    void PlayRound(i32 r)
    {
        GameResultRecord result;
        for (i32 nChair : {0, 2})
        {
            result.nScoreChange[nChair] = ScoreOf(nChair, r);
            result.nSilverChange[nChair] = SilverOf(nChair, r);
        }
        std::vector<u8> end(GAME_END_SIZE);
        std::memcpy(end.data(), &result, sizeof(result));
        server.SendNotification(StandInNotifyHandler::NTF_GAME_END, end);
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        ASSERT_EQ(delivery.pRecord->head.nCode, StandInNotifyHandler::NTF_GAME_END);
        ASSERT_TRUE(app.GetNotifyHandler()->OnNotify(
            delivery.pRecord->head.nCode, {delivery.pRecord->pData.get(), delivery.pRecord->nLength}));
        Pass();
    }

    [[nodiscard]] bool CellShows(i32 cx, i32 cy, const std::string& text, u32 nPen, i32 nWeight)
    {
        return HistoryCellShows(GetStage(), *m_pBar->GetHistoryTable(), app.GetAdvBkColor(),
                                {cx, cy, text, nPen, nWeight});
    }

    [[nodiscard]] i32 ScrollOffset() const
    {
        return static_cast<i32>(m_pBar->GetLeft() - m_pBar->GetHistoryTable()->GetLeft());
    }

    CMahjongSidePanel* m_pPanel = nullptr;
    CMahjongAdvertBar* m_pBar = nullptr;
};

struct HistoryRoom
{
    u32 nOptions;
    const char* pszTotal;
    i32 (*value)(i32 nChair, i32 r);
};

class MahjongRoundHistoryTest : public MahjongAdvertBarTest, public testing::WithParamInterface<HistoryRoom>
{
};

TEST_P(MahjongRoundHistoryTest, EveryResultAddsAColumnNewestFirstUpToThirty)
{
    const HistoryRoom room = GetParam();
    app.GetRoomRecord().nOptions = room.nOptions;
    // Chairs 0 and 2 taken: the rows leave no gap for chair 1.
    app.Seat(0, 501, "我");
    app.Seat(2, 503, "对面<b>");
    StartPanel();
    const u32 nText = app.GetAdvTextColor();
    const u32 nHeader = app.GetAdvHeaderColor();
    const i32 nRow0 = TITLE + ROW / 2;
    const i32 nRow1 = nRow0 + ROW;

    struct Step
    {
        i32 nRounds; // played by now
        i32 nWidth;
    };
    const Step steps[] = {{0, 250}, {1, 250}, {2, 320}, {30, 2280}, {31, 2280}, {45, 2280}};
    i32 nPlayed = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.nRounds);
        // The player had scrolled: a new result brings the view back to the left end.
        if (step.nRounds > nPlayed)
            m_pBar->ScrollHistoryRight();
        while (nPlayed < step.nRounds)
            PlayRound(++nPlayed);
        const engine::TextPrimitive& table = *m_pBar->GetHistoryTable();
        EXPECT_EQ(table.GetCanvasWidth(), step.nWidth);
        EXPECT_EQ(table.GetCanvasHeight(), 4 * ROW + TITLE);
        EXPECT_EQ(m_pBar->GetScrollBar()->GetExactPosition(), 0.0);
        EXPECT_EQ(ScrollOffset(), 0);
        EXPECT_TRUE(CellShows(110 + COLUMN / 2, ROW / 2 - 1, room.pszTotal, nHeader, 600));

        i32 nTotal0 = 0;
        i32 nTotal2 = 0;
        for (i32 r = 1; r <= nPlayed; ++r)
        {
            nTotal0 += room.value(0, r);
            nTotal2 += room.value(2, r);
        }
        EXPECT_TRUE(CellShows(110 + COLUMN / 2, nRow0, std::to_string(nTotal0), nText, 400));
        EXPECT_TRUE(CellShows(110 + COLUMN / 2, nRow1, std::to_string(nTotal2), nText, 400));
        // The newest round leftmost, the oldest kept (at most 30 back) rightmost.
        if (nPlayed > 0)
        {
            const i32 nOldest = std::max(1, nPlayed - 29);
            const i32 nLast = nPlayed - nOldest;
            EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, ROW / 2 - 1,
                                  "第" + std::to_string(nPlayed) + "局", nHeader, 600));
            EXPECT_TRUE(CellShows(110 + (nLast + 1) * COLUMN + COLUMN / 2, ROW / 2 - 1,
                                  "第" + std::to_string(nOldest) + "局", nHeader, 600));
            EXPECT_TRUE(CellShows(110 + COLUMN + COLUMN / 2, nRow0, std::to_string(room.value(0, nPlayed)),
                                  nText, 400));
            EXPECT_TRUE(CellShows(110 + (nLast + 1) * COLUMN + COLUMN / 2, nRow1,
                                  std::to_string(room.value(2, nOldest)), nText, 400));
        }
        // The third row is empty: no total of an empty chair.
        EXPECT_FALSE(CellShows(110 + COLUMN / 2, nRow1 + ROW, "0", nText, 400));
        // The names plain, as the nickname stands.
        const i32 nNameCentre = TITLE + 7 + 6;
        bool bNameInk = false;
        for (i32 x = 9; x < 60; ++x)
            bNameInk = bNameInk || table.GetPixelColor(x, nNameCentre + ROW) == nText;
        EXPECT_TRUE(bNameInk);
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, MahjongRoundHistoryTest,
                         testing::Values(HistoryRoom{0, "总积分", ScoreOf},
                                         HistoryRoom{ROOM_OPTION_SILVER, "总银子", SilverOf}));

TEST_F(MahjongAdvertBarTest, TheTitlesAreBoldAndTheColumnLinesStartBelowTheTitleRow)
{
    app.Seat(0, 501, "我");
    StartPanel();
    PlayRound(1);
    const engine::TextPrimitive& table = *m_pBar->GetHistoryTable();
    // A pen colour is kept in the canvas as it is given.
    const u32 nGrid = app.GetAdvGridColor();
    const u32 nHeader = app.GetAdvHeaderColor();
    EXPECT_TRUE(CellShows(215, ROW / 2 - 1, "第1局", nHeader, 600));
    EXPECT_FALSE(CellShows(215, ROW / 2 - 1, "第1局", nHeader, 400));
    for (const i32 x : {110, 110 + COLUMN})
    {
        EXPECT_EQ(table.GetPixelColor(x, TITLE + 3), nGrid) << x;
        EXPECT_EQ(table.GetPixelColor(x, 4 * ROW + TITLE - 2), nGrid) << x;
        EXPECT_NE(table.GetPixelColor(x, 0), nGrid) << x;
    }
    for (const i32 r : {0, 1, 3})
        EXPECT_EQ(table.GetPixelColor(5, TITLE + r * ROW), nGrid) << r;
}

TEST_F(MahjongAdvertBarTest, TheTabsSitOnTheStripsLowerEdgeAndTheWebViewFillsTheBarBelowIt)
{
    struct Case
    {
        i32 nTitle;
        i32 nDrop; // the tabs one pixel lower when the table's height is odd
    };
    StartPanel();
    for (const Case c : {Case{TITLE, 0}, Case{TITLE + 1, 1}})
    {
        SCOPED_TRACE(c.nTitle);
        GetStage().SetIntProperty(PROP_LIST_FOOTER_HEIGHT, c.nTitle);
        m_pPanel->Layout();
        const double fTop = m_pBar->GetTop();
        const engine::Button& advert = *m_pBar->GetAdvertTab();
        ASSERT_NE(m_pBar->GetScoreTab(), nullptr);
        const engine::Button& score = *m_pBar->GetScoreTab();
        EXPECT_EQ(advert.GetLeft(), m_pBar->GetLeft() + 1);
        EXPECT_EQ(advert.GetBottom(), fTop + TAB_STRIP + c.nDrop);
        EXPECT_EQ(score.GetLeft(), advert.GetRight());
        EXPECT_EQ(score.GetBottom(), fTop + TAB_STRIP + c.nDrop);

        const host::HostRect rect = m_pBar->GetBrowser().GetView()->GetRect();
        EXPECT_EQ(rect.left, static_cast<i32>(m_pBar->GetLeft()));
        EXPECT_EQ(rect.top, static_cast<i32>(fTop) + TAB_STRIP);
        EXPECT_EQ(rect.right - rect.left, static_cast<i32>(m_pBar->GetWidth()));
        EXPECT_EQ(rect.bottom - rect.top, 4 * ROW + SCROLL + c.nTitle);
        EXPECT_NEAR(m_pBar->GetHistoryTable()->GetTop(), fTop + TAB_STRIP, 0.5);
    }
}

TEST_F(MahjongAdvertBarTest, ASeatedPlayerInARoomWithBitEightGetsOnlyTheAdvertTab)
{
    app.SetRoomConfig(ROOM_CONFIG_8);
    StartPanel();
    EXPECT_EQ(m_pBar->GetScoreTab(), nullptr);
    EXPECT_EQ(m_pBar->GetHistoryTable(), nullptr);
    ASSERT_NE(m_pBar->GetAdvertTab(), nullptr);
    EXPECT_EQ(m_pBar->GetAdvertTab()->GetLeft(), m_pBar->GetLeft() + 1);
    EXPECT_EQ(m_pBar->GetAdvertTab()->GetBottom(), m_pBar->GetTop() + TAB_STRIP);
    // A result still comes in without a table to draw it on.
    PlayRound(1);
    EXPECT_EQ(app.GetRoundHistory().nGameCount, 1u);
}

} // namespace
