/*
 * Checks how the mahjong side panel stacks its bars, what a room's settings make it build, and
 * what its buttons set off. A test panel swaps in fixed bar heights and an input bar that
 * remembers its buttons, and the stage fixture builds it in place of the real one. Match mode,
 * room options and command line fields are set on the application before the panel starts, because
 * they decide which bars, columns and buttons are made. SetRect then places everything. The later
 * tests click the buttons and follow the results to the panel's own objects, the file system, a
 * test hall and a test server.
 */
#include "mahjong/MahjongSidePanel.h"

#include "engine/core/ResourceRecord.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/ItemList.h"
#include "engine/objects/widgets/ListItem.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/chat/EmotePanel.h"
#include "frame_ui/controls/PopupMenu.h"
#include "frame_ui/controls/PopupMenuItem.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "frame_ui/match/MatchListBar.h"
#include "frame_ui/panel/UserListRecords.h"
#include "host/Files.h"
#include "mahjong/MahjongAdvertBar.h"
#include "mahjong/MahjongChatBox.h"
#include "mahjong/MahjongInputBar.h"
#include "mahjong/MahjongUserListBar.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/FrameRequestRecords.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/RoomRecords.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/StageFixture.h"

#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// The input bar keeps the system-bar buttons the panel hands it.
class ButtonKeepingInputBar : public CMahjongInputBar
{
public:
    // Buttons are recorded in the order the panel adds them, then handed on so that the bar still
    // works as usual.
    i32 AddButton(engine::Button* pButton) override
    {
        buttons.push_back(pButton);
        return CMahjongInputBar::AddButton(pButton);
    }

    // Plain pointers for looking at the buttons; this list does not own them.
    std::vector<engine::Button*> buttons;
};

// The mahjong panel with bar heights the test fixes, so the chat box's height can be worked out by hand.
class SizedPanel : public CMahjongSidePanel
{
public:
    // The panel makes its input bar through this call, so overriding it is enough to put the
    // remembering bar in.
    void CreateInputBar() override { AddInputBar(std::make_unique<ButtonKeepingInputBar>()); }
    i32 GetAdvertBarHeight() override
    {
        return nAdvert > 0 ? nAdvert : CMahjongSidePanel::GetAdvertBarHeight();
    }
    i32 GetUserListBarHeight() override
    {
        return nUsers > 0 ? nUsers : CMahjongSidePanel::GetUserListBarHeight();
    }
    i32 GetInputBarHeight() override { return nInput > 0 ? nInput : CMahjongSidePanel::GetInputBarHeight(); }

    // Each chat line a little more than the flood guard's two seconds after the last.
    u32 GetTickCount() override { return nTick += 2500; }

    // Zero, the default, keeps the mahjong panel's own height for that bar. A positive value
    // replaces it from the next layout on, so it has to be set before SetRect.
    i32 nAdvert = 0;
    i32 nUsers = 0;
    i32 nInput = 0;
    // Every call moves the clock on, whoever asks: 2500, then 5000, and so on. It does not follow
    // real time, so chat lines sent in quick succession do not look like a flood.
    u32 nTick = 0;
};

// Where a node stands: its centre x, width, top and height.
struct Box
{
    // Only x is a centre; the top is an edge. The bars share one centre line, while their vertical
    // places are easier to work out from the top.
    double x = 0;
    double width = 0;
    double top = 0;
    double height = 0;
    // Compares the four doubles exactly, which suits places built from whole and half pixels.
    bool operator==(const Box&) const = default;
};

// Lets gtest print both boxes when a comparison fails. It has to stay in the namespace of Box,
// where the lookup by argument type finds it.
std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "{x " << box.x << ", width " << box.width << ", top " << box.top << ", height "
               << box.height << "}";
}

Box BoxOf(const engine::EngineNode& node)
{
    return {node.GetX(), node.GetWidth(), node.GetTop(), node.GetHeight()};
}

class MahjongSidePanelTest : public StageFixture
{
protected:
    // Both ways of starting a stage end up with this panel; the sized stage gets it through a
    // function passed in its options.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return std::make_unique<SizedPanel>(); }

    // The panel on the screen stage (800 x 600) or on a stage of that size with the game's skins.
    SizedPanel& StartPanel(i32 nScreenWidth = 0, i32 nScreenHeight = 0)
    {
        if (nScreenWidth == 0)
            StartScreen();
        else
            StartStage(nScreenWidth, nScreenHeight,
                       {.packages = {}, .bGameSkins = true, .bChildren = true, .makeSidePanel = [this] {
                            return MakeSidePanel();
                        }});
        // The cast also proves that the stage holds the test's panel and not another kind.
        auto* pPanel = dynamic_cast<SizedPanel*>(GetStage().GetSidePanel());
        // A function that returns a reference cannot use gtest's fatal assertions, so a missing
        // panel is only reported here before it is dereferenced.
        EXPECT_NE(pPanel, nullptr);
        return *pPanel;
    }

    // Finds a bar anywhere under the root by its frame name. Use it only for bars that must exist:
    // a missing one is reported and then dereferenced.
    [[nodiscard]] engine::EngineNode& Child(std::string_view name)
    {
        engine::EngineNode* pNode = GetRoot().FindObjectByName(name);
        EXPECT_NE(pNode, nullptr) << name;
        return *pNode;
    }
};

struct ScreenCase
{
    i32 nWidth;
    i32 nHeight;
    // The free pixels taken off the chat box's height; the amount depends on the screen size.
    i32 nGap; // above the chat box
};

class MahjongPanelLayoutTest : public MahjongSidePanelTest, public testing::WithParamInterface<ScreenCase>
{
};

TEST_P(MahjongPanelLayoutTest, TheBarsStackWithTheMahjongSpacingAndTheChatBoxTakesTheRest)
{
    const ScreenCase screen = GetParam();
    SizedPanel& panel = StartPanel(screen.nWidth, screen.nHeight);
    // Stops early if the stage did not take the wanted size, since the expected gap belongs to
    // that size.
    ASSERT_EQ(GetRoot().GetScreenHeight(), screen.nHeight);
    panel.nAdvert = 152;
    panel.nUsers = 142;
    panel.nInput = 60;

    struct Case
    {
        i32 nHeight;
        // The height wanted for the chat box, used for the cases where there is room for it.
        i32 nChat; // 0: hidden
    };
    // With a gap of 3 the high panel leaves 700 - 3 - 152 - 142 - 60 = 343 for the chat box, with
    // a gap of 6 it leaves 340. The 300 high one falls short by 57 or 60.
    const Case cases[] = {{700, 700 - screen.nGap - 152 - 142 - 60}, {300, 0}};
    constexpr i32 LEFT = 30;
    constexpr i32 TOP = 20;
    // An odd width, so that rounding shows: half of 251 is 125 rounded down and 126 rounded up,
    // which puts the bars at x 155 and the chat box at 156.
    constexpr i32 W = 251;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nHeight);
        panel.SetRect({LEFT, TOP, LEFT + W, TOP + c.nHeight});
        // The height is reported as it comes out, even below zero: -57 for the low panel with a
        // gap of 3. Hiding the chat box is a separate step.
        EXPECT_EQ(panel.GetChatBoxHeight(), c.nHeight - screen.nGap - 152 - 142 - 60);
        const i32 nBottom = TOP + c.nHeight;
        // Every bar 4 pixels in from each side, centred on the panel's half width.
        const double x = LEFT + W / 2;
        EXPECT_EQ(BoxOf(Child(FRAME_NAME_ADVERT_BAR)), (Box{x, W - 8, TOP, 152}));
        // The user list starts 2 pixels under the advert bar, at 20 + 154 = 174.
        EXPECT_EQ(BoxOf(Child(FRAME_NAME_USER_LIST_BAR)), (Box{x, W - 8, TOP + 154, 142}));
        EXPECT_TRUE(Child(FRAME_NAME_USER_LIST_BAR).IsShown());
        // The input bar hangs from the panel's bottom and not from the bar above it. In the low
        // panel it starts at 260 although the user list reaches down to 316, and both still keep
        // their full height.
        EXPECT_EQ(BoxOf(Child(FRAME_NAME_INPUT_BAR)), (Box{x, W - 8, nBottom - 60.0, 60}));
        engine::EngineNode& chat = Child(FRAME_NAME_CHAT_BOX);
        if (c.nChat > 0)
        {
            // Centred on the panel's half width rounded up; it ends where the input bar begins
            // (half a pixel lower for an odd height, its centre on a whole pixel).
            EXPECT_EQ(chat.GetX(), LEFT + (W + 1) / 2);
            EXPECT_EQ(chat.GetWidth(), W - 8);
            EXPECT_EQ(chat.GetHeight(), c.nChat);
            // For 343 the centre is 720 - 60 - 171 = 489 and the lower edge 660.5; for 340 they
            // are 490 and 660.
            EXPECT_EQ(chat.GetY(), nBottom - 60 - c.nChat / 2);
            EXPECT_TRUE(chat.IsShown());
        }
        else
        {
            EXPECT_FALSE(chat.IsShown());
        }

        // The system bar's background spans the panel from the advert bar's top to 6 pixels
        // under the user list; the divider lies on the advert bar's lower edge.
        const engine::TextPrimitive* pSystemBar = panel.GetSystemBarSurface();
        ASSERT_NE(pSystemBar, nullptr);
        // Unlike the bars, the background takes the full 251 pixels of width. Its height is 300,
        // from 20 to 320.
        EXPECT_EQ(BoxOf(*pSystemBar), (Box{x, W, TOP, 152 + 142 + 6}));
        EXPECT_TRUE(pSystemBar->IsShown());
        EXPECT_EQ(pSystemBar->GetZ(), panel.GetZ());
        const engine::TextPrimitive* pDivider = panel.GetAdvertDivider();
        ASSERT_NE(pDivider, nullptr);
        // The divider's height comes from the skin, so the expected values are worked out from the
        // picture and not written down.
        const i32 h2 = GetRoot().FindResource("bit_SystemBar", 2).height;
        ASSERT_GT(h2, 0);
        EXPECT_EQ(pDivider->GetWidth(), W);
        EXPECT_EQ(pDivider->GetHeight(), h2);
        // This is the divider's centre, and the halving drops the remainder. A picture 9 high, for
        // example, would be centred at 172 - 2 = 170.
        EXPECT_EQ(pDivider->GetY(), TOP + 152 - (h2 - 5) / 2);
        EXPECT_TRUE(pDivider->IsShown());

        // A second layout of the same rectangle changes nothing.
        std::vector<Box> before;
        for (const char* pName :
             {FRAME_NAME_ADVERT_BAR, FRAME_NAME_USER_LIST_BAR, FRAME_NAME_CHAT_BOX, FRAME_NAME_INPUT_BAR})
            before.push_back(BoxOf(Child(pName)));
        before.push_back(BoxOf(*pSystemBar));
        before.push_back(BoxOf(*pDivider));
        // Layout is called directly with the rectangle unchanged. A step that moved a bar relative
        // to where it stood, and not to the rectangle, would show up as a shift here.
        panel.Layout();
        std::vector<Box> after;
        for (const char* pName :
             {FRAME_NAME_ADVERT_BAR, FRAME_NAME_USER_LIST_BAR, FRAME_NAME_CHAT_BOX, FRAME_NAME_INPUT_BAR})
            after.push_back(BoxOf(Child(pName)));
        after.push_back(BoxOf(*pSystemBar));
        after.push_back(BoxOf(*pDivider));
        // Compares the six boxes in order, so the two loops must go through the names in the same
        // order.
        EXPECT_EQ(after, before);
    }
}

// The two screens differ in the gap, so a chat box of 343 and one of 340 are both checked in the
// high panel.
INSTANTIATE_TEST_SUITE_P(Screens, MahjongPanelLayoutTest,
                         testing::Values(ScreenCase{1024, 768, 3}, ScreenCase{800, 600, 6}));

TEST_F(MahjongSidePanelTest, InMatchModeOnlyTheMatchListTheChatBoxAndTheInputBarAreMadeAndPlaced)
{
    // Set before the panel starts, because the bars are made then.
    app.bMatchMode = true;
    SizedPanel& panel = StartPanel();
    EXPECT_EQ(panel.GetSystemBarSurface(), nullptr);
    EXPECT_EQ(panel.GetAdvertDivider(), nullptr);
    EXPECT_EQ(GetRoot().FindObjectByName(FRAME_NAME_ADVERT_BAR), nullptr);
    EXPECT_EQ(GetRoot().FindObjectByName(FRAME_NAME_USER_LIST_BAR), nullptr);
    EXPECT_EQ(GetRoot().FindObjectByName(FRAME_NAME_OPERATE_BAR), nullptr);

    panel.SetRect({500, 40, 750, 640});
    const i32 nMatch = panel.GetMatchListBarHeight();
    const i32 nInput = panel.GetInputBarHeight();
    ASSERT_GT(nMatch, 0);
    // In match mode the chat box gets everything between the two bars, with no gap taken off.
    EXPECT_EQ(panel.GetChatBoxHeight(), 600 - nMatch - nInput);
    // The panel is 250 wide from x 500, so the centre is 625 and the width 250 - 8 = 242.
    EXPECT_EQ(BoxOf(Child(FRAME_NAME_MATCH_LIST_BAR)), (Box{625, 242, 40, static_cast<double>(nMatch)}));
    const engine::EngineNode& chat = Child(FRAME_NAME_CHAT_BOX);
    EXPECT_EQ(chat.GetTop(), 40 + nMatch);
    EXPECT_EQ(chat.GetBottom(), 640 - nInput);
    EXPECT_EQ(Child(FRAME_NAME_INPUT_BAR).GetBottom(), 640);
}

// One room: the columns of its user list and the system-bar buttons of its input bar.
struct RoomCase
{
    const char* pszWhat;
    u32 nOptions;
    u32 nConfig;
    u32 nLookOn;
    // Kind, width in pixels and title of each column, from left to right.
    std::vector<std::tuple<u32, i32, std::string>> columns;
    // The picture names of the buttons in the order the panel adds them. Their number also tells
    // the test whether a deposit menu is expected.
    std::vector<std::string> pictures;
};

const std::vector<std::tuple<u32, i32, std::string>> SCORE_COLUMNS = {
    {USERLIST_COLUMN_NAME, 138, "用户名"},
    {USERLIST_COLUMN_SCORE, 60, "积分"},
    {USERLIST_COLUMN_LEVEL, 80, "级别"},
    {USERLIST_COLUMN_SILVER, 60, "银子"},
    {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}};
// In a silver room silver comes before the score, and a wealth column is added.
const std::vector<std::tuple<u32, i32, std::string>> SILVER_COLUMNS = {
    {USERLIST_COLUMN_NAME, 138, "用户名"}, {USERLIST_COLUMN_SILVER, 60, "银子"},
    {USERLIST_COLUMN_SCORE, 60, "积分"},   {USERLIST_COLUMN_WEALTH, 80, "财富等级"},
    {USERLIST_COLUMN_LEVEL, 80, "级别"},   {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}};
const std::vector<std::string> FOUR_BUTTONS = {"btnFace", "kv清屏按钮", "kv截屏按钮", "kv投诉按钮"};
const std::vector<std::string> FIVE_BUTTONS = {"btnFace", "kv清屏按钮", "kv截屏按钮", "kv投诉按钮",
                                               "kv保险箱按钮"};

class MahjongPanelRoomTest : public MahjongSidePanelTest, public testing::WithParamInterface<RoomCase>
{
};

TEST_P(MahjongPanelRoomTest, TheRoomDecidesTheColumnsTheButtonsAndTheDepositMenu)
{
    const RoomCase& room = GetParam();
    // The three settings go in before the panel starts, as columns and buttons are chosen while it
    // is built.
    app.GetRoomRecord().nOptions = room.nOptions;
    app.SetRoomConfig(room.nConfig);
    app.GetCommandLineFields().nLookOn = room.nLookOn;
    SizedPanel& panel = StartPanel();
    panel.SetRect({500, 40, 750, 640});

    auto* pList = dynamic_cast<CMahjongUserListBar*>(panel.GetUserListBar());
    ASSERT_NE(pList, nullptr);
    std::vector<std::tuple<u32, i32, std::string>> columns;
    for (const UserListColumn& column : pList->GetColumns())
        columns.emplace_back(column.nKind, column.nWidth, column.title);
    EXPECT_EQ(columns, room.columns);
    EXPECT_NE(pList->GetRowArea(), nullptr) << "built";
    EXPECT_NE(dynamic_cast<CMahjongAdvertBar*>(panel.GetAdvertBar()), nullptr);
    EXPECT_NE(dynamic_cast<CMahjongChatBox*>(panel.GetChatBox()), nullptr);

    auto* pBar = dynamic_cast<ButtonKeepingInputBar*>(panel.GetInputBar());
    ASSERT_NE(pBar, nullptr);
    // Fatal, because the loop below uses one index for the buttons and the pictures.
    ASSERT_EQ(pBar->buttons.size(), room.pictures.size());
    // Only the first and the fifth button carry an object name. The others are expected with none,
    // and a null name is compared as an empty text.
    const std::vector<std::string> names = {"系统栏表情按钮", "", "", "", "系统栏划银按钮"};
    for (std::size_t i = 0; i < room.pictures.size(); ++i)
    {
        SCOPED_TRACE(room.pictures[i]);
        const engine::Button& button = *pBar->buttons[i];
        EXPECT_EQ(std::string(button.GetName() != nullptr ? button.GetName() : ""), names[i]);
        EXPECT_EQ(button.GetWidth(), GetRoot().FindResource(room.pictures[i], 0).width);
        // 24 pixels wide each, centred 20 pixels in and 34 apart, 2 pixels under the bar's top.
        EXPECT_EQ(button.GetX() - pBar->GetLeft(), 20 + 34 * static_cast<i32>(i));
        EXPECT_EQ(button.GetTop() - pBar->GetTop(), 2);
    }

    CPopupMenu* pMenu = pBar->GetDepositMenu();
    // Four buttons mean no safe box, and then the deposit menu must not exist at all.
    if (room.pictures.size() == 4)
    {
        EXPECT_EQ(pMenu, nullptr);
    }
    else
    {
        ASSERT_NE(pMenu, nullptr);
        std::vector<std::string> items;
        // Asking for an item past the last one gives null, which ends the loop.
        for (int i = 0; pMenu->GetItem(i) != nullptr; ++i)
            items.emplace_back(pMenu->GetItem(i)->GetCaption());
        // Order matters: six amounts first, then the two entries with icons, and the checks by
        // index below rely on it.
        EXPECT_EQ(items, (std::vector<std::string>{"100 两", "200 两", "500 两", "1000 两", "10000 两",
                                                   "30000 两", "快速设银", "保 险 箱"}));
        EXPECT_EQ(pMenu->GetItemWidth(), 102);
        EXPECT_EQ(pMenu->GetItemHeight(), 20);
        for (int i = 0; i < 8; ++i)
        {
            // Separators under the first seven rows; the icons (16 pixels high) on the last two.
            EXPECT_EQ(pMenu->GetItem(i)->HasSeparator(), i < 7) << i;
            // Rows 0 to 5 keep the default icon size, while rows 6 and 7 have 16.
            EXPECT_EQ(pMenu->GetItem(i)->GetIconSize(), i < 6 ? CPopupMenuItem::MAX_ICON_SIZE : 16) << i;
        }
        // The mahjong greens behind the items.
        engine::TextPrimitive* pItem = pMenu->GetItem(0)->GetTextPrimitive();
        ASSERT_NE(pItem, nullptr);
        EXPECT_EQ(pItem->GetPixelColor(3, 3), 0xE6EDD4u);
    }

    // The quick phrases in every room, in a list 208 pixels wide.
    const engine::ItemList* pPhrases = pBar->GetQuickList();
    ASSERT_NE(pPhrases, nullptr);
    EXPECT_EQ(pPhrases->GetItemCount(), 10u);
    EXPECT_EQ(pPhrases->GetItemWidth(), 208);
}

// The fifth button needs a silver room, the safe-box setting and a player who is not looking on.
// Each of the first three rooms lacks exactly one of these, and the last has all three. The
// columns depend on the silver option alone. Tests are named by index, since gtest names cannot
// hold the spaces of the descriptions.
INSTANTIATE_TEST_SUITE_P(Rooms, MahjongPanelRoomTest,
                         testing::Values(RoomCase{"score room", 0, ROOM_CONFIG_1000000, 0, SCORE_COLUMNS,
                                                  FOUR_BUTTONS},
                                         RoomCase{"silver room without the safe box", ROOM_OPTION_SILVER, 0,
                                                  0, SILVER_COLUMNS, FOUR_BUTTONS},
                                         RoomCase{"onlooker of a safe-box room", ROOM_OPTION_SILVER,
                                                  ROOM_CONFIG_1000000, 1, SILVER_COLUMNS, FOUR_BUTTONS},
                                         RoomCase{"seated in a safe-box room", ROOM_OPTION_SILVER,
                                                  ROOM_CONFIG_1000000, 0, SILVER_COLUMNS, FIVE_BUTTONS}),
                         [](const testing::TestParamInfo<RoomCase>& info)
                         { return "Room" + std::to_string(info.index); });

// The panel on a silver room's screen with the safe box, seen by a seated player of the test
// hall's table.
class MahjongPanelButtonsTest : public MahjongSidePanelTest
{
protected:
    void SetUp() override
    {
        MahjongSidePanelTest::SetUp();
        // The hall has to run first, as the command line is built from it. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(hall.Start());
        app.SetCommandLine(hall.BuildCommandLine(TestHall::TableFields(ME, 3, 1)));
        ASSERT_TRUE(app.ParseHallCommandLine());
        // Silver room, safe box and a seated player together give the fifth button, which the last
        // assertion of this method counts on.
        app.GetRoomRecord().nOptions = ROOM_OPTION_SILVER;
        app.SetRoomConfig(ROOM_CONFIG_1000000);
        m_pPanel = &StartPanel();
        m_pPanel->SetRect({550, 0, 800, 600});
        Pass();
        m_pBar = dynamic_cast<ButtonKeepingInputBar*>(m_pPanel->GetInputBar());
        ASSERT_NE(m_pBar, nullptr);
        ASSERT_EQ(m_pBar->buttons.size(), 5u);
    }

    // Runs even when SetUp failed. The hall stops before the base class takes the stage down.
    void TearDown() override
    {
        hall.Stop();
        MahjongSidePanelTest::TearDown();
    }

    // The same id appears in the names of the screenshot files, so changing it means changing the
    // prefix searched for below.
    static constexpr u32 ME = 501;
    // Declared ahead of the hall, so it is destroyed after it.
    RuntimeFolderScope runtime;
    TestHall hall;
    SizedPanel* m_pPanel = nullptr;
    ButtonKeepingInputBar* m_pBar = nullptr;
};

// Picks out this player's pictures by prefix and ending. The middle part of the name is not looked
// at, and the names come back without the folder.
[[nodiscard]] std::vector<std::string> ScreenshotsIn(const std::string& folder)
{
    std::vector<std::string> files;
    for (const std::string& name : host::ListFolder(folder))
        if (name.starts_with("vohq_501_") && name.ends_with(".jpg"))
            files.push_back(name);
    return files;
}

TEST_F(MahjongPanelButtonsTest, EachSystemBarButtonReachesItsEvent)
{
    // The emote button opens the emote panel and, again, closes it.
    ClickCentre(*m_pBar->buttons[0]);
    const CEmotePanel* pEmotes = m_pPanel->GetChatBox()->GetEmotePanel();
    ASSERT_NE(pEmotes, nullptr);
    EXPECT_TRUE(pEmotes->IsShown());
    ClickCentre(*m_pBar->buttons[0]);
    // The second click acts on the same panel: it is hidden, not destroyed, so the pointer taken
    // above still serves.
    EXPECT_FALSE(pEmotes->IsShown());

    // Clear empties the chat.
    m_pPanel->GetChatBox()->AppendRaw("一行\r\n");
    // Makes sure there is a line to clear; an empty chat would pass the check after the click
    // without proving anything.
    ASSERT_NE(m_pPanel->GetChatBox()->GetChatText()->GetFirstElement(), nullptr);
    ClickCentre(*m_pBar->buttons[1]);
    EXPECT_EQ(m_pPanel->GetChatBox()->GetChatText()->GetFirstElement(), nullptr);

    // The screenshot is a JPEG in the temp folder.
    for (const std::string& name : ScreenshotsIn("temp"))
        ASSERT_TRUE(host::RemoveFile("temp\\" + name));
    // The player's older screenshots are gone by now, so the wait below can insist on exactly one
    // file.
    static_cast<void>(Present());
    ClickCentre(*m_pBar->buttons[2]);
    // The file is written off the UI thread: it is there once it ends as a JPEG ends.
    std::vector<std::string> shots;
    std::vector<u8> jpeg;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            shots = ScreenshotsIn("temp");
            // The conditions build on each other: one file before the first name is used, four
            // bytes before the last two are read. A file still being written does not end in FF
            // D9, so the wait tries again.
            return shots.size() == 1 && host::ReadWholeFile("temp\\" + shots[0], jpeg) && jpeg.size() >= 4 &&
                   jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9;
        }));
    // FF D8 opens every JPEG stream, so together with the ending both ends of the file are
    // checked.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_TRUE(host::RemoveFile("temp\\" + shots[0]));

    // The complaint page opens in the hall.
    app.SetStandAloneFlag(engine::Toggle::Off);
    // The stand-alone flag is off by now, and the press has to reach the hall as a message and not
    // just change something in the panel.
    ClickCentre(*m_pBar->buttons[3]);
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, CONDITION_WAIT_MS));
    HallRequestRecord request;
    // The size is checked before the copy, so that memcpy cannot read past the end of what
    // arrived.
    ASSERT_EQ(received.bytes.size(), sizeof(request));
    std::memcpy(&request, received.bytes.data(), sizeof(request));
    EXPECT_EQ(request.nRequestCode, HALL_REQUEST_OPEN_URL);
    // The page's address ends in the id of the game, taken from the application and not written
    // down.
    EXPECT_EQ(std::string(GetTextField(request.szText)),
              "http://www.lanvoro.com/advice.aspx?gameid=" + std::to_string(app.GetGameId()));

    // The safe box opens the deposit menu beside its button, pressed, and closes it again.
    CPopupMenu* pMenu = m_pBar->GetDepositMenu();
    ASSERT_NE(pMenu, nullptr);
    engine::Button& safeBox = *m_pBar->buttons[4];
    ClickCentre(safeBox);
    ASSERT_TRUE(pMenu->IsShown());
    // The button stays pressed while its menu is open.
    EXPECT_TRUE(safeBox.IsChecked());
    // The menu ends 50 pixels before the panel's right edge, at 750, and stands on the input bar's
    // top edge. A pixel of rounding is allowed.
    EXPECT_NEAR(pMenu->GetRight(), 800 - 50, 1.0);
    EXPECT_NEAR(pMenu->GetBottom(), 600 - m_pPanel->GetInputBarHeight(), 1.0);
    ClickCentre(safeBox);
    EXPECT_FALSE(pMenu->IsShown());
}

TEST_F(MahjongPanelButtonsTest, EveryQuickPhraseGoesOutAsItsOwnChatLine)
{
    // Chat lines go to the game server, so the connection has to stand before the first phrase is
    // chosen.
    ASSERT_TRUE(ConnectToServer());
    engine::ItemList* pList = m_pBar->GetQuickList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetItemCount(), 10u);
    engine::Button& quick = *m_pBar->GetQuickButton();

    // The button shows the list 8 pixels above itself, right edges lined up, and hides it.
    ClickCentre(quick);
    ASSERT_TRUE(pList->IsShown());
    EXPECT_EQ(pList->GetRight(), quick.GetRight());
    EXPECT_EQ(pList->GetBottom(), quick.GetTop() - 8);
    ClickCentre(quick);
    EXPECT_FALSE(pList->IsShown());

    // List item and phrase share an index, so the text sent for item i is compared with phrase i.
    const std::deque<std::string>& phrases = m_pBar->GetQuickPhrases();
    ASSERT_EQ(phrases.size(), 10u);
    for (u32 i = 0; i < pList->GetItemCount(); ++i)
    {
        SCOPED_TRACE(i);
        // One press opens the list again after a phrase was chosen.
        ClickCentre(quick);
        ASSERT_TRUE(pList->IsShown());
        // Ten phrases go out one right after the other. The panel's clock jumps 2500 ms at each
        // reading, so the two-second flood guard does not hold them back.
        ClickCentre(*pList->GetItem(i));
        EXPECT_FALSE(pList->IsShown()) << "choosing a phrase hides the list";
        TestGameServer::Request request;
        // Skips whatever other requests the client sent until the chat line comes. A timeout ends
        // the loop as well, and the check of the code below then fails.
        while (server.WaitRequest(request, CONDITION_WAIT_MS) && request.nCode != REQ_SEND_CHAT)
        {
        }
        ASSERT_EQ(request.nCode, REQ_SEND_CHAT);
        ChatRecord record;
        // A record of another size would make the copy below read or fill the wrong bytes, so the
        // test stops here.
        ASSERT_EQ(request.data.size(), sizeof(record));
        std::memcpy(&record, request.data.data(), sizeof(record));
        EXPECT_EQ(std::string(GetTextField(record.szText)), phrases[i]);
    }
    // Fixes the two ends of the list by their text; the loop above only compares the phrases with
    // the bar's own copy.
    EXPECT_EQ(phrases.front(), "快点吧，我等到花儿也谢了!");
    EXPECT_EQ(phrases.back(), "下次再玩，我要走了。");
}

} // namespace
