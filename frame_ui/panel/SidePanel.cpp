/*
 * Builds the bars of the side panel, stacks them from top to bottom and turns incoming events into
 * chat lines and bar updates. An ordinary room gets the advert and user list bars, a match gets
 * the match list bar, and the chat box takes the height the others leave. Bars are children looked
 * up by name at the moment of use, so code that needs one has to cope with null. The buttons made
 * here send their codes back to the panel, where OnEvent passes them to the handlers. Start fills
 * the bars and greets the player, so it has to come after Create.
 */
#include "frame_ui/panel/SidePanel.h"

#include "engine/core/InputState.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "engine/objects/NodeFlags.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/RichTextEscape.h"
#include "engine/objects/widgets/Tooltip.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatEscape.h"
#include "frame_ui/chat/ChatRecords.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/FrameProperties.h"
#include "frame_ui/controls/ScreenshotWorker.h"
#include "frame_ui/controls/ScreenshotWriter.h"
#include "frame_ui/match/MatchListBar.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/panel/OperateBar.h"
#include "frame_ui/panel/UserListBar.h"
#include "frame_ui/panel/UserListBlock.h"
#include "host/Clock.h"
#include "host/Files.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/GameTableData.h"
#include "platform/frame/PlayerRecords.h"

#include <algorithm>
#include <array>
#include <memory>

namespace
{

constexpr const char* PLAIN_PREFIX = " ";
// The echo in SendChat begins without the leading space that MEMBER_PREFIX carries for the lines
// of ShowChatLine and ShowUserChat.
constexpr const char* MEMBER_ECHO_PREFIX = "<m=kv蓝钻>";
constexpr const char* MEMBER_PREFIX = " <m=kv蓝钻>";
constexpr const char* PRIVILEGED_STYLE = "<c=255,e=b,s=240>";
constexpr const char* SOUND_ENTER = "SndTouchButton";
constexpr const char* SOUND_PRESS = "SndHitButton";
constexpr const char* DEFAULT_ADVICE_HOST = "www.lanvoro.com";
constexpr u32 SURFACE_KEY = 0xFF00FF;
// Only a starting size for the backdrop: DrawSystemBar resizes it to the panel's width and the
// height of the lists before it is shown.
constexpr i32 SURFACE_SIZE = 100;
// Lower bound for the rows in GetAdvertBarHeight, so a table with two or three seats still gets a
// bar four rows high.
constexpr i32 MIN_ADVERT_ROWS = 4;
constexpr u32 HALL_OPEN_URL = 1;
// An index into the game state words, so the base silver can be read only when at least ten words
// have arrived.
constexpr std::size_t BASE_SILVER_WORD = 9;

// The table number the player reads, counted from 1. The server may send any word: the sum is
// the 32-bit word the texts print, so the highest numbers wrap instead of overflowing.
int ShownTableNumber(u32 nTableNo)
{
    // Adding in unsigned arithmetic keeps the sum defined: word 0 reads as table 1, and 0xFFFFFFFF
    // wraps to 0 where a signed sum would overflow.
    return static_cast<int>(nTableNo + 1U);
}

// One column of the user list. AddUserListBar adds the entries in array order, so moving an entry
// in a table below moves the column on screen.
struct ListColumn
{
    UserListColumnKind kind;
    i32 nWidth;
    const char* pszTitle;
};

constexpr std::array<ListColumn, 5> SCORE_ROOM_COLUMNS = {{{USERLIST_COLUMN_NAME, 138, "用户名"},
                                                           {USERLIST_COLUMN_SCORE, 60, "积分"},
                                                           {USERLIST_COLUMN_LEVEL, 80, "级别"},
                                                           {USERLIST_COLUMN_SILVER, 60, "银子"},
                                                           {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}}};
// Silver rooms put the silver ahead of the score and have a wealth column that the score rooms
// lack.
constexpr std::array<ListColumn, 6> SILVER_ROOM_COLUMNS = {{{USERLIST_COLUMN_NAME, 138, "用户名"},
                                                            {USERLIST_COLUMN_SILVER, 60, "银子"},
                                                            {USERLIST_COLUMN_SCORE, 60, "积分"},
                                                            {USERLIST_COLUMN_WEALTH, 80, "财富等级"},
                                                            {USERLIST_COLUMN_LEVEL, 80, "级别"},
                                                            {USERLIST_COLUMN_WATCHED, 80, "旁观对象"}}};

constexpr std::array<const char*, 10> QUICK_PHRASES = {
    "快点吧，我等到花儿也谢了!",  "我是菜鸟，大侠手下留情!",
    "小意思，这些赏你的。",       "晕，打错牌啦!",
    "不要走，再战三百回合!",      "555~~~你们都欺负我!",
    "这牌打的也太给力了吧!",      "神马都是浮云，打好牌才是关键。",
    "真不好意思，我要离开一会。", "下次再玩，我要走了。"};

std::string ColorTag(int nColor)
{
    return host::FormatText("<c=%d>", nColor);
}

} // namespace

// The numbers are joined without leading zeros. For code "abc", user 7, tm_year 124, tm_mon 2,
// tm_mday 5 and the time 9:08:07 the date part is 2024 followed by 305 and the time part is 90807,
// which gives "abc_7_2024305_90807". Names therefore do not sort by time, and two pictures taken
// in the same second get the same name.
std::string FormatScreenshotName(std::string_view gameCode, i32 nUserId, const std::tm& when)
{
    return host::FormatText("%s_%d_%d%d_%d", std::string(gameCode).c_str(), nUserId, when.tm_year + 1900,
                            (when.tm_mon + 1) * 100 + when.tm_mday,
                            when.tm_hour * 10000 + when.tm_min * 100 + when.tm_sec);
}

CSidePanel::CSidePanel() = default;

CSidePanel::~CSidePanel() = default;

// A missing app counts as an ordinary room. The operate bar is not made here; until
// CreateOperateBar is called the layout gives it no height.
void CSidePanel::Create()
{
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || !pApp->IsMatchMode())
    {
        // Made only outside match mode, so m_pSystemBar stays null in a match and DrawSystemBar
        // has to test for it.
        m_pSystemBar = CreateText(SURFACE_SIZE, SURFACE_SIZE, SURFACE_KEY);
        CreateAdvertBar();
        CreateUserListBar();
    }
    else
    {
        CreateMatchListBar();
    }
    CreateChatBox();
    CreateInputBar();
}

void CSidePanel::CreateAdvertBar()
{
    (void)AddObject(std::make_unique<CAdvertBar>());
}

void CSidePanel::CreateOperateBar()
{
    (void)AddObject(std::make_unique<COperateBar>());
}

// Returns null when there is no such bar, as after Create in match mode. The other getters of this
// kind work the same way, and their callers test the result.
CAdvertBar* CSidePanel::GetAdvertBar() const
{
    return FindChildNamed<CAdvertBar>(FRAME_NAME_ADVERT_BAR);
}

void CSidePanel::NavigateAdvert(std::string_view url)
{
    if (CAdvertBar* pBar = GetAdvertBar())
        pBar->Navigate(url);
}

void CSidePanel::RefreshScoreHistory()
{
    if (CAdvertBar* pBar = GetAdvertBar())
        pBar->LayoutHistory();
}

// Forgets the rounds played so far and lays the history out again. The reset comes first, because
// a layout done before it would still show the old rounds. Without an advert bar the app's history
// is left as it is.
void CSidePanel::RestartScoreHistory()
{
    CAdvertBar* pBar = GetAdvertBar();
    CGameFrameApp* pApp = GetFrameApp();
    if (pBar == nullptr || pApp == nullptr)
        return;
    pApp->ResetRoundHistory();
    pBar->LayoutHistory();
}

CChatBox* CSidePanel::GetChatBox() const
{
    return FindChildNamed<CChatBox>(FRAME_NAME_CHAT_BOX);
}

CInputBar* CSidePanel::GetInputBar() const
{
    return FindChildNamed<CInputBar>(FRAME_NAME_INPUT_BAR);
}

CUserListBar* CSidePanel::GetUserListBar() const
{
    return FindChildNamed<CUserListBar>(FRAME_NAME_USER_LIST_BAR);
}

void CSidePanel::CreateUserListBar()
{
    AddUserListBar(std::make_unique<CUserListBar>());
}

// Takes over the bar and gives it the columns that suit the room. The columns go in before Build,
// which finishes the bar with the set it has by then. If the bar cannot be added, nothing else
// happens.
void CSidePanel::AddUserListBar(std::unique_ptr<CUserListBar> pNewBar)
{
    CUserListBar* pBar = AddObject(std::move(pNewBar));
    if (pBar == nullptr)
        return;
    const CGameFrameApp* pApp = GetFrameApp();
    // The two tables differ in length and so in type; viewing both as spans lets one loop serve
    // them. They are constants with static storage, so the view stays valid. Without an app the
    // score room's columns are used.
    const std::span<const ListColumn> columns = pApp != nullptr && pApp->IsSilverRoom()
                                                    ? std::span<const ListColumn>(SILVER_ROOM_COLUMNS)
                                                    : std::span<const ListColumn>(SCORE_ROOM_COLUMNS);
    for (const ListColumn& column : columns)
        static_cast<void>(pBar->AddColumnEx(column.kind, column.nWidth, column.pszTitle, 0, 0, 0));
    pBar->Build();
}

CMatchListBar* CSidePanel::GetMatchListBar() const
{
    return FindChildNamed<CMatchListBar>(FRAME_NAME_MATCH_LIST_BAR);
}

void CSidePanel::CreateMatchListBar()
{
    static_cast<void>(AddObject(std::make_unique<CMatchListBar>()));
}

// Takes back an onlooker's permission in the rows of the user list. Both the bar and its row area
// may be absent, and then there is nothing to take back.
void CSidePanel::DropLookOnPermission(u32 nUserId)
{
    if (const CUserListBar* pBar = GetUserListBar(); pBar != nullptr && pBar->GetRowArea() != nullptr)
        pBar->GetRowArea()->RemoveLookOn(nUserId);
}

// Reads the base silver out of the table's game state words. On false nOut keeps its former value,
// so a caller must test the result before using it; false means no app, no table data or too few
// words.
bool CSidePanel::GetCurrentBaseSilver(i32& nOut)
{
    CGameFrameApp* pApp = GetFrameApp();
    const CGameTableData* pData = pApp != nullptr ? pApp->GetTableData() : nullptr;
    const std::span<const u32> words = pData != nullptr ? pData->GetGameStateWords() : std::span<const u32>();
    if (words.size() <= BASE_SILVER_WORD)
        return false;
    nOut = static_cast<i32>(words[BASE_SILVER_WORD]);
    return true;
}

void CSidePanel::RefreshMatchList()
{
    if (CMatchListBar* pBar = GetMatchListBar())
        pBar->ResumeClock();
}

void CSidePanel::CreateChatBox()
{
    static_cast<void>(AddObject(std::make_unique<CChatBox>()));
}

void CSidePanel::CreateInputBar()
{
    AddInputBar(std::make_unique<CInputBar>());
}

// The bar has to be among the children before the buttons and phrases are made, since
// AddSystemBarButton and AddQuickPhrases look it up again through GetInputBar. The buttons are
// handed to the bar in the order of the calls below.
void CSidePanel::AddInputBar(std::unique_ptr<CInputBar> pBar)
{
    if (AddObject(std::move(pBar)) == nullptr)
        return;
    AddSystemBarButton("btnFace", CChatBox::EMOTE_BUTTON_NAME, EV_SYSBAR_EMOTE, " 表情 ");
    AddSystemBarButton("kv清屏按钮", {}, EV_SYSBAR_CLEAR_CHAT, "清除聊天");
    AddSystemBarButton("kv截屏按钮", {}, EV_SYSBAR_SCREENSHOT, " 截图 ");
    AddSystemBarButton("kv投诉按钮", {}, EV_SYSBAR_COMPLAINT, " 投诉 ");
    const CGameFrameApp* pApp = GetFrameApp();
    // The safe box button and its deposit menu exist only under this room configuration; elsewhere
    // neither is made.
    if (pApp != nullptr && pApp->IsRoomConfig1000000())
    {
        AddSystemBarButton("kv保险箱按钮", CInputBar::SILVER_BUTTON_NAME, EV_SYSBAR_SAFEBOX, " 保险箱 ");
        BuildSafeBoxMenu();
    }
    AddQuickPhrases();
}

// Makes a button and its tooltip as children of the panel and then hands the button to the input
// bar. An empty name leaves the button unnamed, which suits those that no other code has to find
// by name.
void CSidePanel::AddSystemBarButton(std::string_view picture, std::string_view name, u32 nCode,
                                    std::string_view tip)
{
    auto* pButton = AddObject(std::make_unique<engine::Button>());
    if (pButton == nullptr)
        return;
    const engine::ResourceRecord record = FindResource(picture, 0);
    // The click is addressed to the panel's own id, so it arrives in OnEvent with nCode as its
    // code. A new button therefore needs a case there as well.
    const engine::EngineEvent click = engine::MakeEngineEvent(GetId(), nCode);
    pButton->Create(&record, &click, 0, engine::NODE_FLAG_PIXEL_HIT);
    if (!name.empty())
        pButton->SetName(name);
    pButton->SetSound(engine::Button::SOUND_ENTER, SOUND_ENTER);
    pButton->SetSound(engine::Button::SOUND_PRESS, SOUND_PRESS);
    pButton->Show();
    if (auto* pTip = AddObject(std::make_unique<engine::Tooltip>()))
        pTip->Attach(pButton, tip, TOOLTIP_WIDTH);
    // Without an input bar the button is still made and shown, but no bar has it in its row.
    if (CInputBar* pBar = GetInputBar())
        static_cast<void>(pBar->AddButton(pButton));
}

void CSidePanel::AddQuickPhrases()
{
    if (CInputBar* pBar = GetInputBar())
        for (const char* pPhrase : QUICK_PHRASES)
            pBar->AddQuickPhrase(pPhrase);
}

// Loads the deposit amounts anew at each press instead of relying on those read by
// BuildSafeBoxMenu, and writes the labels last so that they show the amounts just loaded.
void CSidePanel::OpenSafeBox()
{
    if (CInputBar* pBar = GetInputBar())
    {
        pBar->ToggleDepositMenu(1);
        pBar->LoadQuickDepositAmounts();
        pBar->FormatAmountLabels();
    }
}

// Loads the amounts ahead of creating the menu, so that they are already there when it is built.
void CSidePanel::BuildSafeBoxMenu()
{
    if (CInputBar* pBar = GetInputBar())
    {
        pBar->LoadQuickDepositAmounts();
        pBar->CreateDepositMenu(100, 20);
    }
}

// Gives 0 while the bar does not exist, so the height sums and positions below need no special
// case for it. The height comes from the picture, not from the live object, and so does not depend
// on an earlier layout.
i32 CSidePanel::GetOperateBarHeight()
{
    return FindObjectByName(FRAME_NAME_OPERATE_BAR) != nullptr ? FindResource("SystemOperateBar", 0).height
                                                               : 0;
}

// Header, footer, scroll bar and one extra pixel, plus a row for each seat but never fewer than
// four. With heights of 20, 20 and 10, rows of 18 and three seats this is 20 + 20 + 10 + 1 + 18 *
// 4 = 123.
i32 CSidePanel::GetAdvertBarHeight()
{
    const CGameFrameApp* pApp = GetFrameApp();
    const i32 nRows =
        std::max<i32>(pApp != nullptr ? static_cast<i32>(pApp->GetSeatCount()) : 0, MIN_ADVERT_ROWS);
    return GetIntProperty(PROP_LIST_HEADER_HEIGHT) + GetIntProperty(PROP_LIST_FOOTER_HEIGHT) +
           GetIntProperty(PROP_HSCROLL_HEIGHT) + 1 + GetIntProperty(PROP_LIST_ROW_HEIGHT) * nRows;
}

i32 CSidePanel::GetMatchListBarHeight()
{
    return FindResource("SystemMatchListBar", 0).height;
}

i32 CSidePanel::GetUserRowHeight()
{
    return FindResource("UserListBlock", 0).height;
}

// True for a player in this room configuration, false for an onlooker there and when there is no
// app. While it holds, the welcome, enter, leave and random table lines leave out the table
// number, and the user list shrinks to two rows.
bool CSidePanel::IsTableHidden() const
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr && pApp->IsRoomConfig8() && !pApp->IsLookOn();
}

i32 CSidePanel::GetUserListBarHeight()
{
    const CGameFrameApp* pApp = GetFrameApp();
    // One row more than there are seats: a table of four gets five rows. A hidden table gets two
    // whatever its seat count, and without an app one row remains.
    const i32 nRows =
        IsTableHidden() ? 2 : (pApp != nullptr ? static_cast<i32>(pApp->GetSeatCount()) : 0) + 1;
    return FindResource("SystemUserListBar", 0).height + GetIntProperty(PROP_HSCROLL_HEIGHT) +
           GetUserRowHeight() * nRows;
}

i32 CSidePanel::GetInputBarHeight()
{
    return FindResource("SystemInputBar", 0).height;
}

// What is left of the panel after the other bars. With a panel 600 high, no operate bar, 123 for
// the adverts, 150 for the users and 60 for the input this is 600 - 123 - 150 - 60 - 1 = 266. In a
// low panel it can fall to zero or below, which Layout tests for. The terms have to match the bars
// that Create makes for each mode.
i32 CSidePanel::GetChatBoxHeight()
{
    engine::Rect rect;
    GetRect(rect);
    const i32 h = rect.bottom - rect.top;
    const CGameFrameApp* pApp = GetFrameApp();
    if (pApp != nullptr && pApp->IsMatchMode())
        return h - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
    return h - GetAdvertBarHeight() - GetOperateBarHeight() - GetUserListBarHeight() - GetInputBarHeight() -
           1;
}

// Sizes and places the bars above the chat box. MoveTo takes the centre of an object, so half the
// height is added to each top edge. Each bar is handled only if it exists, which lets the same
// code serve ordinary rooms and matches.
void CSidePanel::LayoutTopBars(const engine::Rect& rect)
{
    const i32 w = rect.right - rect.left;
    const i32 nCentreX = rect.left + w / 2;
    const i32 nOperate = GetOperateBarHeight();
    if (engine::Control* pBar = FindChildNamed<engine::Control>(FRAME_NAME_OPERATE_BAR))
    {
        // The resize comes first because the centre below is worked out from the bar's new height.
        pBar->Resize(w, nOperate);
        pBar->MoveTo(nCentreX, rect.top + static_cast<i32>(pBar->GetHeight()) / 2);
        pBar->Invalidate();
        pBar->Layout();
    }
    const i32 nAdvert = GetAdvertBarHeight();
    if (engine::Control* pBar = FindChildNamed<engine::Control>(FRAME_NAME_ADVERT_BAR))
    {
        // Two pixels narrower than the panel: centred, a bar 198 wide in a panel of 200 leaves one
        // pixel free on each side.
        pBar->Resize(w - 2, nAdvert);
        pBar->MoveTo(nCentreX, rect.top + static_cast<i32>(pBar->GetHeight()) / 2);
        pBar->Invalidate();
        pBar->Layout();
    }
    if (engine::Control* pBar = FindChildNamed<engine::Control>(FRAME_NAME_MATCH_LIST_BAR))
    {
        // The centre from the height before the resize, which keeps the size around it.
        pBar->MoveTo(nCentreX, rect.top + nOperate + static_cast<i32>(pBar->GetHeight()) / 2);
        pBar->Resize(w, GetMatchListBarHeight());
        pBar->Show();
        pBar->Invalidate();
        pBar->Layout();
    }
    if (engine::Control* pBar = FindChildNamed<engine::Control>(FRAME_NAME_USER_LIST_BAR))
    {
        const i32 nUsers = GetUserListBarHeight();
        pBar->Resize(w - 2, nUsers);
        // The list begins below the operate and advert bars. From a top of 0, with no operate bar,
        // 123 for the adverts and a list 150 high, the centre lies at 0 + 0 + 123 + 75 = 198.
        pBar->MoveTo(nCentreX, rect.top + nOperate + nAdvert + static_cast<i32>(pBar->GetHeight()) / 2);
        pBar->Show();
        pBar->Invalidate();
        pBar->Layout();
        // The backdrop spans the advert and user lists together and two pixels more. It is drawn
        // from this branch because both heights are known here, and so only when there is a user
        // list.
        DrawSystemBar(rect, rect.top + nOperate, nUsers + nAdvert + 2);
    }
}

// Redraws the backdrop for the given top and height. It runs at each layout with a user list, so
// the old picture is cleared before the three parts are drawn again.
void CSidePanel::DrawSystemBar(const engine::Rect& rect, i32 nTop, i32 nHeight)
{
    if (m_pSystemBar == nullptr)
        return;
    const i32 w = rect.right - rect.left;
    m_pSystemBar->Clear();
    // The object and its canvas have separate sizes; both must follow the panel, or the picture
    // drawn below would not match the area shown.
    m_pSystemBar->Resize(w, nHeight);
    m_pSystemBar->ResizeCanvas(w, nHeight);
    m_pSystemBar->DrawThreeParts(FindResource("bit_SystemBar", 0), FindResource("bit_SystemBar", 1),
                                 FindResource("bit_SystemBar", 2));
    m_pSystemBar->SetZ(GetZ());
    m_pSystemBar->MoveTo(rect.left + w / 2, nTop + nHeight / 2);
    m_pSystemBar->Show();
    m_pSystemBar->Invalidate();
}

// Places the upper bars first, then the chat box and the input bar, which are measured from the
// bottom edge. Whatever changes the panel's size or its set of bars has to be followed by a call
// of this.
void CSidePanel::Layout()
{
    engine::Rect rect;
    GetRect(rect);
    const i32 w = rect.right - rect.left;
    const i32 h = rect.bottom - rect.top;
    const i32 nCentreX = rect.left + w / 2;
    LayoutTopBars(rect);
    if (CChatBox* pChat = GetChatBox())
    {
        const i32 nChat = GetChatBoxHeight();
        // With no height left the box is hidden instead of being resized to zero or a negative
        // height. A later layout with enough room shows it again.
        if (nChat <= 0)
        {
            pChat->Hide();
            pChat->Invalidate();
        }
        else
        {
            // The box ends where the input bar begins. With a panel 600 high, an input bar of 60
            // and a chat height of 266 the centre is 600 - 133 - 60 = 407, so the box runs from
            // 274 to 540. Rounding w + 1 up puts the centre of an odd width one pixel further
            // right than nCentreX: 101 instead of 100 for 201.
            pChat->MoveTo(rect.left + (w + 1) / 2, rect.top + h - nChat / 2 - GetInputBarHeight());
            pChat->Resize(w, nChat);
            pChat->Show();
            pChat->Invalidate();
            pChat->Layout();
        }
    }
    if (CInputBar* pBar = GetInputBar())
    {
        const i32 nInput = GetInputBarHeight();
        pBar->Resize(w, nInput);
        pBar->MoveTo(nCentreX, rect.bottom - nInput / 2);
        pBar->Invalidate();
        pBar->Layout();
    }
}

// Fills the bars with their first contents and then welcomes the player. The bars are independent
// of each other and may be absent, but without an app or a chat box the method ends before the
// welcome line and the notify download.
void CSidePanel::Start()
{
    if (CUserListBar* pBar = GetUserListBar())
        pBar->Refresh();
    CMatchListBar* pMatchList = GetMatchListBar();
    if (pMatchList != nullptr)
    {
        pMatchList->DrawOwnPortrait();
        pMatchList->DrawTitle();
    }
    if (CAdvertBar* pBar = GetAdvertBar())
        pBar->ShowScoreHistory();
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || GetChatBox() == nullptr)
        return;
    const std::string area = pApp->GetAreaName();
    const std::string place = pApp->GetPlaceName();
    // The two texts differ only in the table number, which a player at a hidden table is not told.
    if (IsTableHidden())
    {
        pApp->AddChatMessage(host::FormatText(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n",
                                              WELCOME_COLOR, area.c_str(), place.c_str()));
    }
    else
    {
        pApp->AddChatMessage(host::FormatText(" 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n",
                                              WELCOME_COLOR, area.c_str(), place.c_str(),
                                              ShownTableNumber(pApp->GetTableNo())));
    }
    // The download belongs to the frame's own window class; a main window of another type is
    // passed over.
    if (auto* pWindow = dynamic_cast<CGameFrameWnd*>(pApp->GetMainWindow()))
        pWindow->StartNotifyDownload();
}

void CSidePanel::OnPlayerEnter(const PlayerRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    RefreshScoreHistory();
    // A player's name is outside text and goes between markup tags, so it is escaped for rich text
    // before it is put into the line. The other lines that show a player's name do the same.
    const std::string name = engine::SafeOutsideText(GetDisplayName(record), engine::TextPath::RichText);
    pApp->AddChatMessage(IsTableHidden() ? host::FormatText(" <c=%d>%s进入 \r\n", 255, name.c_str())
                                         : host::FormatText(" <c=%d>%s进入第%d桌 \r\n", 255, name.c_str(),
                                                            ShownTableNumber(record.nTableNo)));
}

// Tells of the leaving, empties the record and restarts the score history. Without an app none of
// this happens, and the record stays filled.
void CSidePanel::OnPlayerLeave(PlayerRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string name = engine::SafeOutsideText(GetDisplayName(record), engine::TextPath::RichText);
    pApp->AddChatMessage(IsTableHidden() ? host::FormatText(" <c=%d>%s离开 \r\n", 255, name.c_str())
                                         : host::FormatText(" <c=%d>%s离开第%d桌 \r\n", 255, name.c_str(),
                                                            ShownTableNumber(record.nTableNo)));
    // This clears the caller's own record through the reference, so it has to follow the line
    // above, which still reads the name and table number.
    record = PlayerRecord{};
    RestartScoreHistory();
}

// A privileged onlooker comes in without a chat line, just as OnLookerLeave lets him go without
// one.
void CSidePanel::OnLookerEnter(const PlayerRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr || (record.nFlags & PLAYER_FLAG_PRIVILEGED) != 0)
        return;
    pApp->AddChatMessage(host::FormatText(
        " <c=%d>%s进入旁观 \r\n", static_cast<int>(LOOKER_COLOR),
        engine::SafeOutsideText(GetDisplayName(record), engine::TextPath::RichText).c_str()));
}

void CSidePanel::OnLookerLeave(const PlayerRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    // A privileged onlooker leaves without a line, but the permission he was given goes all the same.
    if (pApp != nullptr && (record.nFlags & PLAYER_FLAG_PRIVILEGED) == 0)
        pApp->AddChatMessage(host::FormatText(
            " <c=%d>%s退出旁观 \r\n", static_cast<int>(LOOKER_COLOR),
            engine::SafeOutsideText(GetDisplayName(record), engine::TextPath::RichText).c_str()));
    DropLookOnPermission(record.nUserId);
}

// The player now sits at a newly assigned table, so the score history starts again after the line
// is written. The table number is read from the app, which must therefore already hold the new
// one.
void CSidePanel::OnRandomTable()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    pApp->AddChatMessage(IsTableHidden() ? std::string(" <c=255>随机分桌成功，游戏开始\r\n")
                                         : host::FormatText(" <c=255>您已经被随机分配到第%d桌\r\n",
                                                            ShownTableNumber(pApp->GetTableNo())));
    RestartScoreHistory();
}

void CSidePanel::OnTableChanged()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    pApp->AddChatMessage(
        host::FormatText(" <c=255>您已经被换到第%d桌\r\n", ShownTableNumber(pApp->GetTableNo())));
    RestartScoreHistory();
}

// Gives up the focus only if the object with this id holds it, so hiding one object cannot take
// the focus from another. An id of 0 means that nothing has it.
void CSidePanel::ReleaseFocusOf(u32 nId)
{
    engine::InputState input;
    GetInputState(input);
    if (input.focusId == nId)
        SetFocusObject(0);
}

void CSidePanel::ClearChat()
{
    if (CChatBox* pChat = GetChatBox())
        pChat->Clear();
}

void CSidePanel::ShowEmotePanel()
{
    if (CChatBox* pChat = GetChatBox())
        pChat->ToggleEmotePanel();
}

void CSidePanel::AddChatText(std::string_view text)
{
    if (CChatBox* pChat = GetChatBox())
        pChat->AppendLine(text);
}

std::tm CSidePanel::GetLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's struct, unlike localtime, whose result lies in a buffer
    // shared by the whole process.
    localtime_r(&now, &local);
    return local;
}

// The count has 32 bits and starts again from 0 after about 49.7 days, so two readings may be
// compared only by their unsigned difference, as SendChat does.
u32 CSidePanel::GetTickCount()
{
    return host::GetTickCount32();
}

// The host can be set in the game's ini file; the constant stands in when the entry is missing or
// there is no app to give the file's path.
std::string CSidePanel::GetAdviceHost()
{
    const CGameFrameApp* pApp = GetFrameApp();
    return pApp != nullptr
               ? host::GetProfileString("GAMESET", "AdviceHost", DEFAULT_ADVICE_HOST, pApp->GetGameIniPath())
               : std::string(DEFAULT_ADVICE_HOST);
}

// The page address is sent to the hall as a request to open it, so no browser is started here.
void CSidePanel::OpenAdvicePage()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string url =
        host::FormatText("http://%s/advice.aspx?gameid=%d", GetAdviceHost().c_str(), pApp->GetGameId());
    static_cast<void>(pApp->SendHallRequest(url, HALL_OPEN_URL));
}

// Names the picture from the game, the user and the local time, then leaves the writing to a
// worker. The result is told in the chat either from the worker's callback or, when Save refuses,
// directly.
void CSidePanel::SaveScreenshot()
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string name = FormatScreenshotName(pApp->GetGameCode(), pApp->GetMyUserId(), GetLocalTime());
    // The folder and name are joined without a separator, so SCREENSHOT_FOLDER has to end with
    // one.
    const std::string path = std::string(SCREENSHOT_FOLDER) + name + ".jpg";
    engine::GameCore* pCore = GetCore();
    // The core hands out its window under a more general type. The cast is unchecked and relies on
    // that window being a HostWindow; without a core, Save gets a null window.
    const auto* pWindow =
        pCore != nullptr ? static_cast<const host::HostWindow*>(pCore->GetWindow()) : nullptr;
    // The worker is made for the first screenshot and kept for the later ones.
    if (!m_pScreenshots)
        m_pScreenshots = std::make_unique<CScreenshotWorker>();
    // A folder that cannot be made leaves the file to fail, and the writer names the file.
    static_cast<void>(host::MakeFolders(SCREENSHOT_FOLDER));
    // The file is written on the worker; the chat tells of it once the writing ended, whether
    // the file came or not, as it tells at once when there was no picture to write.
    if (!m_pScreenshots->Save(pWindow, path, SCREENSHOT_QUALITY,
                              [this](JpegFileResult /*result*/) { TellScreenshot(); }))
        TellScreenshot();
}

void CSidePanel::TellScreenshot()
{
    if (CGameFrameApp* pApp = GetFrameApp())
    {
        pApp->AddChatMessage(host::FormatText(
            " <z=kv系统通知><c=255> 游戏截图已保存到<url_text=%s,临时目录><c=255>\r\n", SCREENSHOT_FOLDER));
    }
}

// Puts the text into the edit when the caller asks for it or when something is already typed
// there, so that a half-written line is added to and not overtaken. With an empty edit the text is
// sent at once as a line of its own.
void CSidePanel::InsertInputText(std::string_view text, int nToEdit)
{
    CInputBar* pBar = GetInputBar();
    if (pBar == nullptr)
        return;
    if (nToEdit != 0 || pBar->GetEditLineCount() != 0)
        pBar->InsertText(text);
    else if (GetChatBox() != nullptr)
        SendChat(text);
}

// Takes a line from the edit, the quick phrases or the emotes to the server. The text is cut at
// its first zero byte and then at the limit for members or others. After that come the flood
// guard, the clearing of the edit, the filter, the sending and, in a stand-alone game, the echo.
// The order matters, since each early return decides what the player keeps and what others see.
void CSidePanel::SendChat(std::string_view text)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const i32 nMe = pApp->GetMyUserId();
    const bool bMember = pApp->IsMember(nMe);
    const bool bPrivileged = pApp->IsPrivileged(nMe);
    // The cap counts bytes, as the server's does, also where it halves a double-byte character;
    // the echo's escape drops such a half, so it cannot take the closing tag as its trail byte.
    const std::string line(text.substr(0, std::min(text.find('\0'), text.size()))
                               .substr(0, bMember ? MEMBER_CHAT_LIMIT : CHAT_LIMIT));
    // Text that is empty, or that starts with a zero byte, ends here, so it neither uses up the
    // flood guard's interval nor clears the edit.
    if (line.empty())
        return;
    if (!bPrivileged && !pApp->IsStandAlone())
    {
        const u32 nNow = GetTickCount();
        // The unsigned difference stays right when the count wraps: from 0xFFFFFF00 to 0x00000100
        // it is 0x200, or 512 ms. A refused line leaves the stored tick alone, so repeated tries
        // do not lengthen the wait.
        if (nNow - m_nLastChatTick < FLOOD_GUARD_MS)
            return;
        m_nLastChatTick = nNow;
    }
    // Clearing comes after the guard, so a line sent too soon stays in the edit for another try.
    // The text was copied into line above, so a view into the edit's own buffer would do no harm
    // here.
    if (CInputBar* pBar = GetInputBar())
        pBar->ClearText();
    // A line that the filter claims goes no further: it is neither sent nor echoed, though the
    // edit is already cleared and the flood guard's tick is set.
    if (pApp->FilterChatText(line))
        return;
    if (CGameConnection* pConnection = pApp->GetConnection())
        pConnection->SendChat(line);
    // Only a stand-alone game echoes the line here. In a connected game an echo would come on top
    // of the line that ShowUserChat writes for the player's own id.
    if (!pApp->IsStandAlone())
        return;
    const int nOwnColor = GetIntProperty(PROPERTY_OWN_COLOR);
    const std::string style = bPrivileged ? std::string(PRIVILEGED_STYLE) : ColorTag(nOwnColor);
    if (CChatBox* pChat = GetChatBox())
    {
        // The two closing tags end the two colours opened before them, that of the name and that
        // of the style, so that neither runs on into the next line.
        pChat->AppendRaw(host::FormatText("%s<c=%d>我说: %s%s<><>\r\n",
                                          bMember ? MEMBER_ECHO_PREFIX : PLAIN_PREFIX, nOwnColor,
                                          style.c_str(), EscapeChatText(line).c_str()));
    }
}

// Shows a line with the speaker's name, marked for members and styled for privileged users. Unlike
// ShowUserChat it has no separate form for the player's own lines, and it adds the line end
// without looking at how the text ends.
void CSidePanel::ShowChatLine(const ChatMessageRecord& record)
{
    const CGameFrameApp* pApp = GetFrameApp();
    CChatBox* pChat = GetChatBox();
    if (pApp == nullptr || pChat == nullptr)
        return;
    const auto nUser = static_cast<i32>(record.nUserId);
    const std::string prefix =
        host::FormatText("%s<c=%d>", pApp->IsMember(nUser) ? MEMBER_PREFIX : PLAIN_PREFIX,
                         GetIntProperty(PROPERTY_NAME_COLOR));
    const std::string style = pApp->IsPrivileged(nUser) ? std::string(PRIVILEGED_STYLE)
                                                        : ColorTag(GetIntProperty(PROPERTY_TEXT_COLOR));
    const std::string name = engine::SafeOutsideText(pApp->GetUserName(nUser), engine::TextPath::RichText);
    pChat->AddText(host::FormatText("%s%s说: %s%s\n", prefix.c_str(), name.c_str(), style.c_str(),
                                    EscapeChatText(record.text).c_str()));
}

// Shows a record according to its kind: system text as it came, user text with name, colour and
// escaping. A record of another kind is dropped.
void CSidePanel::ShowUserChat(const ChatLineRecord& record)
{
    const CGameFrameApp* pApp = GetFrameApp();
    CChatBox* pChat = GetChatBox();
    if (pApp == nullptr || pChat == nullptr)
        return;
    if (record.nKind == ChatLineRecord::KIND_SYSTEM)
    {
        // The server's own text keeps its markup.
        pChat->AddText(record.text);
        return;
    }
    if (record.nKind != ChatLineRecord::KIND_USER)
        return;
    const auto nUser = static_cast<i32>(record.nUserId);
    const std::string name = pApp->GetUserName(nUser);
    // A user the app has no name for is passed over, as the line would show no speaker.
    if (name.empty())
        return;
    const char* pPrefix = pApp->IsMember(nUser) ? MEMBER_PREFIX : PLAIN_PREFIX;
    const char* pStyle = pApp->IsPrivileged(nUser) ? PRIVILEGED_STYLE : "";
    std::string said = EscapeChatText(record.text);
    // The line brings no line end of its own, and the next player's line would run on in it.
    if (!said.ends_with('\n'))
        said += "\r\n";
    // The player's own line says "I" instead of the name and takes the own colour, so no name has
    // to be escaped in this branch.
    if (nUser == pApp->GetMyUserId())
    {
        pChat->AddText(host::FormatText("%s<c=%d>我说: %s%s", pPrefix, GetIntProperty(PROPERTY_OWN_COLOR),
                                        pStyle, said.c_str()));
    }
    else
    {
        pChat->AddText(host::FormatText("%s<c=%d>%s说: %s%s", pPrefix, GetIntProperty(PROPERTY_NAME_COLOR),
                                        engine::SafeOutsideText(name, engine::TextPath::RichText).c_str(),
                                        pStyle, said.c_str()));
    }
}

// Writes one line for each seat whose member got points back. A record without the used flag says
// nothing and ends the method at once.
void CSidePanel::ShowAmuletNotice(const AmuletRecord& record)
{
    const CGameFrameApp* pApp = GetFrameApp();
    CChatBox* pChat = GetChatBox();
    if (pApp == nullptr || pChat == nullptr || (record.nFlags & AmuletRecord::FLAG_USED) == 0)
        return;
    // The seat count comes from the app and the arrays from the record, so the smaller of the two
    // bounds keeps the index inside both.
    const std::size_t nSeats = std::min<std::size_t>(pApp->GetSeatCount(), AmuletRecord::MAX_CHAIRS);
    const int nColor = GetIntProperty(PROPERTY_NAME_COLOR);
    for (std::size_t c = 0; c < nSeats; ++c)
    {
        const auto nUser = static_cast<i32>(record.userIds[c]);
        // With points of 0, 30, 0 and -5 at four seats only the second seat gets a line, and only
        // if a member sits there.
        if (!pApp->IsMember(nUser) || record.points[c] <= 0)
            continue;
        pChat->AppendRaw(host::FormatText(
            " <m=kv蓝钻><c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", nColor,
            engine::SafeOutsideText(pApp->GetUserName(nUser), engine::TextPath::RichText).c_str(), nColor,
            255, record.points[c]));
    }
}

// Tells how much silver a player took out of the safe box or put into it, and what he now holds. A
// second line follows when the record brings a new base silver.
void CSidePanel::OnSafeBoxNotice(const SafeBoxChangeRecord& record)
{
    CGameFrameApp* pApp = GetFrameApp();
    if (pApp == nullptr)
        return;
    const std::string name = engine::SafeOutsideText(pApp->GetUserName(static_cast<i32>(record.nUserId)),
                                                     engine::TextPath::RichText);
    std::string line;
    if (record.nKind == SafeBoxChangeRecord::KIND_TAKEN)
    {
        line = host::FormatText(
            " <z=kv系统通知> <c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
            name.c_str(), record.nAmount, record.nSilver);
    }
    else if (record.nKind == SafeBoxChangeRecord::KIND_SAVED)
    {
        line = host::FormatText(
            " <z=kv系统通知> <c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
            name.c_str(), record.nAmount, record.nSilver);
    }
    pApp->AddChatMessage(line);
    i32 nCurrent = 0;
    // The order of the tests matters: nCurrent is compared only after GetCurrentBaseSilver has
    // filled it. With a current value of 100 a record of 200 gives a line, while a record of 100
    // or 0 gives none; an unknown current value gives none either.
    if (record.nBaseSilver > 0 && GetCurrentBaseSilver(nCurrent) && nCurrent != record.nBaseSilver)
        pApp->AddChatMessage(
            host::FormatText(" <z=kv系统通知> 当前基础银为<c=255>%d<>两 \r\n", record.nBaseSilver));
}

// Hands each code to its handler and returns 1 for all of them, known or not. What is borrowed
// from an event still belongs to the sender and must not be kept after the call, while what is
// taken belongs to the panel and is freed here.
int CSidePanel::OnEvent(const engine::EngineEvent& event)
{
    // The text and the player below are two readings of the event's contents, made before the code
    // is known. A case may use only the one its code really carries, and only after a null test.
    const char* pText = event.BorrowText();
    // The stage's record, which a leaving player's entry clears in place.
    auto* pPlayer = event.BorrowWritableP1<PlayerRecord>();
    switch (event.nCode)
    {
    case CMD_PANEL_USER_ENTERED:
        if (pPlayer != nullptr)
            OnPlayerEnter(*pPlayer);
        break;
    case CMD_PANEL_LOOKON_STARTED:
        if (pPlayer != nullptr)
            OnLookerEnter(*pPlayer);
        break;
    case CMD_PANEL_USER_LEFT:
        if (pPlayer != nullptr)
            OnPlayerLeave(*pPlayer);
        break;
    case CMD_PANEL_LOOKON_ENDED:
        if (pPlayer != nullptr)
            OnLookerLeave(*pPlayer);
        break;
    case CMD_PANEL_RANDOM_TABLE:
        OnRandomTable();
        break;
    case CMD_PANEL_TABLE_CHANGED:
        OnTableChanged();
        break;
    case CMD_PANEL_REFRESH_USERS:
        if (CUserListBar* pBar = GetUserListBar())
            pBar->Refresh();
        break;
    case CMD_PANEL_SAFEBOX_NOTICE:
    {
        // The contents are read into a local record, and the handler runs only if that succeeds.
        // The chat and amulet cases below follow the same pattern.
        SafeBoxChangeRecord record;
        if (ReadSafeBoxChangeRecord(event.BorrowRecord(), record))
            OnSafeBoxNotice(record);
        break;
    }
    case EV_SYSBAR_CLEAR_CHAT:
        ClearChat();
        break;
    case EV_SYSBAR_EMOTE:
        ShowEmotePanel();
        break;
    case EV_SYSBAR_SCREENSHOT:
        SaveScreenshot();
        break;
    case EV_SYSBAR_COMPLAINT:
        OpenAdvicePage();
        break;
    case EV_SYSBAR_SAFEBOX:
        OpenSafeBox();
        break;
    case CMD_PANEL_ADD_CHAT:
        // Goes into the box through AppendRaw, whereas the notice text further down goes through
        // AppendLine.
        if (CChatBox* pChat = GetChatBox(); pChat != nullptr && pText != nullptr)
            pChat->AppendRaw(pText);
        break;
    case CMD_PANEL_SHOW_CHAT:
    {
        ChatMessageRecord record;
        if (ReadChatMessageRecord(event.BorrowRecord(), record))
            ShowChatLine(record);
        break;
    }
    case CMD_PANEL_SHOW_CHAT_LINE:
    {
        ChatLineRecord record;
        if (ReadChatLineRecord(event.BorrowRecord(), record))
            ShowUserChat(record);
        break;
    }
    case CMD_PANEL_AMULET_NOTICE:
    {
        AmuletRecord record;
        const CGameFrameApp* pApp = GetFrameApp();
        // Reading this record needs the seat count, so without an app the event is dropped.
        if (pApp != nullptr && ReadAmuletRecord(event.BorrowRecord(), pApp->GetSeatCount(), record))
            ShowAmuletNotice(record);
        break;
    }
    case CMD_PANEL_NOTICE_TEXT:
        if (pText != nullptr)
            AddChatText(pText);
        break;
    case CMD_PANEL_EMOTE_0:
    case CMD_PANEL_EMOTE_1:
        // One handler serves both codes: the second forces the text into the edit, the first lets
        // InsertInputText choose between the edit and sending at once.
        if (pText != nullptr)
            InsertInputText(pText, event.nCode == CMD_PANEL_EMOTE_1 ? 1 : 0);
        break;
    case CMD_PANEL_SEND_BUTTON:
        if (CInputBar* pBar = GetInputBar())
            pBar->SubmitInput();
        break;
    case CMD_PANEL_SEND_CHAT:
        // The block now belongs to the panel and lives until the end of this if, which covers the
        // whole of SendChat with its view into the text. It is freed even when the line is
        // refused.
        if (const std::unique_ptr<u8[]> pTyped = event.TakeBlockP1(GetEventBlocks()))
            SendChat(engine::BlockText(pTyped));
        break;
    case CMD_PANEL_QUICKCHAT_BUTTON:
        if (CInputBar* pBar = GetInputBar())
            pBar->ToggleQuickChatList();
        break;
    case CMD_PANEL_QUICKCHAT_SEND:
        if (pText != nullptr)
            SendChat(pText);
        // p2 carries the id of the phrase list. The list closes after the text has been handed to
        // SendChat, also when the flood guard refused the line, and gives up the focus so that a
        // hidden object does not hold it.
        if (engine::EngineNode* pList = FindObjectById(static_cast<u32>(event.p2)))
        {
            pList->Hide();
            pList->Invalidate();
            ReleaseFocusOf(pList->GetId());
        }
        break;
    case CMD_PANEL_CLEAR_CHAT:
        ClearChat();
        break;
    case CMD_PANEL_ADVERT_URL:
    {
        // The sender made the copy for the panel: it goes whether or not an advert bar shows it.
        if (const std::unique_ptr<char[]> pUrl = event.TakeHeapTextP1())
            NavigateAdvert(pUrl.get());
        break;
    }
    case CMD_PANEL_MATCH_ENTERED:
        OnMatchEntered();
        break;
    case CMD_PANEL_MATCH_RANKING:
        if (CMatchListBar* pBar = GetMatchListBar())
            pBar->RebuildRows();
        break;
    case CMD_PANEL_MATCH_BEGIN:
        if (CMatchListBar* pBar = GetMatchListBar())
            pBar->StartClock();
        break;
    case CMD_PANEL_MATCH_CLOCK_STOP:
        if (CMatchListBar* pBar = GetMatchListBar())
            pBar->StopClock();
        break;
    case CMD_PANEL_MATCH_ENTRANTS:
        if (CMatchListBar* pBar = GetMatchListBar())
            pBar->ShowEntrantCount(static_cast<i32>(event.p1));
        break;
    case CMD_PANEL_SEAT_NICKNAMES:
        OnSeatNicknames(event.BorrowP1<void>());
        break;
    case EV_MATCHLIST_TOUCHED:
        // The action in p1 is passed on only while there is a connection; otherwise the touch has
        // no effect.
        if (CGameFrameApp* pApp = GetFrameApp(); pApp != nullptr && pApp->GetConnection() != nullptr)
            pApp->GetConnection()->MatchListAction(static_cast<u32>(event.p1));
        break;
    default:
        break;
    }
    return 1;
}
