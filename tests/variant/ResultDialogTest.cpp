#include "variant/ResultDialog.h"

#include "engine/core/EngineEvent.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/ListRow.h"
#include "engine/objects/widgets/NumberText.h"
#include "host/media/VirtualKeys.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/SidePanelCommands.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/window/TextLegibility.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace result_dialog_test
{

constexpr i32 MY_CHAIR = 2;
constexpr u32 BLACK_RGB = 0x000000;
constexpr u32 BLUE_RGB = 0x0000FF;
constexpr const char* FAN_NAMES = "屁胡|清一色|对对胡|七对";
constexpr std::array<const char*, 4> NAMES = {"张三", "李四", "王五", "赵六"};

// The chat lines the application adds, as the side panel would show them.
class ChatLines : public engine::EngineObject
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode == CSidePanelCommands::CMD_PANEL_ADD_CHAT && event.BorrowText() != nullptr)
            lines.emplace_back(event.BorrowText());
        return 1;
    }

    std::vector<std::string> lines;
};

// The play area, keeping the codes that reach it.
class ResultView : public CVariantMainView
{
public:
    int OnEvent(const engine::EngineEvent& event) override
    {
        codes.push_back(event.nCode);
        return CVariantMainView::OnEvent(event);
    }
    [[nodiscard]] CResultDialog* Dialog() const { return m_pResultDialog; }

    std::vector<u32> codes;
};

class ResultApp : public TestAppOf<CVariantApp>
{
public:
    void Seat(i32 nChair, std::string_view nickname)
    {
        PlayerRecord& record =
            SeatPlayer(*GetSeatRecord(nChair), nChair, 100 + static_cast<u32>(nChair), nickname);
        record.nCharacterId = static_cast<u32>(nChair);
    }
};

// One seat's result entry behind the record, word by word.
struct SeatEntry
{
    i32 nSeat = 0;
    std::array<i32, 32> fans{};
    i32 nExposedKongs = 0;
    i32 nConcealedKongs = 0;
    i32 nWinOrder = 0;
    i32 nFedBy = -1;
};

// A game-end record built field by field: nobody won, every seat not ready, a silver table.
struct EndRecord
{
    EndRecord()
    {
        Put(23, 10);
        Put(134, static_cast<u32>(-1));
        std::memcpy(bytes.data() + 1216, FAN_NAMES, std::strlen(FAN_NAMES));
    }
    void Put(std::size_t nWord, u32 nValue) { std::memcpy(bytes.data() + 4 * nWord, &nValue, 4); }
    void Kind(i32 nSeat, i32 nKind) { Put(140 + static_cast<std::size_t>(nSeat), static_cast<u32>(nKind)); }
    void Total(i32 nSeat, i32 nSilver)
    {
        Put(48 + static_cast<std::size_t>(nSeat), static_cast<u32>(nSilver));
    }
    void Fee(i32 nSeat, i32 nFee) { Put(56 + static_cast<std::size_t>(nSeat), static_cast<u32>(nFee)); }
    SeatEntry& Entry(i32 nSeat)
    {
        entries.push_back({});
        entries.back().nSeat = nSeat;
        return entries.back();
    }

    // The fixed part, then the entries, counted in word 145.
    [[nodiscard]] std::vector<u8> Bytes() const
    {
        std::vector<u8> all = bytes;
        const auto nCount = static_cast<u32>(entries.size());
        std::memcpy(all.data() + 4 * 145, &nCount, 4);
        for (const SeatEntry& e : entries)
        {
            std::array<i32, 43> words{};
            words[0] = e.nSeat;
            std::copy(e.fans.begin(), e.fans.end(), words.begin() + 3);
            words[36] = e.nExposedKongs;
            words[37] = e.nConcealedKongs;
            words[38] = e.nWinOrder;
            words[39] = e.nFedBy;
            const auto* p = reinterpret_cast<const u8*>(words.data());
            all.insert(all.end(), p, p + sizeof(words));
        }
        return all;
    }

    std::vector<u8> bytes = std::vector<u8>(GAME_END_BYTES);
    std::vector<SeatEntry> entries;
};

class ResultDialogTest : public StageFixtureOf<ResultApp>
{
protected:
    void SetUp() override
    {
        StageFixtureOf::SetUp();
        ScreenStage& stage = StartScreen();
        // Watching from now on, in place of the window's own look at its last frame.
        m_pLog = std::make_unique<engine::test::DrawnTextLog>();
        app.GetCommandLineFields().nChair = MY_CHAIR;
        for (i32 nChair = 0; nChair < 4; ++nChair)
            app.Seat(nChair, NAMES[static_cast<std::size_t>(nChair)]);
        if (engine::EngineNode* pOld = stage.FindObjectByName(FRAME_NAME_MAIN_GAME))
            pOld->ClearName();
        // Named before it is built, as the stage names its play area: the OK button finds it.
        auto pView = std::make_unique<ResultView>();
        pView->SetName(FRAME_NAME_MAIN_GAME);
        m_pView = AddScreen(std::move(pView));
        ASSERT_NE(m_pView, nullptr);
        // The dialog waits for the first result: a table opens long before its first hand ends.
        ASSERT_EQ(m_pView->Dialog(), nullptr);
        stage.SetMainGame(m_pView);
        app.pMainGame = m_pView;
        app.pSidePanel = &chat;
    }

    void Show(const EndRecord& record)
    {
        const std::vector<u8> bytes = record.Bytes();
        ASSERT_TRUE(app.GetVariantData().ApplyGameEnd(bytes));
        chat.lines.clear();
        View().ShowGameResult(bytes);
    }

    [[nodiscard]] ResultView& View() { return *m_pView; }
    [[nodiscard]] CResultDialog& Dialog() { return *m_pView->Dialog(); }
    [[nodiscard]] CResultListItem& Row(i32 nSeat)
    {
        CResultListItem* pRow = Dialog().GetUserList()->GetRowObject(nSeat);
        EXPECT_NE(pRow, nullptr);
        return *pRow;
    }
    [[nodiscard]] std::vector<engine::test::DrawnText> Drawn(const engine::TextPrimitive* pCanvas) const
    {
        return pCanvas != nullptr ? m_pLog->TextsOf(*pCanvas) : std::vector<engine::test::DrawnText>{};
    }
    [[nodiscard]] std::vector<std::string> Texts(const engine::TextPrimitive* pCanvas) const
    {
        std::vector<std::string> texts;
        for (const engine::test::DrawnText& drawn : Drawn(pCanvas))
            texts.push_back(drawn.text);
        return texts;
    }
    [[nodiscard]] std::vector<std::string> FanRows()
    {
        std::vector<std::string> rows;
        CResultList& list = *Dialog().GetFanList();
        for (i32 i = 0; i < list.GetRowCount(); ++i)
            if (const CResultListItem* pRow = list.GetRowObject(i))
                rows.push_back(std::string(CellText(pRow->GetFanLine().szName)) + " " +
                               std::to_string(pRow->GetFanLine().nValue));
        return rows;
    }
    void PressRow(CResultList& list, CResultListItem& row)
    {
        const auto* pRow = static_cast<engine::ListRow*>(&row);
        static_cast<void>(list.OnEvent(engine::MakeEngineEvent(
            list.GetId(), engine::ListRow::CMD_LIST_ROW_PRESSED, reinterpret_cast<uintptr_t>(pRow))));
    }

    ChatLines chat;

private:
    std::unique_ptr<engine::test::DrawnTextLog> m_pLog;
    ResultView* m_pView = nullptr; // owned by the object module
};

// The status column by each result kind, the kongs at the base silver and the totals; names and
// statuses drawn where their columns are, my row in blue.
TEST_F(ResultDialogTest, EachPlayerRowShowsStatusKongsAndTotal)
{
    struct Case
    {
        i32 nKind;
        i32 nWinOrder;
        i32 nFedBy;
        const char* status;
    };
    const Case cases[] = {
        {1, 1, 1, "李四  放炮"}, {2, 1, -1, "自摸(关3家)"}, {2, 2, -1, "自摸(关2家)"}, {4, 1, 3, "抢杠"},
        {32, 0, -1, "听牌"},     {16, 0, -1, "花猪"},       {0, 0, -1, "未听牌"},      {64, 0, -1, "未听牌"},
        {1, 1, 9, "  放炮"},     {1, 1, -1, "  放炮"},
    };
    for (const Case& c : cases)
    {
        EndRecord record;
        record.Kind(0, c.nKind);
        SeatEntry& entry = record.Entry(0);
        entry.nWinOrder = c.nWinOrder;
        entry.nFedBy = c.nFedBy;
        Show(record);
        EXPECT_EQ(CellText(Row(0).GetPlayerLine().szStatus), c.status) << c.nKind << " " << c.nFedBy;
    }

    EndRecord record;
    record.Put(23, 20);
    record.Total(MY_CHAIR, 300);
    record.Total(0, -120);
    record.Put(40 + MY_CHAIR, 15);
    SeatEntry& mine = record.Entry(MY_CHAIR);
    mine.nExposedKongs = 8;
    mine.nConcealedKongs = 3;
    record.Entry(0).nExposedKongs = -2;
    Show(record);
    EXPECT_TRUE(Dialog().IsShown());
    const ResultPlayerLine& line = Row(MY_CHAIR).GetPlayerLine();
    EXPECT_EQ(line.nTotal, 300);
    EXPECT_EQ(line.nScore, 15);
    EXPECT_EQ(line.nGang, 220);
    EXPECT_EQ(CellText(line.szName), "王五");
    const std::vector<engine::test::DrawnText> drawn = Drawn(Row(MY_CHAIR).GetTextCanvas());
    ASSERT_EQ(drawn.size(), 4u);
    const std::array<const char*, 4> texts = {"王五", "未听牌", "220两", "300两"};
    const std::array<i32, 4> lefts = {8, 212, 365, 481};
    for (std::size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_EQ(drawn[i].text, texts[i]);
        EXPECT_EQ(drawn[i].nRgb, BLUE_RGB) << texts[i];
        EXPECT_GE(drawn[i].inked.left, lefts[i]) << texts[i];
        EXPECT_LE(drawn[i].inked.left, lefts[i] + 3) << texts[i];
    }
    EXPECT_EQ(Texts(Row(0).GetTextCanvas()), (std::vector<std::string>{"张三", "未听牌", "-40两", "-120两"}));
    for (const engine::test::DrawnText& text : Drawn(Row(0).GetTextCanvas()))
        EXPECT_EQ(text.nRgb, BLACK_RGB) << text.text;
    // A seat without its entry pays no kongs.
    EXPECT_EQ(Texts(Row(3).GetTextCanvas()), (std::vector<std::string>{"赵六", "未听牌", "0两", "0两"}));
}

// A table playing for score shows no kong silver; the silver line is then the change before the fee.
TEST_F(ResultDialogTest, SilverLineTakesTheFeeBackAndTheKongsOut)
{
    EndRecord record;
    record.Put(23, 20);
    record.Total(MY_CHAIR, 300);
    record.Fee(MY_CHAIR, 20);
    SeatEntry& mine = record.Entry(MY_CHAIR);
    mine.nExposedKongs = 8;
    mine.nConcealedKongs = 3;
    Show(record);
    EXPECT_EQ(Texts(Dialog().GetFanHeader()), (std::vector<std::string>{"名目", "番数", "银子", "100两"}));

    record.Put(23, 0);
    Show(record);
    EXPECT_EQ(Texts(Dialog().GetFanHeader()), (std::vector<std::string>{"名目", "番数", "银子", "320两"}));
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(Row(nSeat).GetPlayerLine().nGang, 0) << nSeat;
    EXPECT_EQ(Texts(Row(MY_CHAIR).GetTextCanvas())[2], "0两");
}

// The next bout's deposit in the image digits and "两", left-aligned at (20, 27) of its panel.
TEST_F(ResultDialogTest, DepositIsDrawnInImageDigits)
{
    EndRecord record;
    record.Put(104, 500);
    Show(record);
    const engine::TextPrimitive& panel = *Dialog().GetDepositPanel();
    auto* pDigits = GetRoot().AddObject(std::make_unique<engine::NumberText>());
    pDigits->CreateDigits("digit_basesdeposit_big", engine::IMAGEFONT_GLYPH_SIZE);
    pDigits->AddGlyph("两", GetRoot().FindResource("deposit_liang_big", 0));
    const auto sameAsDrawn = [&](const char* text)
    {
        engine::TextPrimitive* pExpected =
            GetRoot().CreateText(150, 50, engine::TextPrimitive::TRANSPARENT_COLOR);
        pDigits->DrawString(*pExpected, 20.0, 27.0, text, engine::IMAGEFONT_DRAW_FROM_X);
        i32 nInked = 0;
        for (i32 y = 20; y < 50; ++y)
            for (i32 x = 0; x < 150; ++x)
            {
                if (panel.GetPixelAlpha(x, y) != pExpected->GetPixelAlpha(x, y) ||
                    (panel.GetPixelAlpha(x, y) != 0 &&
                     panel.GetPixelColor(x, y) != pExpected->GetPixelColor(x, y)))
                    return false;
                nInked += panel.GetPixelAlpha(x, y) != 0 ? 1 : 0;
            }
        return nInked > 0;
    };
    EXPECT_TRUE(sameAsDrawn("500两"));
    EXPECT_FALSE(sameAsDrawn("300两"));
}

// Scored fans only: the plain win without a count, the others by their size, names from the
// record's table and empty past it; a seat without an entry has no fans.
TEST_F(ResultDialogTest, FanListShowsTheScoredFansOfTheShownSeat)
{
    EndRecord record;
    SeatEntry& mine = record.Entry(MY_CHAIR);
    mine.fans[0] = 2;
    mine.fans[1] = -4;
    mine.fans[3] = 6;
    mine.fans[5] = 1;
    mine.fans[31] = -3;
    Show(record);
    EXPECT_EQ(FanRows(), (std::vector<std::string>{"屁胡 0", "清一色 4", "七对 6", " 1", " 3"}));
    const CResultListItem* pFirst = Dialog().GetFanList()->GetRowObject(0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Texts(pFirst->GetTextCanvas()), (std::vector<std::string>{"屁胡", "0番"}));
    EXPECT_EQ(pFirst->GetKind(), CResultListItem::Kind::Fan);

    struct NameCase
    {
        i32 nFan;
        const char* name;
    };
    for (const NameCase& c : {NameCase{0, "屁胡"}, NameCase{2, "对对胡"}, NameCase{3, "七对"},
                              NameCase{4, ""}, NameCase{-1, ""}, NameCase{200, ""}})
        EXPECT_EQ(Dialog().GetFanName(c.nFan), c.name) << c.nFan;

    // Rebuilt rows are each a line exactly as high as the row.
    Show(record);
    for (i32 i = 0; i < 5; ++i)
        EXPECT_EQ(Dialog().GetFanList()->GetElementAt(i)->nLineTop, 14 * i) << i;

    EndRecord other;
    other.Entry(0).fans[1] = 2;
    Show(other);
    EXPECT_TRUE(FanRows().empty());
}

// The result icon at (13, 68) of the seat header by the seat's kind, none for a seat not ready.
TEST_F(ResultDialogTest, SeatHeaderShowsTheResultIcon)
{
    struct Case
    {
        i32 nKind;
        const char* icon;
    };
    const Case cases[] = {{1, "icon_hu"},      {2, "icon_hu"},    {4, "icon_hu"},
                          {16, "icon_huazhu"}, {32, "icon_ting"}, {0, nullptr}};
    for (const Case& c : cases)
    {
        EndRecord record;
        record.Kind(MY_CHAIR, c.nKind);
        Show(record);
        const engine::TextPrimitive& panel = *Dialog().GetSeatPanel();
        EXPECT_EQ(Texts(&panel), std::vector<std::string>{"王五"}) << c.nKind;
        for (const char* pIcon : {"icon_hu", "icon_huazhu", "icon_ting"})
        {
            const auto [at, nAlpha] = MostOpaquePixel(pIcon);
            ASSERT_EQ(nAlpha, 0xFFu) << pIcon;
            const bool bShown = panel.GetPixelAlpha(13 + at.x, 68 + at.y) != 0 &&
                                panel.GetPixelColor(13 + at.x, 68 + at.y) ==
                                    CanvasColor(PicturePixel(pIcon, at.x, at.y) & 0xFFFFFF);
            EXPECT_EQ(bShown, c.icon != nullptr && std::string(c.icon) == pIcon) << c.nKind << " " << pIcon;
        }
    }
}

// Nobody won: my row has the hover look; a winner's row has it even when it is not mine.
TEST_F(ResultDialogTest, HighlightsMyRowOrTheWinnersRow)
{
    const auto frames = [&]
    {
        std::vector<u32> frames;
        for (i32 nSeat = 0; nSeat < 4; ++nSeat)
            frames.push_back(Row(nSeat).GetRowPicture()->GetFrame());
        return frames;
    };
    EndRecord record;
    Show(record);
    EXPECT_EQ(frames(), (std::vector<u32>{0, 1, 2, 1}));
    record.Put(134, 0);
    Show(record);
    EXPECT_EQ(frames(), (std::vector<u32>{2, 1, 0, 1}));
    record.Put(134, 7);
    Show(record);
    EXPECT_EQ(frames(), (std::vector<u32>{0, 1, 0, 1}));
}

// Each seat not ready pays the ready seats: one line each, with a closing empty line; no ready
// seat, no line at all.
TEST_F(ResultDialogTest, BigCallLinesNameTheReadySeatsEachUnreadySeatPays)
{
    EndRecord record;
    record.Kind(0, 2);
    record.Kind(1, 16);
    Show(record);
    EXPECT_TRUE(chat.lines.empty());

    app.Seat(0, "A<c=1>");
    app.Seat(1, "B");
    record.Kind(0, 32);
    record.Kind(1, 32);
    record.Kind(3, 1);
    Show(record);
    EXPECT_EQ(chat.lines, (std::vector<std::string>{
                              "<c=16711680>王五 <c=0>未听牌 大叫给：<c=16711680> A#<c=1#> B\r\n", "\r\n"}));

    // Every seat out of play or ready: nobody pays.
    record.Kind(MY_CHAIR, 4);
    Show(record);
    EXPECT_TRUE(chat.lines.empty());
}

// A 31-byte nickname fills its name cell and its discarder's status whole; a text too long for a
// cell is cut at a whole character.
TEST_F(ResultDialogTest, LongNicknamesStayWholeInTheirCells)
{
    const std::string longName = "一二三四五六七八九十壹贰叁肆伍x";
    ASSERT_EQ(longName.size(), 31u);
    app.Seat(1, longName);
    EndRecord record;
    record.Kind(0, 1);
    record.Entry(0).nFedBy = 1;
    Show(record);
    EXPECT_EQ(CellText(Row(1).GetPlayerLine().szName), longName);
    EXPECT_EQ(CellText(Row(0).GetPlayerLine().szStatus), longName + "  放炮");
    EXPECT_EQ(Texts(Row(0).GetTextCanvas())[1], longName + "  放炮");

    char field[8];
    CopyCellText(field, "一二三四五");
    EXPECT_EQ(CellText(field), "一二..");
    CopyCellText(field, "ab一二三");
    EXPECT_EQ(CellText(field), "ab一..");
}

// A player row's press selects it and shows its seat; the shown seat's row changes only its
// selection; a fan row's press only selects.
TEST_F(ResultDialogTest, PressingAPlayerRowShowsThatSeat)
{
    EndRecord record;
    record.Entry(MY_CHAIR).fans[1] = 2;
    record.Entry(0).fans[2] = 3;
    Show(record);
    CResultList& users = *Dialog().GetUserList();
    const CResultListItem* pFan = Dialog().GetFanList()->GetRowObject(0);

    PressRow(users, Row(MY_CHAIR));
    EXPECT_EQ(users.GetSelectedRow(), &Row(MY_CHAIR));
    EXPECT_EQ(Row(MY_CHAIR).GetRowPicture()->GetFrame(), engine::ListRow::FRAME_SELECTED);
    EXPECT_EQ(Dialog().GetFanList()->GetRowObject(0), pFan) << "the fan rows stay";

    PressRow(users, Row(0));
    EXPECT_EQ(Dialog().GetSelectedSeat(), 0);
    EXPECT_EQ(users.GetSelectedRow(), &Row(0));
    EXPECT_EQ(FanRows(), std::vector<std::string>{"对对胡 3"});
    EXPECT_EQ(Texts(Dialog().GetSeatPanel()), std::vector<std::string>{"张三"});
    EXPECT_EQ(Texts(Dialog().GetFanHeader()).back(), "0两");

    // Again: unselected, the seat stays shown.
    PressRow(users, Row(0));
    EXPECT_EQ(users.GetSelectedRow(), nullptr);
    EXPECT_EQ(Dialog().GetSelectedSeat(), 0);

    CResultList& fans = *Dialog().GetFanList();
    PressRow(fans, *fans.GetRowObject(0));
    EXPECT_EQ(fans.GetSelectedRow(), fans.GetRowObject(0));
    EXPECT_EQ(Dialog().GetSelectedSeat(), 0);

    // A pointer that is no row of the list selects nothing.
    static_cast<void>(users.OnEvent(
        engine::MakeEngineEvent(users.GetId(), engine::ListRow::CMD_LIST_ROW_PRESSED, uintptr_t{0x10})));
    EXPECT_EQ(users.GetSelectedRow(), nullptr);
    // Seats outside the table show an empty header.
    static_cast<void>(Dialog().OnEvent(
        engine::MakeEngineEvent(Dialog().GetId(), CResultList::CMD_RESULT_SHOW_SEAT, uintptr_t{9})));
    for (const std::string& text : Texts(Dialog().GetSeatPanel()))
        EXPECT_TRUE(text.empty()) << text;
    EXPECT_TRUE(FanRows().empty());
}

// Made at the first result, centred in the play area as it is laid out then and at each layout
// after, one row a line; Enter presses OK, which tells the play area.
TEST_F(ResultDialogTest, CentredFromTheFirstResultAndEnterPressesOk)
{
    View().SetRect({0, 0, 700, 560});
    View().Layout();
    EndRecord record;
    Show(record);
    Pass();
    EXPECT_TRUE(Dialog().IsShown());
    EXPECT_EQ(GetRoot().FindObjectByName(CResultDialog::OBJECT_NAME), &Dialog());
    EXPECT_EQ(Dialog().GetX(), 350);
    EXPECT_EQ(Dialog().GetY(), 280);
    EXPECT_EQ(Dialog().GetUserList()->GetX(), 343);
    EXPECT_EQ(Dialog().GetUserList()->GetY(), Dialog().GetBack()->GetTop() + 277);
    for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        EXPECT_EQ(Dialog().GetUserList()->GetElementAt(nSeat)->nLineTop, 28 * nSeat) << nSeat;
    View().SetRect({0, 0, 900, 600});
    View().Layout();
    EXPECT_EQ(Dialog().GetX(), 450);
    EXPECT_EQ(Dialog().GetY(), 300);

    engine::EngineNode* pOk = Dialog().GetOkButton();
    ASSERT_NE(pOk, nullptr);
    EXPECT_TRUE(pOk->IsShown());
    EXPECT_EQ(pOk->GetY(), Dialog().GetBack()->GetBottom() - 36);
    GetInput().SetFocusObject(pOk->GetId());
    View().codes.clear();
    TypeKey("Return", host::VK_RETURN);
    Pass();
    EXPECT_NE(std::find(View().codes.begin(), View().codes.end(), CMahjongView::CMD_MJ_RESULT_OK),
              View().codes.end());
}

// The frame that first shows the dialog has its players' rows in place, over the list's black
// ground, not a frame later; so has each result after.
TEST_F(ResultDialogTest, TheFirstFrameOfTheDialogShowsItsRows)
{
    View().SetRect({0, 0, 700, 560});
    View().Layout();
    for (i32 nResult = 0; nResult < 2; ++nResult)
    {
        EndRecord record;
        record.Total(MY_CHAIR, 100 * nResult);
        Show(record);
        const CResultList& list = *Dialog().GetUserList();
        for (i32 nSeat = 0; nSeat < 4; ++nSeat)
        {
            const CResultListItem& row = Row(nSeat);
            EXPECT_TRUE(row.IsShown()) << nResult << " " << nSeat;
            EXPECT_EQ(row.GetX(), list.GetX()) << nResult << " " << nSeat;
            EXPECT_EQ(row.GetTop(), list.GetTop() + 28 * nSeat) << nResult << " " << nSeat;
        }
    }
}

// Built where no play area is named, the dialog has no OK button; a record shorter than its
// fixed part is read as far as it goes.
TEST_F(ResultDialogTest, WithoutAPlayAreaThereIsNoOkButton)
{
    View().ClearName();
    CResultDialog* pDialog = AddScreen(std::make_unique<CResultDialog>());
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetOkButton(), nullptr);
    EXPECT_EQ(pDialog->GetUserList()->GetRowCount(), 4);

    EndRecord record;
    record.Kind(MY_CHAIR, 32);
    record.Total(MY_CHAIR, 70);
    const std::vector<u8> bytes = record.Bytes();
    pDialog->SetResult(std::span<const u8>(bytes).first(4 * (48 + MY_CHAIR)));
    const CResultListItem* pMine = pDialog->GetUserList()->GetRowObject(MY_CHAIR);
    ASSERT_NE(pMine, nullptr);
    EXPECT_EQ(pMine->GetPlayerLine().nTotal, 0);
    EXPECT_EQ(CellText(pMine->GetPlayerLine().szStatus), "未听牌");
    EXPECT_EQ(pDialog->GetFanName(0), "");
}

// Shown over the table at its middle: the OK button on screen, and a click on a player row's
// picture shows that seat.
TEST_F(ResultDialogTest, OnScreenAClickOnARowShowsItsSeat)
{
    View().SetRect({0, 0, 800, 600});
    View().Layout();
    EndRecord record;
    record.Entry(0).fans[2] = 3;
    Show(record);
    // The list places its rows when its repaint comes.
    for (int i = 0; i < 50 && Dialog().GetUserList()->IsRepaintPending(); ++i)
        Pass();
    ASSERT_FALSE(Dialog().GetUserList()->IsRepaintPending());
    Pass();
    const engine::EngineNode* pOk = Dialog().GetOkButton();
    ASSERT_NE(pOk, nullptr);
    const auto [at, nAlpha] = MostOpaquePixel("btn_ResultOK");
    ExpectPicture("OK button", static_cast<i32>(pOk->GetLeft()) + at.x,
                  static_cast<i32>(pOk->GetTop()) + at.y, "btn_ResultOK", at.x, at.y);

    ClickCentre(*Row(0).GetRowPicture());
    Pass();
    EXPECT_EQ(Dialog().GetSelectedSeat(), 0);
    EXPECT_EQ(FanRows(), std::vector<std::string>{"对对胡 3"});
}

} // namespace result_dialog_test
