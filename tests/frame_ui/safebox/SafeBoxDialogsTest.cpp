/*
 * Drives the safe box dialogs as a player would, against a test game server and a recording input
 * bar, and checks the message boxes, the requests sent and the silver in the account. A typical
 * test opens the safe box, opens its save or take dialog through the button's command, types an
 * amount and sends OK. A save then waits for the confirming event of a message box, while a take
 * first asks the server for a challenge and may go through the key dialog of the input bar. The
 * amount tests need none of this and call the parsing, list and layout functions directly.
 */
#include "engine/core/InputEvents.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "engine/objects/widgets/LinkElement.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/HistoryInputBox.h"
#include "frame_ui/controls/InputBox.h"
#include "frame_ui/panel/InputBar.h"
#include "frame_ui/safebox/DepositDialog.h"
#include "frame_ui/safebox/KeyResultDlg.h"
#include "frame_ui/safebox/KeyResultOwner.h"
#include "frame_ui/safebox/RecentAmounts.h"
#include "frame_ui/safebox/SafeBoxCommands.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "frame_ui/safebox/SaveDepositDlg.h"
#include "frame_ui/safebox/SetDepositDlg.h"
#include "frame_ui/safebox/TakeDepositDlg.h"
#include "host/ByteWriter.h"
#include "host/Files.h"
#include "host/Messages.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/FrameObjectNames.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/HallRecords.h"
#include "platform/frame/InputBarCommands.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "platform/frame/RoomRecords.h"
#include "tests/frame_ui/safebox/SafeBoxFixture.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/stage/TestStage.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace frame::test
{
namespace
{

// Builds the body of a queued server answer: the words one after another, four bytes each.
[[nodiscard]] std::vector<u8> Words(std::initializer_list<u32> words)
{
    std::vector<u8> bytes;
    host::ByteWriter writer(bytes);
    for (const u32 nWord : words)
        writer.WriteU32(nWord);
    return bytes;
}

// The input bar as the dialogs find it, noting the answer its key dialog holds when told of
// one instead of taking silver with it.
class RecordingInputBar : public CInputBar
{
public:
    // Takes just the key result event away from the real bar, so no take request follows from it;
    // other events go on to CInputBar.
    int OnEvent(const engine::EngineEvent& event) override
    {
        if (event.nCode != CInputBarCommands::CMD_INPUTBAR_KEY_RESULT)
            return CInputBar::OnEvent(event);
        // Read while the event is being handled, so each entry is the answer the key dialog held
        // at that moment.
        keyResults.push_back(GetKeyResult());
        return 1;
    }

    // One entry for each key result event, in order. An empty list proves that no answer was
    // passed on.
    std::vector<i32> keyResults;
};

class SafeBoxTest : public SafeBoxFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the bar is added to its screen. The bar needs its name
        // before a test opens a dialog, because the dialogs look it up by name.
        SafeBoxFixture::SetUp();
        m_pBar = AddScreen(std::make_unique<RecordingInputBar>());
        m_pBar->SetName(FRAME_NAME_INPUT_BAR);
    }

    // The recording bar must be the only "InputBar" a dialog can find.
    std::unique_ptr<engine::EngineObject> MakeSidePanel() override { return MakePlainSidePanel(); }

    CSafeBoxDlg* OpenSafeBox(i32 nAmount)
    {
        auto* pDialog = AddScreen(std::make_unique<CSafeBoxDlg>());
        pDialog->Show(nAmount);
        pDialog->SetDraggable(engine::Toggle::On);
        pDialog->SetZ(SAFEBOX_DLG_Z);
        // As the input bar opens it: at the centre, shown and invalidated.
        pDialog->MoveTo(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
        // The qualified call picks the node's Show without arguments instead of the dialog's Show
        // that takes an amount.
        pDialog->engine::EngineNode::Show();
        pDialog->Invalidate();
        Pass();
        return pDialog;
    }

    // The safe box's save or take dialog, opened by its button, with the text typed into its field.
    template <class Dialog>
    Dialog* OpenTransfer(CSafeBoxDlg& safeBox, std::string_view typed)
    {
        const bool bSave = std::is_same_v<Dialog, CSaveDepositDlg>;
        safeBox.OnEvent(engine::MakeEngineEvent(safeBox.GetId(), bSave ? CSafeBoxDlg::CMD_SAFEBOX_SAVE
                                                                       : CSafeBoxDlg::CMD_SAFEBOX_TAKE));
        Dialog* pDialog = nullptr;
        // The two getters return different pointer types, so the choice must be made at compile
        // time: with a plain if, both assignments would have to compile for either dialog.
        if constexpr (std::is_same_v<Dialog, CSaveDepositDlg>)
            pDialog = safeBox.GetSaveDialog();
        else
            pDialog = safeBox.GetTakeDialog();
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, hence the expectation followed by an explicit null return.
        EXPECT_NE(pDialog, nullptr);
        if (pDialog == nullptr)
            return nullptr;
        // Cleared first, so the result does not depend on what the field held before. An empty
        // typed text leaves it empty.
        pDialog->GetAmountField()->Clear();
        pDialog->GetAmountField()->SetText(typed);
        return pDialog;
    }

    // Not owned here: the unique_ptr was handed over to AddScreen, and this is just the pointer it
    // gave back.
    RecordingInputBar* m_pBar = nullptr;
};

// Reading skips leading blanks, stops at the first character that is no digit and gives 0 if there
// was no number. Values outside the i32 range end at its limits: 99999999999 becomes 2147483647.
TEST(SafeBoxAmountsTest, TypedAndStoredAmountsReadAsAtoiWithoutOverflow)
{
    struct Case
    {
        std::string text;
        i32 nValue;
    };
    const std::vector<Case> cases = {
        {"0012", 12},
        {"12ab", 12},
        {"abc", 0},
        {"", 0},
        {"-5", -5},
        {"  7", 7},
        {"99999999999", std::numeric_limits<i32>::max()},
        {"-99999999999", std::numeric_limits<i32>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAmountText(c.text), c.nValue) << c.text;
}

// Entries are separated by bars, and a bar at the end adds nothing. In "0|abc|700" both the 0 and
// the text that reads as 0 are dropped. Duplicates and lists longer than six are kept as stored.
TEST(SafeBoxAmountsTest, StoredRecentListsKeepEveryAmountButZero)
{
    struct Case
    {
        std::string stored;
        std::vector<i32> amounts;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"0|abc|700", {700}},
        {"500|1000|", {500, 1000}},
        {"1|2|3|4|5|6|7|8|", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"300|300|", {300, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRecentAmounts(c.stored), c.amounts) << c.stored;
    EXPECT_EQ(FormatRecentAmounts({500, 1000}), "500|1000|");
}

TEST(SafeBoxAmountsTest, ARecentAmountGoesInOnceAndPushesTheOldestOutAfterSix)
{
    ProgramFolderScope folder;
    const std::string ini = folder.GetPath() + "/game.ini";
    // A key in another section, to show that writing the list leaves the rest of the file alone.
    ASSERT_TRUE(host::WriteProfileString("OTHER", "Key", "kept", ini));
    CRecentAmounts recent;
    recent.Load(ini, "Save");
    // Seven amounts into a list of six: adding 700 pushes out 100, the oldest, at the front.
    for (const i32 nAmount : {100, 200, 300, 400, 500, 600, 700})
        EXPECT_EQ(recent.Add(nAmount), CRecentAmounts::AddResult::Written);
    EXPECT_EQ(host::GetProfileString("DEPOSIT", "Save", "", ini), "200|300|400|500|600|700|");
    EXPECT_EQ(host::GetProfileString("OTHER", "Key", "", ini), "kept");

    // Already listed: neither the list nor the file moves.
    ASSERT_TRUE(host::WriteProfileString("DEPOSIT", "Save", "marker", ini));
    // The marker was put into the file behind the list's back. If Add wrote anything, even the
    // same list, the marker would be gone.
    EXPECT_EQ(recent.Add(400), CRecentAmounts::AddResult::AlreadyListed);
    EXPECT_EQ(host::GetProfileString("DEPOSIT", "Save", "", ini), "marker");

    // A stored list of eight loads whole; a new amount drops only the oldest.
    ASSERT_TRUE(host::WriteProfileString("DEPOSIT", "Take", "1|2|3|4|5|6|7|8|", ini));
    CRecentAmounts take;
    take.Load(ini, "Take");
    EXPECT_EQ(take.GetAmounts().size(), 8U);
    // The list is not cut down to six here: 1 goes out, 9 comes in, and it still has eight
    // entries.
    EXPECT_EQ(take.Add(9), CRecentAmounts::AddResult::Written);
    EXPECT_EQ(host::GetProfileString("DEPOSIT", "Take", "", ini), "2|3|4|5|6|7|8|9|");
}

TEST(SafeBoxAmountsTest, TheChallengeIsDrawnDigitByDigitAroundAPlus)
{
    // The number is padded to eight digits, 00001234, and split into two groups of four. Digits
    // are 14 pixels apart from 80 on; the plus stands at 138 and moves the second group 18 pixels
    // to the right, so its first digit is at 80 + 4 * 14 + 18 = 154.
    const std::vector<ChallengePiece> expected = {{80, "0"},  {94, "0"},  {108, "0"}, {122, "0"}, {138, "+"},
                                                  {154, "1"}, {168, "2"}, {182, "3"}, {196, "4"}};
    EXPECT_EQ(LayoutChallenge(1234), expected);
    // A longer text keeps every character, the plus still before the fifth.
    const std::vector<ChallengePiece> negative = LayoutChallenge(-123456789);
    // The minus sign and nine digits are ten characters, and the plus makes eleven pieces. The
    // last character has index 9, so it is at 80 + 14 * 9 + 18 = 224.
    ASSERT_EQ(negative.size(), 11U);
    EXPECT_EQ(negative[4], (ChallengePiece{138, "+"}));
    EXPECT_EQ(negative[10], (ChallengePiece{80 + 14 * 9 + 18, "9"}));
    // "1500 两" is seven bytes, 13 pixels each, centred.
    EXPECT_EQ(SafeBoxAmountX(299, 1500), 104);
}

TEST_F(SafeBoxTest, TheOverviewOffersTransfersOnlyWhereTheSafeBoxMayBeUsed)
{
    struct Case
    {
        const char* pszWhat;
        bool bSeated, bSilver, bConfig;
    };
    // One case with all three conditions met, then one for each condition missing alone, so each
    // of them is shown to be needed by itself.
    const std::vector<Case> cases = {
        {"seated in a silver room with the bit", true, true, true},
        {"onlooker", false, true, true},
        {"not a silver room", true, false, true},
        {"without the configuration bit", true, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        SetPlace(c.bSeated, c.bSilver, c.bConfig);
        CSafeBoxDlg* pDialog = OpenSafeBox(1500);
        const bool bAllowed = c.bSeated && c.bSilver && c.bConfig;
        EXPECT_EQ(pDialog->FindButton("划拨到游戏")->IsInteractive(), bAllowed);
        EXPECT_EQ(pDialog->FindButton("存入保险箱")->IsInteractive(), bAllowed);
        // Closing stays possible in all four cases; only the two transfer buttons depend on the
        // place.
        EXPECT_TRUE(pDialog->FindButton("关闭")->IsInteractive());
        EXPECT_TRUE(pDialog->GetCloseSprite()->IsInteractive());
        EXPECT_STREQ(pDialog->GetName(), SAFEBOX_DLG_NAME);
        EXPECT_EQ(pDialog->GetTitle(), "保险箱");
        engine::Rect client;
        pDialog->GetClientRect(client);
        // The right edge of the client rectangle counts as part of it, so its width is right -
        // left + 1.
        EXPECT_EQ(pDialog->GetCanvas()->GetCanvasWidth(), client.right - client.left + 1);
        Send(*pDialog, CSafeBoxDlg::CMD_SAFEBOX_CLOSE);
        EXPECT_FALSE(pDialog->IsShown());
    }
}

TEST_F(SafeBoxTest, TheAdvertOpensThePayPageInTheHallOnlyWhenThereIsOne)
{
    RuntimeFolderScope runtime;
    TestHall hall;
    // The hall has to run before the command line is built from it, and the application must parse
    // that line before a click can reach the hall.
    ASSERT_TRUE(hall.Start());
    app.SetCommandLine(hall.BuildCommandLine(app.GetCommandLineFields()));
    ASSERT_TRUE(app.ParseHallCommandLine());
    CSafeBoxDlg* pDialog = OpenSafeBox(0);
    const engine::EngineEvent* pBinding = pDialog->GetAdvert()->FindEventBinding(engine::EV_LBUTTON_CLICK);
    ASSERT_NE(pBinding, nullptr);
    // The advert sends its click to the dialog under the plain click code, so the test can hand
    // the bound event straight to OnEvent.
    EXPECT_EQ(pBinding->nTarget, pDialog->GetId());
    EXPECT_EQ(pBinding->nCode, engine::EV_LBUTTON_CLICK);

    // Without [ADVERT] Pay the click asks nothing; with it the hall gets the page.
    pDialog->OnEvent(*pBinding);
    ASSERT_TRUE(
        host::WriteProfileString("ADVERT", "Pay", "http://pay.example.cn/charge", app.GetGameIniPath()));
    // The dialog was opened before the key was written, so this click succeeds only if the setting
    // is read at the time of the click.
    pDialog->OnEvent(*pBinding);
    TestHall::Received received;
    ASSERT_TRUE(hall.WaitFor(host::WM_COPYDATA, COPYDATA_HALL_REQUEST, received, 5000));
    HallRequestRecord request;
    // The size must match exactly before the bytes are copied into the record; a shorter message
    // would be read past its end.
    ASSERT_EQ(received.bytes.size(), sizeof(request));
    std::memcpy(&request, received.bytes.data(), sizeof(request));
    EXPECT_EQ(request.nRequestCode, HALL_REQUEST_OPEN_URL);
    EXPECT_EQ(std::string(GetTextField(request.szText)), "http://pay.example.cn/charge");
    hall.Stop();
}

TEST_F(SafeBoxTest, RefreshShowsTheServersAmountAndKeepsItWhenTheServerFails)
{
    CSafeBoxDlg* pDialog = OpenSafeBox(100);
    EXPECT_EQ(pDialog->GetAmount(), 100);
    // A negative amount is ignored and the one shown before stays.
    pDialog->SetAmount(-1);
    EXPECT_EQ(pDialog->GetAmount(), 100);
    Send(*pDialog, CSafeBoxDlg::CMD_SAFEBOX_REFRESH);
    EXPECT_EQ(pDialog->GetAmount(), 5000);
    EXPECT_TRUE(GetScreenStage().boxes.empty());

    // The queued answer takes the place of the server's own reply, so the refresh fails although
    // the account still holds 5000. The dialog keeps that amount and reports the failure in a
    // message box.
    server.QueueAnswer(REQ_OPEN_SAFEBOX, {ERR_MAINTENANCE, {}, 0, false});
    pDialog->Refresh();
    EXPECT_EQ(pDialog->GetAmount(), 5000);
    EXPECT_EQ(LastBox().text, "保险箱打开失败。");
    EXPECT_EQ(LastBox().nCountdown, 10);
    EXPECT_EQ(LastBox().nStyle, 0x30U);
    EXPECT_EQ(LastBox().emote, "qvf打牌");
}

TEST_F(SafeBoxTest, ASaveAsksFirstThenMovesTheSilverAndRemembersTheAmount)
{
    CSafeBoxDlg* pSafeBox = OpenSafeBox(5000);
    // Both texts read as 0, which counts as no amount: the dialog asks for one, stays open and
    // sends no save request.
    for (const char* pszTyped : {"", "abc"})
    {
        CSaveDepositDlg* pSave = OpenTransfer<CSaveDepositDlg>(*pSafeBox, pszTyped);
        Send(*pSave, CSaveDepositDlg::CMD_SAVEDLG_OK);
        EXPECT_EQ(LastBox().text, "请输入银子数额。") << pszTyped;
        EXPECT_TRUE(pSave->IsShown());
    }
    EXPECT_TRUE(RequestsOf(REQ_SAVE_SILVER).empty());

    CSaveDepositDlg* pSave = OpenTransfer<CSaveDepositDlg>(*pSafeBox, "0012");
    Send(*pSave, CSaveDepositDlg::CMD_SAVEDLG_OK);
    // The typed "0012" has become the number 12 before it is put into the question.
    EXPECT_EQ(LastBox().text, "确定要从【四川麻将】划出【12两】银子到保险箱?");
    EXPECT_EQ(LastBox().nStyle, 0x35U);
    ASSERT_TRUE(LastBox().okEvent.has_value());
    // The save is not sent yet. The box holds an event for its OK button that leads back to the
    // save dialog, and no event for cancelling, so without OK nothing more happens.
    EXPECT_EQ(LastBox().okEvent->nTarget, pSave->GetId());
    EXPECT_EQ(LastBox().okEvent->nCode, CSaveDepositDlg::CMD_SAVEDLG_CONFIRMED);
    EXPECT_FALSE(LastBox().cancelEvent.has_value());
    EXPECT_FALSE(pSave->IsShown());

    // Pressing OK in the box is played by delivering its event by hand. This is the step that
    // sends the request: 5000 + 12 = 5012.
    pSave->OnEvent(*LastBox().okEvent);
    EXPECT_EQ(LastBox().text, "银子已经存入保险箱！");
    ASSERT_TRUE(LastBox().okEvent.has_value());
    EXPECT_EQ(LastBox().okEvent->nCode, CDepositDialog::CMD_DEPOSIT_DONE);
    EXPECT_EQ(server.GetSafeBox(SAFEBOX_USER).nAmount, 5012);
    const std::vector<TestGameServer::Request> saves = RequestsOf(REQ_SAVE_SILVER);
    ASSERT_EQ(saves.size(), 1U);
    // The request holds the amount at offset 20 and the answer to the challenge at 24. A save has
    // no challenge, so the answer is 0.
    EXPECT_EQ(WordAt(saves[0], 20), 12U);
    EXPECT_EQ(WordAt(saves[0], 24), 0U);
    // The safe box asked again and shows the new amount.
    EXPECT_EQ(pSafeBox->GetAmount(), 5012);
    // The amount is remembered as the number 12, in the list, in the file and in the field's
    // history, not as the text typed.
    EXPECT_EQ(pSave->GetRecentAmounts(), (std::vector<i32>{12}));
    EXPECT_EQ(host::GetProfileString("DEPOSIT", "Save", "", app.GetGameIniPath()), "12|");
    EXPECT_EQ(pSave->GetAmountField()->GetHistory(), (std::vector<std::string>{"12"}));

    // Closing the success message hides the safe box.
    pSave->OnEvent(*LastBox().okEvent);
    EXPECT_FALSE(pSafeBox->IsShown());
}

TEST_F(SafeBoxTest, ASaveRefusedFor60092OffersTheAllowedAmountInPlaceOfTheTypedOne)
{
    CSafeBoxDlg* pSafeBox = OpenSafeBox(5000);
    CSaveDepositDlg* pSave = OpenTransfer<CSaveDepositDlg>(*pSafeBox, "1000");
    // The answer carries the words 1000 and 200. The message offers their difference, 800, and
    // names 200 as the least to keep.
    server.QueueAnswer(REQ_SAVE_SILVER, {ERR_GIFT_KEEP_SILVER, Words({1000, 200}), 0, false});
    Send(*pSave, CSaveDepositDlg::CMD_SAVEDLG_OK);
    // The confirming command is sent directly here, without going through the event of the message
    // box.
    Send(*pSave, CSaveDepositDlg::CMD_SAVEDLG_CONFIRMED);
    EXPECT_EQ(LastBox().text,
              "很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出800两。(至少保留200两)");
    EXPECT_FALSE(LastBox().okEvent.has_value());
    // The allowed amount replaces the typed one, so a further OK would ask for 800. As nothing was
    // moved, nothing is remembered and the account stays at 5000.
    EXPECT_EQ(pSave->GetAmountField()->GetText(), "800");
    EXPECT_EQ(pSave->GetAmount(), 800);
    EXPECT_TRUE(pSave->GetRecentAmounts().empty());
    EXPECT_EQ(server.GetSafeBox(SAFEBOX_USER).nAmount, 5000);
}

TEST_F(SafeBoxTest, ATakeAsksTheChallengeAndSendsTheAnswerTyped)
{
    // The account is copied, changed and put back, so its amount of 5000 is kept while protection,
    // challenge and answer are set.
    TestGameServer::SafeBoxAccount account = server.GetSafeBox(SAFEBOX_USER);
    account.bProtected = true;
    account.nChallenge = 1234;
    account.nAnswer = 5678;
    server.SetSafeBox(SAFEBOX_USER, account);
    CSafeBoxDlg* pSafeBox = OpenSafeBox(5000);

    struct Case
    {
        const char* pszAnswer;
        bool bTaken;
    };
    // The wrong answer comes first: it must leave 5000, so that the right one can then bring the
    // amount to 5000 - 300 = 4700.
    for (const Case& c : {Case{"1111", false}, Case{"5678", true}})
    {
        SCOPED_TRACE(c.pszAnswer);
        CTakeDepositDlg* pTake = OpenTransfer<CTakeDepositDlg>(*pSafeBox, "300");
        Send(*pTake, CTakeDepositDlg::CMD_TAKEDLG_OK);
        // The key dialog belongs to the input bar, not to the take dialog. Its mode tells it whom
        // the answer is for, here the take dialog, which is hidden meanwhile.
        CKeyResultDlg* pKey = m_pBar->GetKeyResultDialog();
        ASSERT_NE(pKey, nullptr);
        EXPECT_TRUE(pKey->IsShown());
        EXPECT_FALSE(pTake->IsShown());
        EXPECT_EQ(pKey->GetChallenge(), 1234);
        EXPECT_EQ(pKey->GetMode(), IKeyResultOwner::MODE_TAKE_DIALOG);
        pKey->GetResultField()->SetText(c.pszAnswer);
        Send(*pKey, CKeyResultDlg::CMD_KEYDLG_OK);
        EXPECT_FALSE(pKey->IsShown());
        // The answer stays stored for the takes; the field is emptied.
        EXPECT_EQ(pKey->GetResult(), ReadAmountText(c.pszAnswer));
        EXPECT_EQ(pKey->GetResultField()->GetText(), "");
        // Takes from both rounds add up in this list, so the last entry is the one just sent. The
        // wrong answer is sent too: it is the server that refuses it.
        const std::vector<TestGameServer::Request> takes = RequestsOf(REQ_TAKE_SILVER);
        ASSERT_FALSE(takes.empty());
        EXPECT_EQ(WordAt(takes.back(), 20), 300U);
        EXPECT_EQ(WordAt(takes.back(), 24), static_cast<u32>(ReadAmountText(c.pszAnswer)));
        EXPECT_EQ(WordAt(takes.back(), 84), 0U);
        EXPECT_EQ(LastBox().text, c.bTaken ? "银子已经成功划入 四川麻将" : "保护密码计算结果错误。");
        EXPECT_EQ(server.GetSafeBox(SAFEBOX_USER).nAmount, c.bTaken ? 4700 : 5000);
        // After the successful take the safe box shows the lower amount without a refresh by the
        // test.
        EXPECT_EQ(pSafeBox->GetAmount(), c.bTaken ? 4700 : 5000);
    }
}

TEST_F(SafeBoxTest, WithoutAProtectionPasswordATakeGoesAtOnceWithTheLastAnswerTyped)
{
    CSafeBoxDlg* pSafeBox = OpenSafeBox(5000);
    // Before the input bar has a key dialog there is no answer: the take carries 0.
    Send(*OpenTransfer<CTakeDepositDlg>(*pSafeBox, "50"), CTakeDepositDlg::CMD_TAKEDLG_OK);
    ASSERT_EQ(RequestsOf(REQ_TAKE_SILVER).size(), 1U);
    EXPECT_EQ(WordAt(RequestsOf(REQ_TAKE_SILVER)[0], 24), 0U);

    // An answer typed for an earlier quick take is still stored in the key dialog.
    m_pBar->OpenKeyResult(1, 42, IKeyResultOwner::MODE_OWNER);
    m_pBar->GetKeyResultDialog()->GetResultField()->SetText("4321");
    Send(*m_pBar->GetKeyResultDialog(), CKeyResultDlg::CMD_KEYDLG_OK);
    // In this mode the answer goes to the bar, which only notes it. No take request comes from it,
    // so the next one is the second in the list.
    ASSERT_EQ(m_pBar->keyResults, (std::vector<i32>{4321}));
    ASSERT_EQ(m_pBar->GetKeyResultDialog()->GetResult(), 4321);

    CTakeDepositDlg* pTake = OpenTransfer<CTakeDepositDlg>(*pSafeBox, "250");
    Send(*pTake, CTakeDepositDlg::CMD_TAKEDLG_OK);
    // The key dialog is not opened, yet the 4321 it still stores goes out with the request. The
    // answer therefore outlives the take it was typed for.
    EXPECT_FALSE(pTake->IsShown());
    EXPECT_FALSE(m_pBar->GetKeyResultDialog()->IsShown());
    const std::vector<TestGameServer::Request> takes = RequestsOf(REQ_TAKE_SILVER);
    ASSERT_EQ(takes.size(), 2U);
    EXPECT_EQ(WordAt(takes[1], 20), 250U);
    EXPECT_EQ(WordAt(takes[1], 24), 4321U);
    EXPECT_EQ(LastBox().text, "银子已经成功划入 四川麻将");
    // Both takes went through: 5000 - 50 - 250 = 4700.
    EXPECT_EQ(server.GetSafeBox(SAFEBOX_USER).nAmount, 4700);
    EXPECT_EQ(pTake->GetRecentAmounts(), (std::vector<i32>{50, 250}));

    // A failed key query other than 60000 takes nothing and leaves the dialog open.
    pTake = OpenTransfer<CTakeDepositDlg>(*pSafeBox, "100");
    server.QueueAnswer(REQ_QUERY_SAFEBOX_KEY, {ERR_MAINTENANCE, {}, 0, false});
    Send(*pTake, CTakeDepositDlg::CMD_TAKEDLG_OK);
    EXPECT_TRUE(pTake->IsShown());
    // Still the two requests from before: the failed query ended this take before anything was
    // sent.
    EXPECT_EQ(RequestsOf(REQ_TAKE_SILVER).size(), 2U);
}

TEST_F(SafeBoxTest, TheKeyDialogRefusesNoResultAndSendsItsAnswerByMode)
{
    m_pBar->OpenKeyResult(1, 1234, IKeyResultOwner::MODE_OWNER);
    CKeyResultDlg* pKey = m_pBar->GetKeyResultDialog();
    ASSERT_NE(pKey, nullptr);
    EXPECT_STREQ(pKey->GetName(), KEY_RESULT_DLG_NAME);
    EXPECT_EQ(pKey->GetTitle(), "保护密码计算结果");
    // The help link: the platform's page shown by its text, the result field under it.
    const CChatText* pHelp = pKey->GetHelpLink();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_EQ(GetKeyHelpUrl(), "http://www.lanvoro.com/security/calculate.html");
    const engine::LinkElement* pLink = pHelp->FindLinkForElement(pHelp->GetElementAt(0));
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->GetUrl(), GetKeyHelpUrl());
    // The field starts 9 pixels below the bottom of the link, give or take one, so it moves with
    // the height of the help text.
    EXPECT_NEAR(pKey->GetResultField()->GetY(), pHelp->GetBottom() + 9, 1.0);
    // The host from the ini file replaces the built-in one at the next call, with the path
    // unchanged. A value with characters that do not belong in a host name, like the comma and the
    // bracket below, is passed over and the built-in host is used.
    ASSERT_TRUE(host::WriteProfileString("GAMESET", "SecurityHost", "safe.example.cn", app.GetGameIniPath()));
    EXPECT_EQ(GetKeyHelpUrl(), "http://safe.example.cn/security/calculate.html");
    ASSERT_TRUE(host::WriteProfileString("GAMESET", "SecurityHost", "a,b>", app.GetGameIniPath()));
    EXPECT_EQ(GetKeyHelpUrl(), "http://www.lanvoro.com/security/calculate.html");
    // Both 0 and an empty field count as no result: the dialog reports an error, stays open and
    // passes nothing on to the bar.
    for (const char* pszTyped : {"0", ""})
    {
        pKey->ClearResult();
        pKey->GetResultField()->SetText(pszTyped);
        Send(*pKey, CKeyResultDlg::CMD_KEYDLG_OK);
        EXPECT_EQ(LastBox().text, "保护密码计算结果错误。");
        EXPECT_TRUE(pKey->IsShown());
    }
    EXPECT_TRUE(m_pBar->keyResults.empty());

    pKey->GetResultField()->SetText("007");
    Send(*pKey, CKeyResultDlg::CMD_KEYDLG_OK);
    EXPECT_EQ(m_pBar->keyResults, (std::vector<i32>{7}));
    EXPECT_FALSE(pKey->IsShown());

    // The field takes at most 11 characters; cancel leaves the stored answer.
    m_pBar->OpenKeyResult(1, 99, IKeyResultOwner::MODE_OWNER);
    // The pointer from the first opening is used again, so the test relies on the bar reopening
    // the same key dialog. Of the 15 characters set, the first 11 stay.
    pKey->GetResultField()->SetText("123456789012345");
    EXPECT_EQ(pKey->GetResultField()->GetText(), "12345678901");
    Send(*pKey, CKeyResultDlg::CMD_KEYDLG_CANCEL);
    EXPECT_FALSE(pKey->IsShown());
    EXPECT_EQ(pKey->GetResult(), 7);
    EXPECT_EQ(pKey->GetResultField()->GetText(), "");
}

TEST_F(SafeBoxTest, TheQuickSetDialogWritesTheSixKeysAndKeepsTheRestOfTheFile)
{
    const std::string file = app.GetUserDataPath();
    // The amounts are kept in a file for each user in the hall folder; 501 is the user of this
    // fixture.
    ASSERT_EQ(file, GetHallFolder() + "users/501.dat");
    ASSERT_TRUE(host::WriteProfileString("OTHER", "Line", "kept", file));
    auto* pDialog = AddScreen(std::make_unique<CSetDepositDlg>());
    pDialog->Show();
    pDialog->SetZ(SET_DEPOSIT_DLG_Z);
    EXPECT_STREQ(pDialog->GetName(), SET_DEPOSIT_DLG_NAME);

    pDialog->GetField(0)->SetText("77");
    // Setting the amounts replaces what a field held: 77 becomes 100.
    pDialog->SetAmounts({100, 200, 500, 1000, 10000, 30000});
    EXPECT_EQ(pDialog->GetField(0)->GetText(), "100");
    // Cancel writes nothing.
    pDialog->GetField(2)->Clear();
    pDialog->GetField(2)->SetText("00250");
    Send(*pDialog, CSetDepositDlg::CMD_SETDLG_CANCEL);
    // The default "none" comes back, which shows that the key is missing, not just empty.
    EXPECT_EQ(host::GetProfileString("FIXDEPOSIT", "Fix2", "none", file), "none");

    pDialog->SetAmounts({100, 200, 500, 1000, 10000, 30000});
    // Shown again before OK, so the check afterwards proves that OK itself hides the dialog.
    pDialog->engine::EngineNode::Show();
    pDialog->GetField(2)->Clear();
    pDialog->GetField(2)->SetText("00250");
    pDialog->GetField(5)->Clear();
    Send(*pDialog, CSetDepositDlg::CMD_SETDLG_OK);
    EXPECT_FALSE(pDialog->IsShown());
    // Each field is stored as the number it reads as: "00250" as 250 and the emptied last field as
    // 0. The keys run from Fix0 to Fix5, in the order of the fields.
    const std::vector<std::string> expected = {"100", "200", "250", "1000", "10000", "0"};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(host::GetProfileString("FIXDEPOSIT", "Fix" + std::to_string(i), "", file), expected[i])
            << i;
    EXPECT_EQ(host::GetProfileString("OTHER", "Line", "", file), "kept");
    EXPECT_EQ(pDialog->GetAmounts()[2], 250);

    // A file that cannot be written: the player is told and the dialog stays open.
    ASSERT_TRUE(host::RemoveFile(file));
    // A folder now has the file's name, so opening it for writing must fail.
    ASSERT_TRUE(host::MakeFolders(file));
    // The earlier OK had hidden the dialog. It is shown again, so that staying open after the
    // failed write can be checked.
    pDialog->engine::EngineNode::Show();
    Send(*pDialog, CSetDepositDlg::CMD_SETDLG_OK);
    EXPECT_EQ(LastBox().text, CSetDepositDlg::WRITE_FAILED_TEXT);
    EXPECT_TRUE(pDialog->IsShown());
}

} // namespace
} // namespace frame::test
