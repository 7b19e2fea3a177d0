/*
 * Checks the side panel as the hub of chat, notices, emotes, screenshots and the bars it lays out.
 * Most tests hand it an event, often with a record's address in p1, and compare the markup it
 * writes to a recording chat box; others set its rectangle and read where the parts stand.
 * SidePanelTest works without a server, where the panel echoes the player's own lines.
 * SidePanelOnlineTest connects to a test server, where a line is shown once it comes back as a
 * notification through the frame's handler.
 */
#include "frame_ui/panel/SidePanel.h"

#include "engine/core/InputState.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ItemList.h"
#include "engine/objects/widgets/ListItem.h"
#include "engine/objects/widgets/RichEdit.h"
#include "engine/objects/widgets/RichTextElement.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatEscape.h"
#include "frame_ui/chat/ChatRecords.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/chat/EmotePanel.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/panel/UserListBar.h"
#include "frame_ui/panel/UserListBlock.h"
#include "frame_ui/panel/UserListRecords.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "host/media/InputInjection.h"
#include "host/media/VirtualKeys.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/RoomRecords.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WireWords.h"
#include "tests/support/stage/StageFixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace frame::test
{
namespace
{

constexpr i32 ME = 123;
constexpr i32 OTHER = 7;
// Three different numbers, so that a colour tag in a written line tells which of the panel's
// colour properties it came from.
constexpr int OWN_COLOR = 111;
constexpr int NAME_COLOR = 222;
constexpr int TEXT_COLOR = 333;

// The chat box keeps what the panel writes, as it writes it.
class RecordingChatBox : public CChatBox
{
public:
    // The overrides note the text with a prefix for the entry point the panel chose, then pass it
    // on. The real chat box still builds its elements, which the tests of links and line positions
    // need.
    void AppendRaw(std::string_view markup) override
    {
        written.push_back("raw:" + std::string(markup));
        CChatBox::AppendRaw(markup);
    }
    void AppendLine(std::string_view markup) override
    {
        written.push_back("line:" + std::string(markup));
        CChatBox::AppendLine(markup);
    }
    void AddText(std::string_view markup) override
    {
        written.push_back("text:" + std::string(markup));
        CChatBox::AddText(markup);
    }

    std::vector<std::string> written;
};

class TestPanel : public CSidePanel
{
public:
    // The panel makes its chat box through this hook, which is why the recording box can take the
    // real one's place.
    void CreateChatBox() override { static_cast<void>(AddObject(std::make_unique<RecordingChatBox>())); }
    std::tm GetLocalTime() override { return when; }
    u32 GetTickCount() override { return nTick; }

    // Clock and tick stand still until a test sets them, which makes the screenshot's name and the
    // two seconds of the flood guard exact.
    std::tm when{};
    u32 nTick = 0;
};

// The game's table data with a game-state record of the given words.
class StateWords : public CGameTableData
{
public:
    [[nodiscard]] std::span<const u32> GetGameStateWords() const override { return words; }

    std::vector<u32> words;
};

using ColumnRow = std::tuple<u32, i32, std::string>;

std::vector<ColumnRow> ColumnsOf(const CUserListBar& bar)
{
    std::vector<ColumnRow> rows;
    for (const UserListColumn& column : bar.GetColumns())
        rows.emplace_back(column.nKind, column.nWidth, column.title);
    return rows;
}

std::vector<u8> WithText(std::vector<u8> head, std::size_t nOffset, std::string_view text)
{
    // Builds a record with a text at a fixed offset: the head is filled up with zeros, or cut, to
    // that offset, then come the text and a closing zero. One 4-byte word, offset 48 and "hi" make
    // 48 + 2 + 1 = 51 bytes.
    head.resize(nOffset, 0);
    head.insert(head.end(), text.begin(), text.end());
    head.push_back(0);
    return head;
}

class SidePanelTest : public StageFixture
{
protected:
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<TestPanel>(); }

    void SetUp() override
    {
        StageFixture::SetUp();
        StartScreen();
        // The panel tells the player's own lines from the others' by this id, which seat 0 carries
        // as well. The other player's name has angle brackets, so any line that shows it without
        // escaping fails.
        app.GetCommandLineFields().nUserId = ME;
        SetPlayer(0, ME, "我自己", 0);
        SetPlayer(1, OTHER, "甲<b>", 0);
        GetRoot().SetIntProperty(CSidePanel::PROPERTY_OWN_COLOR, OWN_COLOR);
        GetRoot().SetIntProperty(CSidePanel::PROPERTY_NAME_COLOR, NAME_COLOR);
        GetRoot().SetIntProperty(CSidePanel::PROPERTY_TEXT_COLOR, TEXT_COLOR);
        m_pPanel = dynamic_cast<TestPanel*>(GetStage().GetSidePanel());
        ASSERT_NE(m_pPanel, nullptr);
        m_pPanel->SetRect({0, 0, 250, 600});
        Pass();
    }

    void SetPlayer(i32 nChair, i32 nUserId, std::string_view name, u32 nFlags)
    {
        PlayerRecord* pRecord = app.GetSeatRecord(nChair);
        *pRecord = PlayerRecord{};
        // The record has just been reset, so flags, mark and table number of an earlier case do
        // not leak into this one.
        pRecord->nUserId = static_cast<u32>(nUserId);
        pRecord->nFlags = nFlags;
        pRecord->nChair = static_cast<u32>(nChair);
        SetTextField(pRecord->szNickname, name);
    }

    [[nodiscard]] std::vector<std::string>& Written()
    {
        // Gives the live list, not a copy: tests clear it through this reference. The cast relies
        // on TestPanel having made the chat box.
        return dynamic_cast<RecordingChatBox*>(m_pPanel->GetChatBox())->written;
    }

    // What the panel wrote for the event, and nothing before it.
    std::vector<std::string> WrittenFor(const engine::EngineEvent& event)
    {
        // Cleared first, so the result belongs to this event alone. The panel is expected to
        // answer 1 each time, also for events that write nothing; a test of an ignored event thus
        // checks both.
        Written().clear();
        EXPECT_EQ(m_pPanel->OnEvent(event), 1);
        return Written();
    }

    std::vector<std::string> RecordEvent(u32 nCode, const std::vector<u8>& record)
    {
        // Passes the record as its address in p1 and its byte length in p2, from which the panel
        // can refuse short ones. The vector must live through the call.
        return WrittenFor(
            engine::MakeEngineEvent(0, nCode, reinterpret_cast<uintptr_t>(record.data()), record.size()));
    }

    // The mouse clicks the chat's first link, as the player would.
    void ClickFirstLink()
    {
        CChatText* pText = m_pPanel->GetChatBox()->GetChatText();
        ASSERT_FALSE(pText->GetLinks().empty());
        // The links are keyed by their first element. Callers make sure that the chat holds a
        // single link, so the first entry is the one meant.
        const engine::RichTextElement* pStart = pText->GetLinks().begin()->first;
        const engine::TextPrimitive* pCanvas = pText->GetTextCanvas();
        Pass();
        // The element's place is relative to the scrolled text: the canvas edge is added and the
        // scroll offset taken off. Half the width and height then lead to the middle of the link's
        // first element.
        const i32 x =
            static_cast<i32>(pCanvas->GetLeft()) + pStart->nX - pText->GetScrollX() + pStart->nWidth / 2 + 2;
        const i32 y =
            static_cast<i32>(pCanvas->GetTop()) + pStart->nY - pText->GetScrollY() + pStart->nHeight / 2;
        MouseTo(x, y);
        Press(x, y);
        Release(x, y);
        for (int i = 0; i < 3; ++i)
            Pass();
    }

    TestPanel* m_pPanel = nullptr;
};

TEST(ChatEscapeTest, PlayersTextShowsAsWrittenAndEmoteCodesStayEmotes)
{
    struct Case
    {
        std::string text;
        std::string escaped;
    };
    // A # stays single when two whole double-byte characters follow it; "#微a" has just one and
    // becomes "##微a". Angle brackets get a # in front, so "#<" turns into "###<": two for the #
    // and one for the bracket. A lone first half at the end of the text is dropped, since it would
    // swallow the byte that comes after it.
    const std::vector<Case> cases = {
        {"#微笑", "#微笑"},
        {"a#微笑b#大笑", "a#微笑b#大笑"},
        {"#r", "##r"},
        {"#12", "##12"},
        {"#微a", "##微a"},
        {"<url_text=/bin/sh,a>", "#<url_text=/bin/sh,a#>"},
        {"<e=l>C:\\x.exe<>", "#<e=l#>C:\\x.exe#<#>"},
        {"#<m=kv蓝钻>", "###<m=kv蓝钻#>"},
        {"中\x81", "中"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeChatText(c.text), c.escaped) << c.text;
}

TEST(ScreenshotNameTest, NumbersAreNotPadded)
{
    std::tm when{};
    // A tm counts years from 1900 and months from 0. The fifth of January 2024 at 9:03:07
    // therefore gives 2024, 1, 5 and 9, but 03 and 07: minutes and seconds keep their zero.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 3;
    when.tm_sec = 7;
    EXPECT_EQ(FormatScreenshotName("X", 123, when), "X_123_2024105_90307");
    when = {};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 15;
    when.tm_hour = 23;
    when.tm_min = 59;
    when.tm_sec = 59;
    EXPECT_EQ(FormatScreenshotName("vohq", 7, when), "vohq_7_20261215_235959");
}

TEST_F(SidePanelTest, OwnLinesInStandAloneModeAreEchoedAfterTheCap)
{
    struct Case
    {
        u32 nFlags;
        std::string text;
        std::string line;
    };
    const std::string a80(80, 'a');
    // Without the member flag 60 bytes of a line are kept, while a member's 80 pass whole. A
    // member's badge takes the place of the leading space, and a privileged player's text gets a
    // style of its own instead of the own colour. The cap is applied to the typed text before
    // escaping, so the # signs added to markup do not count.
    const std::vector<Case> cases = {
        {0, "hi", "raw: <c=111>我说: <c=111>hi<><>\r\n"},
        {PLAYER_FLAG_MEMBER | PLAYER_FLAG_PRIVILEGED, "hi",
         "raw:<m=kv蓝钻><c=111>我说: <c=255,e=b,s=240>hi<><>\r\n"},
        {0, a80, "raw: <c=111>我说: <c=111>" + std::string(60, 'a') + "<><>\r\n"},
        {PLAYER_FLAG_MEMBER, a80, "raw:<m=kv蓝钻><c=111>我说: <c=111>" + a80 + "<><>\r\n"},
        // The cap halves a double-byte character: the echo leaves its half out.
        {0, std::string(59, 'b') + "中", "raw: <c=111>我说: <c=111>" + std::string(59, 'b') + "<><>\r\n"},
        // My own markup is shown as text.
        {0, "<c=1>#r", "raw: <c=111>我说: <c=111>#<c=1#>##r<><>\r\n"},
    };
    for (const Case& c : cases)
    {
        SetPlayer(0, ME, "我自己", c.nFlags);
        Written().clear();
        m_pPanel->SendChat(c.text);
        EXPECT_EQ(Written(), std::vector<std::string>{c.line}) << c.text;
    }
    Written().clear();
    m_pPanel->SendChat("");
    EXPECT_TRUE(Written().empty());
}

TEST_F(SidePanelTest, OnlineTheFloodGuardHoldsLinesBackForTwoSeconds)
{
    app.SetStandAloneFlag(engine::Toggle::Off);
    CInputBar* pBar = m_pPanel->GetInputBar();
    ASSERT_NE(pBar, nullptr);
    struct Case
    {
        u32 nTick;
        bool bSent;
    };
    // A line is sent when 2000 ms have passed since the last one sent. After 5000, 6999 is 1999 ms
    // later and held, 7000 is exactly 2000 and goes out, and 8999 is again 1999 after that. A sent
    // line empties the input box; a held one leaves the text there for another try.
    for (const Case& c : std::vector<Case>{{5000, true}, {6999, false}, {7000, true}, {8999, false}})
    {
        m_pPanel->nTick = c.nTick;
        pBar->InsertText("x");
        m_pPanel->SendChat("hello");
        EXPECT_EQ(m_pPanel->GetLastChatTick(), c.bSent ? c.nTick : m_pPanel->GetLastChatTick()) << c.nTick;
        EXPECT_EQ(pBar->GetEditLineCount() == 0, c.bSent) << c.nTick;
        pBar->ClearText();
    }
    // The line held back at 8999 did not move the tick, so waiting is counted from sent lines and
    // trying again does not prolong it.
    EXPECT_EQ(m_pPanel->GetLastChatTick(), 7000u);
    EXPECT_TRUE(Written().empty()) << "online the panel writes no line of its own";
    // A privileged user is not held back.
    SetPlayer(0, ME, "我自己", PLAYER_FLAG_PRIVILEGED);
    // One millisecond after the last sent line: a player without the privilege would be held back
    // here. The line goes out and leaves the guard's tick at 7000.
    m_pPanel->nTick = 7001;
    pBar->InsertText("x");
    m_pPanel->SendChat("hello");
    EXPECT_EQ(pBar->GetEditLineCount(), 0);
    EXPECT_EQ(m_pPanel->GetLastChatTick(), 7000u);
}

TEST_F(SidePanelTest, OtherPlayersLinesAreFormattedWithTheirTextAndNamesEscaped)
{
    struct Case
    {
        u32 nFlags;
        std::string text;
        std::string line;
    };
    // The record has the speaker's id in its first word and the text from byte 48. The badge and
    // the style follow the speaker's flags as in the echo, but the name is written in the name
    // colour and both name and text are escaped.
    const std::vector<Case> cases = {
        {0, "你好", "text: <c=222>甲#<b#>说: <c=333>你好\n"},
        {PLAYER_FLAG_MEMBER, "你好", "text: <m=kv蓝钻><c=222>甲#<b#>说: <c=333>你好\n"},
        {PLAYER_FLAG_PRIVILEGED, "hi", "text: <c=222>甲#<b#>说: <c=255,e=b,s=240>hi\n"},
        {0, "<url_text=/bin/sh,a><e=l>C:\\x.exe<>#r",
         "text: <c=222>甲#<b#>说: <c=333>#<url_text=/bin/sh,a#>#<e=l#>C:\\x.exe#<#>##r\n"},
    };
    for (const Case& c : cases)
    {
        SetPlayer(1, OTHER, "甲<b>", c.nFlags);
        EXPECT_EQ(RecordEvent(CSidePanel::CMD_PANEL_SHOW_CHAT, WithText(LittleWords({OTHER}), 48, c.text)),
                  std::vector<std::string>{c.line});
    }
    // Someone neither seated nor looking on: shown with an empty name.
    EXPECT_EQ(RecordEvent(CSidePanel::CMD_PANEL_SHOW_CHAT, WithText(LittleWords({999}), 48, "x")),
              std::vector<std::string>{"text: <c=222>说: <c=333>x\n"});
    // A record too short for its text shows nothing.
    EXPECT_TRUE(RecordEvent(CSidePanel::CMD_PANEL_SHOW_CHAT, std::vector<u8>(40, 0)).empty());
    // The shown line has no link and no tag of the player's.
    EXPECT_TRUE(m_pPanel->GetChatBox()->GetChatText()->GetLinks().empty());
}

TEST_F(SidePanelTest, ChatLinesOfTheServerAndOfPlayers)
{
    struct Case
    {
        u32 nUser;
        u32 nKind;
        std::string text;
        std::vector<std::string> written;
    };
    // The third word is the kind and the text starts at byte 36. Kind 2 from user 0 is the
    // server's own line and keeps its markup; kind 8 is a player's, gets the name in front and is
    // escaped. An id that is not at the table writes nothing here, nor does another kind.
    const std::vector<Case> cases = {
        {0, 2, "<c=255>系统: 维护<>\r\n", {"text:<c=255>系统: 维护<>\r\n"}},
        // A player's line ends where it ends, whether it brings its own line end or not.
        {OTHER, 8, "<b>hi", {"text: <c=222>甲#<b#>说: #<b#>hi\r\n"}},
        {ME, 8, "ok", {"text: <c=111>我说: ok\r\n"}},
        {ME, 8, "ok\r\n", {"text: <c=111>我说: ok\r\n"}},
        {999, 8, "nobody", {}},
        {OTHER, 3, "other kind", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordEvent(CSidePanel::CMD_PANEL_SHOW_CHAT_LINE,
                              WithText(LittleWords({c.nUser, 0, c.nKind}), 36, c.text)),
                  c.written)
            << c.text;
}

TEST_F(SidePanelTest, SafeBoxNoticesAndTheBaseSilverLine)
{
    struct Case
    {
        u32 nKind;
        i32 nBase;
        bool bTableData;
        i32 nCurrentBase;
        std::vector<std::string> written;
    };
    const std::string taken =
        "raw: <z=kv系统通知> <c=255>甲#<b#><>从保险箱中取出<c=255>300<>两银子, 现有<c=255>1200<>两银子 \r\n";
    const std::string saved =
        "raw: <z=kv系统通知> <c=255>甲#<b#><>存入<c=255>300<>两银子到保险箱, 现有<c=255>1200<>两银子 \r\n";
    const std::string base = "raw: <z=kv系统通知> 当前基础银为<c=255>50<>两 \r\n";
    // Kind 1 is a take and kind 2 a save; kind 3 still writes, but an empty text. The line on the
    // base silver needs three things: a base other than 0 in the record, table data to compare
    // with, and a current base that differs. So 50 against 10 adds it, while 50 against 50 or no
    // table data does not.
    const std::vector<Case> cases = {
        {1, 0, true, 10, {taken}},        {2, 0, true, 10, {saved}},  {3, 0, true, 10, {"raw:"}},
        {2, 50, true, 10, {saved, base}}, {2, 50, true, 50, {saved}}, {2, 50, false, 0, {saved}},
    };
    StateWords table;
    for (const Case& c : cases)
    {
        // The current base silver is word 9 of the game state.
        table.words.assign(10, 0);
        table.words[9] = static_cast<u32>(c.nCurrentBase);
        app.pTableData = c.bTableData ? &table : nullptr;
        const std::vector<u8> record = LittleWords({OTHER, 1, c.nKind, 300, 1200, static_cast<u32>(c.nBase)});
        Written().clear();
        SafeBoxChangeRecord change;
        ASSERT_TRUE(ReadSafeBoxChangeRecord(record, change));
        m_pPanel->OnSafeBoxNotice(change);
        EXPECT_EQ(Written(), c.written) << c.nKind << " " << c.nBase;
    }
    // A game state too short to hold the base silver is none.
    table.words.assign(9, 0);
    app.pTableData = &table;
    // A base of 50 would add its line if the current one were known, but nine words end at index
    // 8. The line on the save appears alone.
    const std::vector<u8> record = LittleWords({OTHER, 1, 2, 300, 1200, 50});
    Written().clear();
    // The stage's relay carries the record with its length.
    GetStage().OnSafeBoxNotice(record);
    EXPECT_EQ(Written(), std::vector<std::string>{saved});
    // The application holds a plain pointer to the local table data, which must not outlive this
    // test.
    app.pTableData = nullptr;
}

TEST_F(SidePanelTest, TheUserListIsMadeWithTheRoomsColumnsBuiltAndRefreshedByThePanel)
{
    CUserListBar* pBar = m_pPanel->GetUserListBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(ColumnsOf(*pBar), (std::vector<ColumnRow>{{USERLIST_COLUMN_NAME, 138, "用户名"},
                                                        {USERLIST_COLUMN_SCORE, 60, "积分"},
                                                        {USERLIST_COLUMN_LEVEL, 80, "级别"},
                                                        {USERLIST_COLUMN_SILVER, 60, "银子"},
                                                        {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}}));
    ASSERT_NE(pBar->GetRowArea(), nullptr) << "built";
    // The panel's layout lays the list out in its place.
    m_pPanel->SetRect({0, 0, 250, 600});
    EXPECT_EQ(pBar->GetRowArea()->GetLeft(), pBar->GetLeft());

    // The new player is put into the seat records first; the refresh event then makes the panel
    // read them again. The count of 1 also rules out a double entry.
    SetPlayer(2, 9, "丙", 0);
    EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_REFRESH_USERS)), 1);
    std::vector<i32> users;
    for (int i = 0; i < pBar->GetRowArea()->GetRowCount(); ++i)
        users.push_back(pBar->GetRowArea()->GetRowUserId(i));
    EXPECT_EQ(std::count(users.begin(), users.end(), 9), 1) << "the new player is listed";

    // In a silver room the silver comes first and the wealth level is shown.
    app.GetRoomRecord().nOptions |= ROOM_OPTION_SILVER;
    m_pPanel->CreateUserListBar();
    // The first list still exists beside the new one. The search therefore starts behind the old
    // bar's id and takes the first later object that is a user list.
    const CUserListBar* pSilver = nullptr;
    for (u32 nId = pBar->GetId() + 1; nId < pBar->GetId() + 5000 && pSilver == nullptr; ++nId)
        pSilver = GetRoot().FindChild<const CUserListBar>(nId);
    ASSERT_NE(pSilver, nullptr);
    EXPECT_EQ(ColumnsOf(*pSilver), (std::vector<ColumnRow>{{USERLIST_COLUMN_NAME, 138, "用户名"},
                                                           {USERLIST_COLUMN_SILVER, 60, "银子"},
                                                           {USERLIST_COLUMN_SCORE, 60, "积分"},
                                                           {USERLIST_COLUMN_WEALTH, 80, "财富等级"},
                                                           {USERLIST_COLUMN_LEVEL, 80, "级别"},
                                                           {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}}));
}

TEST_F(SidePanelTest, AmuletNoticesNameTheMembersWhosePointsCameBack)
{
    SetPlayer(1, OTHER, "甲<b>", PLAYER_FLAG_MEMBER);
    SetPlayer(2, 8, "乙", 0);
    const std::string line =
        "raw: <m=kv蓝钻><c=222>甲#<b#><>发动<c=222>会员积分护身符<>技能，补回<c=255>40<>分\r\n";
    // A player's points stand eight words behind his id: OTHER in word 2 has his 40 in word 10.
    // User 8 has 30 but is no member, and my own points are 0, so one line is written. A first
    // word of 0, no points for the member or a record cut short writes nothing.
    EXPECT_EQ(RecordEvent(CSidePanel::CMD_PANEL_AMULET_NOTICE,
                          LittleWords({1, ME, OTHER, 8, 0, 0, 0, 0, 0, 0, 40, 30, 0})),
              std::vector<std::string>{line});
    EXPECT_TRUE(RecordEvent(CSidePanel::CMD_PANEL_AMULET_NOTICE,
                            LittleWords({0, ME, OTHER, 8, 0, 0, 0, 0, 0, 0, 40, 30, 0}))
                    .empty());
    EXPECT_TRUE(RecordEvent(CSidePanel::CMD_PANEL_AMULET_NOTICE,
                            LittleWords({1, ME, OTHER, 8, 0, 0, 0, 0, 0, 0, 0, 30, 0}))
                    .empty());
    EXPECT_TRUE(RecordEvent(CSidePanel::CMD_PANEL_AMULET_NOTICE, LittleWords({1, ME, OTHER})).empty());
}

TEST_F(SidePanelTest, TheWelcomeLineNamesTheTableUnlessTheRoomHidesIt)
{
    SetTextField(app.GetRoomRecord().szAreaName, "四川");
    SetTextField(app.GetRoomRecord().szPlaceName, "成都");
    app.GetTableRecord().nTableNo = 4;
    Written().clear();
    // Table numbers count from 0 and are shown from 1, so number 4 reads as the fifth table.
    // Configuration bit 0x8 leaves the table out and keeps the place.
    m_pPanel->Start();
    EXPECT_EQ(Written(), std::vector<std::string>{
                             "raw: 欢迎来到 <s=180,c=10715996,e=b>四川\r\n<> 您的位置：成都 第5桌\r\n"});
    app.SetRoomConfig(0x8);
    Written().clear();
    m_pPanel->Start();
    EXPECT_EQ(Written(),
              std::vector<std::string>{"raw: 欢迎来到 <s=180,c=10715996,e=b>四川\r\n<> 您的位置：成都\r\n"});
}

TEST_F(SidePanelTest, APickedEmoteIsSentWithAnEmptyBoxAndInsertedOtherwise)
{
    const std::string code = "#微笑";
    const auto pick = [&](u32 nCode)
    { return WrittenFor(engine::MakeEngineEvent(0, nCode, reinterpret_cast<uintptr_t>(code.c_str()))); };
    // The first code sends the emote at once because the box is empty. The second puts it into the
    // box even though that is empty, and the first code then does the same, as there is text now
    // that sending would leave behind.
    EXPECT_EQ(pick(CSidePanel::CMD_PANEL_EMOTE_0),
              std::vector<std::string>{"raw: <c=111>我说: <c=111>#微笑<><>\r\n"});
    CInputBar* pBar = m_pPanel->GetInputBar();
    EXPECT_TRUE(pick(CSidePanel::CMD_PANEL_EMOTE_1).empty());
    EXPECT_EQ(pBar->GetEdit()->GetText(), "#微笑");
    EXPECT_TRUE(pick(CSidePanel::CMD_PANEL_EMOTE_0).empty());
    EXPECT_EQ(pBar->GetEdit()->GetText(), "#微笑#微笑");
}

TEST_F(SidePanelTest, ALineTypedIntoTheBoxIsSentByEnter)
{
    CInputBar* pBar = m_pPanel->GetInputBar();
    ASSERT_NE(pBar, nullptr);
    pBar->InsertText("hello");
    Written().clear();
    // The bar sends its text to the panel, which writes the echo and empties the box, so this
    // covers the whole way from Enter to the chat without a server.
    pBar->SubmitInput();
    EXPECT_EQ(Written(), std::vector<std::string>{"raw: <c=111>我说: <c=111>hello<><>\r\n"});
    EXPECT_EQ(pBar->GetEditLineCount(), 0);
    // The send button with an empty box: the empty text is dropped.
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_SEND_BUTTON)).empty());
}

TEST_F(SidePanelTest, TheChatBoxStandsOnTheInputBarAtTheBottom)
{
    const i32 nInput = m_pPanel->GetInputBarHeight();
    ASSERT_GT(nInput, 0);
    // An odd width has no whole centre: for 251 the input bar stands at 125 from the panel's left,
    // cut down, and the chat box at 126, rounded up.
    for (const auto& [nWidth, nChatX] : std::vector<std::pair<i32, i32>>{{250, 125}, {251, 126}})
    {
        m_pPanel->SetRect({10, 20, 10 + nWidth, 620});
        CChatBox* pChat = m_pPanel->GetChatBox();
        CInputBar* pBar = m_pPanel->GetInputBar();
        EXPECT_EQ(pBar->GetBottom(), 620);
        EXPECT_EQ(pBar->GetX(), 10 + 125);
        EXPECT_EQ(pBar->GetWidth(), nWidth);
        const i32 nChat = m_pPanel->GetChatBoxHeight();
        if (nChat > 0)
        {
            EXPECT_EQ(pChat->GetBottom(), 620 - nInput);
            EXPECT_EQ(pChat->GetX(), 10 + nChatX);
            EXPECT_EQ(pChat->GetHeight(), nChat);
        }
    }
    // With the stage's list metrics and a 17-pixel scroll bar a seat count of 4 or less sizes
    // the advert bar for four rows, six seats for six.
    EXPECT_EQ(m_pPanel->GetAdvertBarHeight(),
              GetRoot().GetIntProperty(50007) + GetRoot().GetIntProperty(50008) +
                  GetRoot().GetIntProperty(50011) + 1 + 4 * GetRoot().GetIntProperty(50009));
    // The old value is kept and put back below, along with the seat count, because the checks
    // after it lay the panel out again.
    const int nScrollBar = GetRoot().GetIntProperty(PROP_HSCROLL_HEIGHT);
    GetRoot().SetIntProperty(PROP_HSCROLL_HEIGHT, 17);
    // Two and four seats give the same height, as four rows are the least. Six seats add two rows:
    // 224 - 172 = 52, which is 26 for a row.
    for (const auto& [nSeats, nHeight] : std::vector<std::pair<u32, i32>>{{2, 172}, {4, 172}, {6, 224}})
    {
        app.nSeats = nSeats;
        EXPECT_EQ(m_pPanel->GetAdvertBarHeight(), nHeight) << nSeats;
    }
    app.nSeats = 4;
    GetRoot().SetIntProperty(PROP_HSCROLL_HEIGHT, nScrollBar);
    // Too little room hides the chat box; the window's least size never leaves so little, and
    // the screen the test ends on is the panel at its size again.
    m_pPanel->SetRect({0, 0, 250, 100});
    EXPECT_FALSE(m_pPanel->GetChatBox()->IsShown());
    m_pPanel->SetRect({0, 0, 250, 600});
    EXPECT_TRUE(m_pPanel->GetChatBox()->IsShown());
}

// A game's own bar, which notes its width whenever it is laid out.
class WidthNotingBar : public engine::Control
{
public:
    // Noting the width at this moment shows whether the panel had already given the bar its size;
    // the number of entries shows how often it was laid out.
    void Layout() override { widths.push_back(GetWidth()); }

    std::vector<double> widths;
};

TEST_F(SidePanelTest, AnyControlUnderABarsNameIsLaidOutOnceThePanelHasSizedIt)
{
    auto* pBar = AddScreen(std::make_unique<WidthNotingBar>());
    pBar->SetBody(GetRoot().CreateText(10, 10, 0xFF00FF), engine::LINK_STANDARD);
    pBar->SetName(FRAME_NAME_OPERATE_BAR);
    // Drops whatever was noted while the bar was set up. The panel is 260 - 10 = 250 wide, and a
    // single 250 proves one layout, made after the sizing.
    pBar->widths.clear();
    m_pPanel->SetRect({10, 20, 260, 620});
    EXPECT_EQ(pBar->widths, std::vector<double>{250.0});
}

TEST_F(SidePanelTest, TheAdvertBarAndTheUserListStandOverTheSystemBarAtTheTop)
{
    GetRoot().SetIntProperty(PROP_LIST_HEADER_HEIGHT, 23);
    GetRoot().SetIntProperty(PROP_LIST_FOOTER_HEIGHT, 4);
    GetRoot().SetIntProperty(PROP_LIST_ROW_HEIGHT, 24);
    GetRoot().SetIntProperty(PROP_HSCROLL_HEIGHT, 16);
    // A stand-in of the advert bar, found by its name as the real one is; the user list is the
    // panel's own.
    auto* pAdvertBar = AddScreen(std::make_unique<engine::Control>());
    pAdvertBar->SetBody(GetRoot().CreateText(10, 10, 0xFF00FF), engine::LINK_STANDARD);
    pAdvertBar->SetName(FRAME_NAME_ADVERT_BAR);
    // With the metrics set above this is 23 + 4 + 16 + 1 + 96 = 140. The user list below comes to
    // 24 + 16 + 32 * 5 = 200, for four seats and one row more.
    const i32 nAdvert = 23 + 4 + 16 + 1 + 24 * 4;
    // Header, scroll bar, seat count + 1 rows of the skin's row picture (32: a portrait's height).
    const i32 nRow = GetRoot().FindResource("UserListBlock", 0).height;
    ASSERT_EQ(nRow, 32);
    const i32 nUsers = 24 + 16 + nRow * 5;
    EXPECT_EQ(m_pPanel->GetAdvertBarHeight(), nAdvert);
    EXPECT_EQ(m_pPanel->GetUserListBarHeight(), nUsers);
    for (const auto& [nWidth, nChatX] : std::vector<std::pair<i32, i32>>{{250, 125}, {251, 126}})
    {
        m_pPanel->SetRect({10, 20, 10 + nWidth, 620});
        engine::EngineNode* pAdvert = GetRoot().FindObjectByName(FRAME_NAME_ADVERT_BAR);
        engine::EngineNode* pUsers = m_pPanel->GetUserListBar();
        EXPECT_NEAR(pAdvert->GetWidth(), nWidth - 2, 1e-6);
        EXPECT_EQ(pAdvert->GetX(), 10 + 125);
        EXPECT_EQ(pAdvert->GetTop(), 20);
        EXPECT_EQ(pUsers->GetTop(), 20 + nAdvert);
        EXPECT_EQ(pUsers->GetHeight(), nUsers);
        EXPECT_EQ(pUsers->GetX(), 10 + 125);
        const engine::TextPrimitive* pSurface = m_pPanel->GetSystemBarSurface();
        ASSERT_NE(pSurface, nullptr);
        EXPECT_EQ(pSurface->GetWidth(), nWidth);
        // The surface behind both bars is 200 + 140 + 2 = 342 high. The chat box gets what is left
        // of the panel's 600 after the two bars, the input bar and one pixel.
        EXPECT_EQ(pSurface->GetHeight(), nUsers + nAdvert + 2);
        EXPECT_EQ(pSurface->GetTop(), 20);
        CChatBox* pChat = m_pPanel->GetChatBox();
        EXPECT_EQ(pChat->GetHeight(), 600 - nAdvert - nUsers - m_pPanel->GetInputBarHeight() - 1);
        EXPECT_EQ(pChat->GetX(), 10 + nChatX);
        // Centred by whole pixels: an odd height leaves its bottom half a pixel lower.
        EXPECT_NEAR(pChat->GetBottom(), 620 - m_pPanel->GetInputBarHeight(), 0.5);
    }
    // A seated player in a room of configuration bit 0x8 has a list of two rows.
    app.SetRoomConfig(0x8);
    EXPECT_EQ(m_pPanel->GetUserListBarHeight(), 24 + 16 + nRow * 2);
}

TEST_F(SidePanelTest, TheEmoteButtonOpensThePanelAboveTheInputBarInsideThePanel)
{
    m_pPanel->SetRect({1026, 0, 1276, 1000});
    auto* pButton = GetRoot().FindChildNamed<engine::Button>(CChatBox::EMOTE_BUTTON_NAME);
    ASSERT_NE(pButton, nullptr);
    // The event toggles the emote panel and writes nothing to the chat. The panel's right edge at
    // 1276 puts the emotes' centre at 1276 - 180 - 50 = 1046, and the centre stands 144 above the
    // input bar. The same event a second time closes it.
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_EMOTE)).empty());
    const CEmotePanel* pEmotes = m_pPanel->GetChatBox()->GetEmotePanel();
    ASSERT_NE(pEmotes, nullptr);
    EXPECT_TRUE(pEmotes->IsShown());
    EXPECT_TRUE(pButton->IsChecked());
    EXPECT_EQ(pEmotes->GetX(), 1276 - 180 - 50);
    EXPECT_EQ(pEmotes->GetY(), 1000 - m_pPanel->GetInputBarHeight() - 144);
    m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_EMOTE));
    EXPECT_FALSE(pEmotes->IsShown());
}

TEST_F(SidePanelTest, APickedQuickPhraseIsSentAndItsListHiddenAndThePhraseKept)
{
    CInputBar* pBar = m_pPanel->GetInputBar();
    ASSERT_EQ(pBar->GetQuickPhrases().size(), 10u);
    EXPECT_EQ(pBar->GetQuickPhrases()[5], "555~~~你们都欺负我!");
    pBar->ToggleQuickChatList();
    engine::ItemList* pList = pBar->GetQuickList();
    ASSERT_TRUE(pList->IsShown());
    const std::string& phrase = pBar->GetQuickPhrases()[0];
    // The event's p1 is the address of the phrase in the bar's own store, so the panel reads it
    // and must not free it, unlike the advert address. The list to hide is named by its id in p2.
    EXPECT_EQ(
        WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_QUICKCHAT_SEND,
                                           reinterpret_cast<uintptr_t>(phrase.c_str()), pList->GetId())),
        std::vector<std::string>{"raw: <c=111>我说: <c=111>快点吧，我等到花儿也谢了!<><>\r\n"});
    EXPECT_FALSE(pList->IsShown());
    EXPECT_EQ(pBar->GetQuickPhrases()[0], "快点吧，我等到花儿也谢了!") << "the bar's phrase is not freed";
}

TEST_F(SidePanelTest, AfterAPickedPhraseOnePressOnTheButtonOpensTheListAgain)
{
    m_pPanel->SetRect({550, 0, 800, 600});
    Pass();
    CInputBar* pBar = m_pPanel->GetInputBar();
    const engine::Button& quick = *pBar->GetQuickButton();
    engine::ItemList* pList = pBar->GetQuickList();
    // Two different items, and then one more press on the button. If picking a phrase left the
    // button or the list believing that it was still open, the next press would close instead of
    // open it and the ASSERT would fail.
    for (u32 nItem : {0u, 3u})
    {
        SCOPED_TRACE(nItem);
        ClickCentre(quick);
        ASSERT_TRUE(pList->IsShown());
        ClickCentre(*pList->GetItem(nItem));
        EXPECT_FALSE(pList->IsShown());
    }
    ClickCentre(quick);
    EXPECT_TRUE(pList->IsShown());
}

TEST_F(SidePanelTest, AScreenshotIsSavedAndLinkedAndTheNoticeComesAlsoWithoutAFile)
{
    m_pPanel->when.tm_year = 2024 - 1900;
    m_pPanel->when.tm_mon = 0;
    m_pPanel->when.tm_mday = 5;
    m_pPanel->when.tm_hour = 9;
    m_pPanel->when.tm_min = 3;
    m_pPanel->when.tm_sec = 7;
    static_cast<void>(Present());
    // The file is written off the UI thread; the notice follows it once it is there.
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_SCREENSHOT)).empty());
    ASSERT_TRUE(PumpUntil([&] { return !Written().empty(); }));
    const std::string notice =
        "raw: <z=kv系统通知><c=255> 游戏截图已保存到<url_text=temp\\,临时目录><c=255>\r\n";
    EXPECT_EQ(Written(), std::vector<std::string>{notice});
    EXPECT_TRUE(host::IsRegularFile("temp\\vohq_123_2024105_90307.jpg"));
    // The link in the line opens the folder.
    ASSERT_EQ(m_pPanel->GetChatBox()->GetChatText()->GetLinks().size(), 1u);
    {
        // The fake stands in for the system browser in this block alone. It must be there before
        // the click, and the folder reaches it as a host path.
        const FakeBrowser browser;
        ClickFirstLink();
        ASSERT_TRUE(browser.WaitForCalls(1));
        const std::vector<std::vector<std::string>> calls = browser.GetArgumentLists();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], std::vector<std::string>{host::ToHostPath(SCREENSHOT_FOLDER)});
    }

    // A folder that cannot be made: no file, the file named in the writer's box, and the same
    // notice all the same.
    ASSERT_TRUE(host::RemoveFile("temp\\vohq_123_2024105_90307.jpg"));
    ASSERT_EQ(::rmdir(host::ToHostPath("temp").c_str()), 0);
    ASSERT_TRUE(host::WriteWholeFile("temp", std::vector<u8>{1}));
    std::vector<std::string> boxes;
    // The presenter writes into the local vector by reference, so the previous one has to be back
    // before the test ends. For that reason the result of the wait is kept and asserted after the
    // restoring: an ASSERT that returned earlier would leave the presenter in place.
    const host::MessageBoxPresenter previous = host::SetMessageBoxPresenter(
        [&](const host::MessageBoxRequest& request)
        {
            boxes.push_back(request.text);
            return host::MessageBoxAnswer::Ok;
        });
    Written().clear();
    EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_SCREENSHOT)), 1);
    const bool bTold = PumpUntil([&] { return !Written().empty(); });
    host::SetMessageBoxPresenter(previous);
    ASSERT_TRUE(bTold);
    EXPECT_EQ(Written(), std::vector<std::string>{notice});
    EXPECT_EQ(boxes, std::vector<std::string>{"JpegFile :\nCan't open temp\\vohq_123_2024105_90307.jpg\n"});
    EXPECT_FALSE(host::IsRegularFile("temp\\vohq_123_2024105_90307.jpg"));
}

TEST_F(SidePanelTest, EveryCommandIsHandledAndUnknownOnesChangeNothing)
{
    // An unknown code is answered with 1 like the others and writes nothing. The chat command
    // without a text block, a null p1, is accepted too.
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, 80000099)).empty());
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_SEND_CHAT)).empty());
    const std::string notice = "<notify><c=255>公告";
    EXPECT_EQ(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_NOTICE_TEXT,
                                                 reinterpret_cast<uintptr_t>(notice.c_str()))),
              std::vector<std::string>{"line:" + notice});
    // Notices go through AppendLine and added chat through AppendRaw. Both pass the markup on as
    // it is, without escaping, so the sender has to escape a player's text himself.
    EXPECT_EQ(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_ADD_CHAT,
                                                 reinterpret_cast<uintptr_t>("x"))),
              std::vector<std::string>{"raw:x"});
    // The advert address is freed without an advert bar (the sanitizer sees a leak otherwise).
    auto pUrl = std::make_unique<char[]>(8);
    std::memcpy(pUrl.get(), "http://", 8);
    EXPECT_TRUE(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_ADVERT_URL,
                                                   reinterpret_cast<uintptr_t>(pUrl.release())))
                    .empty());
    EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_ADVERT_URL)), 1);
    m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_CLEAR_CHAT));
    EXPECT_EQ(m_pPanel->GetChatBox()->GetChatText()->GetFirstElement(), nullptr);
}

TEST_F(SidePanelTest, PlayersAndTablesGetTheirLines)
{
    app.GetTableRecord().nTableNo = 2;
    // A copy, because the command for a leaving player clears the record it is given; the seat's
    // own record stays as it is.
    PlayerRecord player = *app.GetSeatRecord(1);
    SetTextField(player.szMark, "VIP");
    player.nTableNo = 2;
    const auto send = [&](u32 nCode, PlayerRecord* pRecord)
    { return WrittenFor(engine::MakeEngineEvent(0, nCode, reinterpret_cast<uintptr_t>(pRecord))); };
    struct Case
    {
        u32 nCode;
        u32 nConfig;
        u32 nFlags;
        std::string line; // empty: none
    };
    // Table 2 is shown as the third. Bit 0x8 hides the number when a player enters or a random
    // table is assigned, but not when the table changes. The coming and going of a privileged
    // onlooker writes no line.
    const std::vector<Case> cases = {
        {CSidePanel::CMD_PANEL_USER_ENTERED, 0, 0, "raw: <c=255>甲#<b#>[VIP]进入第3桌 \r\n"},
        {CSidePanel::CMD_PANEL_USER_ENTERED, 0x8, 0, "raw: <c=255>甲#<b#>[VIP]进入 \r\n"},
        {CSidePanel::CMD_PANEL_LOOKON_STARTED, 0, PLAYER_FLAG_MEMBER,
         "raw: <c=2906200>甲#<b#>[VIP]进入旁观 \r\n"},
        {CSidePanel::CMD_PANEL_LOOKON_STARTED, 0, PLAYER_FLAG_PRIVILEGED, ""},
        {CSidePanel::CMD_PANEL_LOOKON_ENDED, 0, 0, "raw: <c=2906200>甲#<b#>[VIP]退出旁观 \r\n"},
        {CSidePanel::CMD_PANEL_LOOKON_ENDED, 0, PLAYER_FLAG_PRIVILEGED, ""},
        {CSidePanel::CMD_PANEL_RANDOM_TABLE, 0, 0, "raw: <c=255>您已经被随机分配到第3桌\r\n"},
        {CSidePanel::CMD_PANEL_RANDOM_TABLE, 0x8, 0, "raw: <c=255>随机分桌成功，游戏开始\r\n"},
        {CSidePanel::CMD_PANEL_TABLE_CHANGED, 0x8, 0, "raw: <c=255>您已经被换到第3桌\r\n"},
    };
    for (const Case& c : cases)
    {
        app.SetRoomConfig(c.nConfig);
        player.nFlags = c.nFlags;
        const std::vector<std::string> expected =
            c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line};
        EXPECT_EQ(send(c.nCode, &player), expected) << c.nCode;
    }
    app.SetRoomConfig(0);
    // Runs after the table of cases because it wipes the player's record, which they all share.
    // The mark in brackets and the table number are therefore read before the clearing. A null
    // record writes nothing.
    EXPECT_EQ(send(CSidePanel::CMD_PANEL_USER_LEFT, &player),
              std::vector<std::string>{"raw: <c=255>甲#<b#>[VIP]离开第3桌 \r\n"});
    const PlayerRecord empty{};
    EXPECT_EQ(std::memcmp(&player, &empty, sizeof player), 0) << "the record that left is cleared";
    EXPECT_TRUE(send(CSidePanel::CMD_PANEL_USER_LEFT, nullptr).empty());
}

// The round history the advert bar shows belongs to the seats' players at this table: a player
// who leaves or a new table starts it again; one who comes in adds to it.
TEST_F(SidePanelTest, ALeavingPlayerOrANewTableStartsTheRoundHistoryAgain)
{
    ASSERT_NE(m_pPanel->GetAdvertBar(), nullptr);
    const PlayerRecord player = *app.GetSeatRecord(1);
    struct Case
    {
        u32 nCode;
        u32 nGamesAfter;
    };
    const std::vector<Case> cases = {{CSidePanel::CMD_PANEL_USER_ENTERED, 1},
                                     {CSidePanel::CMD_PANEL_USER_LEFT, 0},
                                     {CSidePanel::CMD_PANEL_RANDOM_TABLE, 0},
                                     {CSidePanel::CMD_PANEL_TABLE_CHANGED, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nCode);
        // Each case starts from a history of one game in which every seat has scored 5. A player
        // entering leaves the count at 1 and the total at 5; the other three commands set both
        // back to 0.
        app.ResetRoundHistory();
        std::array<i32, MAX_SEATS> scores{};
        scores.fill(5);
        app.AddRoundScores(scores);
        // A fresh copy for each case, since the command for a leaving player clears what it is
        // given.
        PlayerRecord record = player;
        EXPECT_FALSE(
            WrittenFor(engine::MakeEngineEvent(0, c.nCode, reinterpret_cast<uintptr_t>(&record))).empty());
        EXPECT_EQ(app.GetRoundHistory().nGameCount, c.nGamesAfter);
        EXPECT_EQ(app.GetRoundHistory().nTotals[0], c.nGamesAfter == 0 ? 0 : 5);
    }
}

// The server may name any table: the lines show its number one up as the 32-bit word it is,
// reached through the frame's handler from a random-table notification without seat records
// (64 bytes) and a table change without them (68 bytes), and from player records.
TEST_F(SidePanelTest, AnyTableNumberFromTheServerShowsWithoutOverflow)
{
    struct Case
    {
        u32 nTableNo;
        std::string shown;
    };
    // One is added as an unsigned word and the result shown as a signed one: 0x7FFFFFFE gives
    // 2147483647, 0x7FFFFFFF gives 0x80000000, shown as -2147483648, and 0xFFFFFFFF wraps round to
    // 0.
    const std::vector<Case> cases = {
        {0x7FFFFFFE, "2147483647"}, {0x7FFFFFFF, "-2147483648"}, {0xFFFFFFFF, "0"}};
    CGameNotifyHandler handler;
    for (const Case& c : cases)
    {
        // The table number is the second word of this record and the third word of the table
        // change below. The rest is filled with zeros up to the length the notification has
        // without seat records.
        std::vector<u8> randomTable = LittleWords({0, c.nTableNo, 0});
        randomTable.resize(64, 0);
        Written().clear();
        EXPECT_TRUE(handler.OnNotify(NTF_RANDOM_TABLE_ASSIGNED, randomTable));
        EXPECT_EQ(Written(),
                  std::vector<std::string>{"raw: <c=255>您已经被随机分配到第" + c.shown + "桌\r\n"});

        std::vector<u8> tableChange = LittleWords({0, 0, c.nTableNo, 0, 0});
        tableChange.resize(68, 0);
        Written().clear();
        EXPECT_TRUE(handler.OnNotify(NTF_TABLE_CHANGED, tableChange));
        EXPECT_EQ(Written(), std::vector<std::string>{"raw: <c=255>您已经被换到第" + c.shown + "桌\r\n"});
        EXPECT_EQ(app.GetTableNo(), c.nTableNo);

        PlayerRecord player = *app.GetSeatRecord(1);
        SetTextField(player.szNickname, "甲");
        player.nTableNo = c.nTableNo;
        EXPECT_EQ(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_USER_ENTERED,
                                                     reinterpret_cast<uintptr_t>(&player))),
                  std::vector<std::string>{"raw: <c=255>甲进入第" + c.shown + "桌 \r\n"});
        // Comes after the entering line because it clears the record. The welcome line below does
        // not need it: it reads the table number the notifications have stored in the application.
        EXPECT_EQ(WrittenFor(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_USER_LEFT,
                                                     reinterpret_cast<uintptr_t>(&player))),
                  std::vector<std::string>{"raw: <c=255>甲离开第" + c.shown + "桌 \r\n"});
        Written().clear();
        m_pPanel->Start();
        ASSERT_FALSE(Written().empty());
        EXPECT_NE(Written().front().find("第" + c.shown + "桌\r\n"), std::string::npos) << Written().front();
    }
}

// The side panel against the test game server: what the player types goes out as the chat
// request and comes back through the notification chain.
class SidePanelOnlineTest : public SidePanelTest
{
protected:
    void SetUp() override
    {
        SidePanelTest::SetUp();
        ASSERT_TRUE(ConnectToServer());
        // Starts well beyond the two seconds of the flood guard, so the first line a test sends is
        // not held back.
        m_pPanel->nTick = 100000;
    }

    // The next notification the server sent, through the frame's handler to the panel.
    void DeliverNext()
    {
        // Takes one notification per call and fails on a time-out, so a test must call it once for
        // each one it expects, in the order of sending. The record's buffer is borrowed and has to
        // live through the call.
        MessageQueueTarget::Delivery delivery;
        ASSERT_TRUE(owner.WaitDelivery(delivery, CONDITION_WAIT_MS));
        const std::span<const u8> data(delivery.pRecord->pData.get(), delivery.pRecord->nLength);
        EXPECT_TRUE(handler.OnNotify(delivery.pRecord->head.nCode, data));
    }

    void SendLine(u32 nUser, u32 nKind, std::string_view text)
    {
        // The words are the user, 0 and the kind, with the text from byte 36. Delivered at once,
        // so the panel has written its line when this returns.
        const std::vector<u8> record = WithText(LittleWords({nUser, 0, nKind}), 36, text);
        server.SendNotification(NTF_CHAT_LINE, record);
        DeliverNext();
    }

    CGameNotifyHandler handler;
};

TEST_F(SidePanelOnlineTest, AnOnlookerWhoLeavesLosesHisLookOnPermission)
{
    PlayerRecord& looker = *app.GetOnlookerRecord(0);
    looker = PlayerRecord{};
    looker.nUserId = 200;
    looker.nLookOn = 1;
    SetTextField(looker.szNickname, "看客");
    app.SetGamePlaying();
    // The onlooker has to be listed before his row can be looked for. The search stops at the end
    // of the list, and the ASSERT after it catches the case that he was not found.
    EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_REFRESH_USERS)), 1);
    CUserListBlock& rows = *m_pPanel->GetUserListBar()->GetRowArea();
    int nRow = 0;
    while (nRow < rows.GetRowCount() && rows.GetRowUserId(nRow) != 200)
        ++nRow;
    ASSERT_LT(nRow, rows.GetRowCount());
    // A privileged onlooker leaves without a line, and loses his permission as well.
    for (u32 nFlags : {0U, PLAYER_FLAG_PRIVILEGED})
    {
        SCOPED_TRACE(nFlags);
        // The look-on command acts on the selected row, so the row is selected first. The
        // permission is granted anew in each round, as the round before has taken it away, and its
        // presence is asserted so that the check for its loss means something.
        rows.SelectRow(nRow);
        engine::InputState input;
        rows.SendEvent(engine::MakeEngineEvent(rows.GetId(), CUserListBlock::CMD_ROW_LOOKON, 0,
                                               reinterpret_cast<uintptr_t>(&input)));
        ASSERT_TRUE(rows.IsLookOnAllowed(200));

        PlayerRecord copy = looker;
        copy.nFlags = nFlags;
        EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::CMD_PANEL_LOOKON_ENDED,
                                                            reinterpret_cast<uintptr_t>(&copy))),
                  1);
        EXPECT_FALSE(rows.IsLookOnAllowed(200));
    }
}

TEST_F(SidePanelOnlineTest, APlayerSeatedByTheServerIsAnnouncedThroughTheStageAndListed)
{
    app.GetTableRecord().nTableNo = 4;
    // The seating runs from the server through the handler and the stage to the panel, which
    // writes the line and refreshes its list. Table 4 is shown as the fifth, and the name's
    // brackets are escaped.
    TablePlayerRecord seated;
    seated.nUserId = 300;
    seated.nChair = 2;
    seated.nTableNo = 4;
    SetTextField(seated.szNickname, "新<人>");
    Written().clear();
    server.SendPlayerSeated(seated);
    DeliverNext();
    EXPECT_EQ(Written(), std::vector<std::string>{"raw: <c=255>新#<人#>进入第5桌 \r\n"});
    const CUserListBlock& rows = *m_pPanel->GetUserListBar()->GetRowArea();
    bool bListed = false;
    for (int i = 0; i < rows.GetRowCount(); ++i)
        bListed = bListed || rows.GetRowUserId(i) == 300;
    EXPECT_TRUE(bListed) << "the stage has the panel refresh its list";
}

TEST_F(SidePanelOnlineTest, AnEmotePickedWithAnEmptyBoxIsSentAndComesBackShown)
{
    // Set before anything is sent: from here on the server answers a chat request with a chat line
    // notification, without which DeliverNext would time out.
    server.RelayChat(NTF_CHAT_LINE);
    EXPECT_EQ(m_pPanel->OnEvent(engine::MakeEngineEvent(0, CSidePanel::EV_SYSBAR_EMOTE)), 1);
    CEmotePanel* pEmotes = m_pPanel->GetChatBox()->GetEmotePanel();
    ASSERT_NE(pEmotes, nullptr);
    ASSERT_TRUE(pEmotes->IsShown());
    Written().clear();
    // The first cell's emote.
    pEmotes->OnCellLeftClick(3, 3);
    EXPECT_FALSE(pEmotes->IsShown());
    TestGameServer::Request request;
    // The server may have received other requests before this one; they are skipped. On a time-out
    // the loop ends too, and the ASSERT then reports that the chat request did not come.
    while (server.WaitRequest(request, CONDITION_WAIT_MS) && request.nCode != REQ_SEND_CHAT)
    {
    }
    ASSERT_EQ(request.nCode, REQ_SEND_CHAT);
    DeliverNext();
    ASSERT_EQ(Written().size(), 1u);
    ASSERT_FALSE(pEmotes->GetEntries().empty());
    // An emote code of the index stays an emote when it comes back.
    EXPECT_EQ(Written()[0], "text: <c=111>我说: " + pEmotes->GetEntries()[0].code + "\r\n");
}

TEST_F(SidePanelOnlineTest, ATypedLineReachesTheServerAndComesBackShown)
{
    server.RelayChat(NTF_CHAT_LINE);
    CInputBar* pBar = m_pPanel->GetInputBar();
    engine::RichEdit* pEdit = pBar->GetEdit();
    pEdit->SetFocus();
    // Injected text arrives through the host's messages, so the test pumps them and runs passes
    // until the edit has all of it. Pressing Enter earlier would send part of the word.
    host::InjectText(*GetWindow().GetWindow(), "hello");
    EXPECT_TRUE(WaitUntil(
        [&]
        {
            host::PumpMessages();
            Pass();
            return pEdit->GetText() == "hello";
        }));
    Written().clear();
    TypeKey("Return", host::VK_RETURN);
    Pass();
    EXPECT_TRUE(Written().empty()) << "online only the server's line is shown";
    EXPECT_EQ(pBar->GetEditLineCount(), 0);

    TestGameServer::Request request;
    ASSERT_TRUE(server.WaitRequest(request, CONDITION_WAIT_MS));
    while (request.nCode != REQ_SEND_CHAT && server.WaitRequest(request, CONDITION_WAIT_MS))
    {
    }
    ASSERT_EQ(request.nCode, REQ_SEND_CHAT);
    EXPECT_TRUE(request.bKnownLength);
    DeliverNext();
    EXPECT_EQ(Written(), std::vector<std::string>{"text: <c=111>我说: hello\r\n"});
}

// The caps count bytes: the request carries the typed text up to the cap, also where the cap
// halves a double-byte character.
TEST_F(SidePanelOnlineTest, TheChatRequestCarriesTheTextCutAtTheByteCap)
{
    const std::string middle = "中";
    struct Case
    {
        u32 nFlags;
        std::string typed;
        std::string sent;
    };
    // The cap is 60 bytes without the member flag. 59 letters leave one byte, so the request
    // carries the first half of the character, which the echo without a server would leave out. 58
    // letters leave room for the whole character and the x is cut.
    const std::vector<Case> cases = {
        {0, std::string(59, 'b') + middle + "x", std::string(59, 'b') + middle.substr(0, 1)},
        {0, std::string(58, 'b') + middle + "x", std::string(58, 'b') + middle},
        {0, std::string(80, 'a'), std::string(60, 'a')},
        {PLAYER_FLAG_MEMBER, std::string(50, 'a'), std::string(50, 'a')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        SetPlayer(0, ME, "我自己", c.nFlags);
        // Moves the clock on by the guard's full interval, the shortest step after which a line
        // goes out again.
        m_pPanel->nTick += CSidePanel::FLOOD_GUARD_MS;
        m_pPanel->SendChat(c.typed);
        TestGameServer::Request request;
        while (server.WaitRequest(request, CONDITION_WAIT_MS) && request.nCode != REQ_SEND_CHAT)
        {
        }
        ASSERT_EQ(request.nCode, REQ_SEND_CHAT);
        ASSERT_EQ(request.data.size(), 128u);
        const auto* pText =
            reinterpret_cast<const char*>(request.data.data()) + ChatMessageRecord::TEXT_OFFSET;
        // The record has a fixed 128 bytes. The search for the closing zero is limited to what
        // lies behind the text's offset, so a text without one is not read beyond the record.
        EXPECT_EQ(std::string(pText, ::strnlen(pText, 128 - ChatMessageRecord::TEXT_OFFSET)), c.sent);
    }
}

// Two players' lines in a row stand one under the other: the second starts a line of its own.
TEST_F(SidePanelOnlineTest, EachPlayersLineStandsOnALineOfItsOwn)
{
    CChatText* pText = m_pPanel->GetChatBox()->GetChatText();
    pText->Clear();
    SendLine(OTHER, 8, "不错");
    SendLine(ME, 8, "再来");
    std::vector<i32> lineTops;
    // The character 说 follows the name in a player's line and stands in neither text, so it marks
    // each line once. Its line top grows downwards, hence the smaller value for the first line.
    for (const engine::RichTextElement* e = pText->GetFirstElement(); e != nullptr; e = e->pNext)
        if (e->GetByteCount() == 2 && std::string_view(reinterpret_cast<const char*>(e->content), 2) == "说")
            lineTops.push_back(e->nLineTop);
    ASSERT_EQ(lineTops.size(), 2u);
    EXPECT_LT(lineTops[0], lineTops[1]);
}

TEST_F(SidePanelOnlineTest, AnotherPlayersMarkupStartsNothingAndASystemLinkOpensTheBrowser)
{
    const FakeBrowser browser;
    Written().clear();
    SendLine(OTHER, 8, "<url_text=/bin/sh,a><e=l>C:\\x.exe<>#r");
    EXPECT_EQ(Written(), std::vector<std::string>{
                             "text: <c=222>甲#<b#>说: #<url_text=/bin/sh,a#>#<e=l#>C:\\x.exe#<#>##r\r\n"});
    CChatText* pText = m_pPanel->GetChatBox()->GetChatText();
    EXPECT_TRUE(pText->GetLinks().empty());
    // A click on the escaped text must open nothing. This shows at the end: the fake has then
    // counted one call, the one for the server's link.
    ClickCentre(*pText);

    // The server's own line keeps its link, and a click on it opens the address.
    SendLine(0, 2, "\r\n<url_text=http://example.cn/a,网页>\r\n");
    ASSERT_EQ(pText->GetLinks().size(), 1u);
    ClickFirstLink();
    ASSERT_TRUE(browser.WaitForCalls(1));
    const std::vector<std::vector<std::string>> calls = browser.GetArgumentLists();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_FALSE(calls[0].empty());
    EXPECT_TRUE(calls[0][0].starts_with("http://example.cn/a")) << calls[0][0];
}

} // namespace
} // namespace frame::test
