// The variant's application started in this process, as main() starts it stand-alone or for a
// replay, with a real engine window on SDL's offscreen driver and the generated skins.
#include "engine/core/EngineFiles.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/NameKey.h"
#include "engine/core/ProgramResources.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/TextPrimitive.h"
#include "engine/objects/widgets/Button.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/media/HostWindow.h"
#include "host/media/InputInjection.h"
#include "host/media/PixelSection.h"
#include "mahjong/MahjongPlayerBoard.h"
#include "mahjong/MahjongTile.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/mahjong/OwnRowLook.h"
#include "tests/mahjong/ScreenPictures.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/ComputerSeats.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/engine/SkinLookupCheck.h"
#include "tests/variant/ProgramWindowFixture.h"
#include "tests/variant/VariantTestApp.h"
#include "variant/MainFrame.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantSidePanel.h"
#include "variant/VariantTableFrame.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace program_window_test
{

// The characters the chat box shows, in order.
std::string ChatCharacters(CGameFrameApp& app)
{
    auto* pPanel = dynamic_cast<CSidePanel*>(app.GetSidePanel());
    const CChatBox* pChat = pPanel != nullptr ? pPanel->GetChatBox() : nullptr;
    std::string text;
    if (pChat == nullptr || pChat->GetChatText() == nullptr)
        return text;
    for (const engine::RichTextElement* p = pChat->GetChatText()->GetFirstElement(); p != nullptr;
         p = p->pNext)
    {
        if (p->IsCharacter())
            text.append(reinterpret_cast<const char*>(p->content), p->GetByteCount());
    }
    return text;
}

std::size_t CountOf(const std::string& text, std::string_view part)
{
    std::size_t nCount = 0;
    for (std::size_t n = text.find(part); n != std::string::npos; n = text.find(part, n + 1))
        ++nCount;
    return nCount;
}

TEST_F(VariantProgramWindowTest, StandAloneTheDemonstrationTableOpensWithoutAServer)
{
    pApp = std::make_unique<ProgramApp>();
    pApp->SetStandAloneFlag(engine::Toggle::On);
    ASSERT_TRUE(pApp->InitInstance());

    // The main window: asked for the screen less two captions, with the game's style and icon.
    CMainFrame& frame = Frame();
    const host::HostRect& asked = frame.GetRequestedRect();
    EXPECT_EQ(asked.left, 0);
    EXPECT_EQ(asked.top, 0);
    EXPECT_EQ(asked.right, SCREEN_WIDTH);
    EXPECT_EQ(asked.bottom, SCREEN_HEIGHT - 2 * CAPTION);
    EXPECT_EQ(frame.GetStyle(), CMainFrame::WINDOW_STYLE);
    EXPECT_EQ(frame.GetIconId(), CMainFrame::ICON_ID);
    auto* pTopBar = dynamic_cast<CMainTopBar*>(frame.GetDialogBar());
    ASSERT_NE(pTopBar, nullptr);
    EXPECT_EQ(pTopBar->GetTemplateId(), 141u);
    EXPECT_EQ(pTopBar->GetBarStyle(), 0x2830u);
    EXPECT_EQ(pTopBar->GetButtonId(), 1046u);
    EXPECT_FALSE(pApp->GetGameName().empty());

    // No server: the hall's fields are the demonstration's.
    EXPECT_FALSE(pApp->GetVariantConnection().IsConnected());
    EXPECT_EQ(pApp->GetGameId(), 30);
    EXPECT_EQ(pApp->GetServerHost(), "127.0.0.1");
    EXPECT_EQ(pApp->GetTablePlayerCount(), 4u);
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        EXPECT_EQ(pApp->GetSeatUserId(nChair), 10u + static_cast<u32>(nChair));
        const PlayerRecord* pLooker = pApp->GetOnlookerRecord(nChair);
        ASSERT_NE(pLooker, nullptr);
        EXPECT_EQ(pLooker->nUserId, 20u + static_cast<u32>(nChair));
        EXPECT_EQ(pLooker->nLookOn, 1u);
        EXPECT_FALSE(pApp->GetSeatPlayerName(nChair).empty());
    }
    const RoundHistory& history = pApp->GetRoundHistory();
    EXPECT_EQ(history.nGameCount, 100u);
    for (u32 nChair = 0; nChair < 4; ++nChair)
    {
        EXPECT_EQ(history.nTotals[nChair], 100505000 + 100 * static_cast<i32>(nChair));
        // The ring holds rounds 70 to 99: round k in slot k mod 30.
        EXPECT_EQ(history.nScores[nChair][99 % 30], 1000100 + 9900 + static_cast<i32>(nChair));
        EXPECT_EQ(history.nScores[nChair][70 % 30], 1000100 + 7000 + static_cast<i32>(nChair));
    }

    // The posted start opens the table screen with the variant's children.
    ASSERT_NE(pApp->pOpened, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return pApp->pOpened->nStarts > 0; }));
    EXPECT_NE(dynamic_cast<CVariantMainView*>(pApp->GetMainGame()), nullptr);
    EXPECT_NE(dynamic_cast<CVariantSidePanel*>(pApp->GetSidePanel()), nullptr);
    // The demonstration table: every board has its chair, the start button and slogan show.
    auto* pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame());
    ASSERT_NE(pView, nullptr);
    for (i32 nChair = 0; nChair < 4; ++nChair)
    {
        const CMahjongPlayerBoard* pBoard = pView->GetBoard(pView->ChairToSeat(nChair));
        ASSERT_NE(pBoard, nullptr);
        EXPECT_EQ(pBoard->GetChair(), nChair);
    }
    EXPECT_TRUE(pView->GetButton(CMahjongView::BTN_START)->IsShown());
    EXPECT_TRUE(pView->GetSlogan()->IsShown());

    // Every package but the missing third was loaded, the GBK-named one by its name on disk.
    EXPECT_TRUE(HasPicture("Frame_Top"));
    EXPECT_FALSE(HasPicture("bit_Result_BK"));
    EXPECT_TRUE(HasPicture("SystemChatBox1"));
    EXPECT_TRUE(HasPicture("qvf抱歉"));
    EXPECT_TRUE(HasPicture("Rep_bitBoard"));
    EXPECT_TRUE(engine::test::SkinLookupCheck::IsInGameSkins(engine::MakeResourceName("qvf抱歉.pps").key));

    // My safe-box transfers of both kinds and of another kind: two lines, my nickname as it stands.
    SetTextField(pApp->GetSeatRecord(0)->szNickname, "客<c=255>红");
    for (const u32 nKind : {1u, 2u, 3u})
        static_cast<void>(
            pApp->GetNotifyHandler()->OnNotify(NTF_SAFEBOX_CHANGED, WordBytes({10, 0, nKind, 120, 880, 0})));
    ASSERT_TRUE(PumpUntil([&] { return CountOf(ChatCharacters(*pApp), "保险箱") == 2; }))
        << ChatCharacters(*pApp);
    const std::string chat = ChatCharacters(*pApp);
    EXPECT_NE(chat.find("客<c=255>红从保险箱中取出120两银子, 现有880两银子"), std::string::npos) << chat;
    EXPECT_NE(chat.find("客<c=255>红存入120两银子到保险箱, 现有880两银子"), std::string::npos) << chat;

    // A player's leave shows its box on the table screen.
    const std::vector<u8> leave(28, 0);
    static_cast<void>(pApp->GetNotifyHandler()->OnNotify(NTF_GAME_OVER_PLAYER_LEFT, leave));
    RunPosted();
    CSystemInfoBox* pBox = nullptr;
    const u32 nStage = pApp->pOpened->GetId();
    for (u32 nId = nStage; nId < nStage + 5000 && pBox == nullptr; ++nId)
        pBox = pApp->pOpened->FindChild<CSystemInfoBox>(nId);
    ASSERT_NE(pBox, nullptr);
    EXPECT_TRUE(pBox->IsShown());
}

TEST_F(VariantProgramWindowTest, AReplayOpensItsTableWithoutHallData)
{
    pApp = std::make_unique<ProgramApp>();
    pApp->SetReplayMode(engine::Toggle::On);
    pApp->SetReplayPath("replays/one.kvrep");
    ASSERT_TRUE(pApp->InitInstance());
    EXPECT_TRUE(pApp->IsStandAlone());
    EXPECT_EQ(pApp->GetTablePlayerCount(), 4u);
    // No demonstration players: a replay brings its own.
    EXPECT_EQ(pApp->GetSeatUserId(0), 0u);
    EXPECT_EQ(pApp->GetReplayPath(), "replays/one.kvrep");
    ASSERT_TRUE(PumpUntil([&] { return pApp->pOpened != nullptr && pApp->pOpened->nStarts > 0; }));
}

// The run command's table in this process: the test game server with the computer seats of its
// program and the test hall, and the program as main() starts it with the hall's command line,
// on its own window, engine clock and message loop. The player's clicks go in through the window
// system, and what the window shows is read back as it was presented.
class VariantProgramRunTest : public ProgramRunFixture
{
protected:
    // Quicker than a person, so that a hand takes seconds.
    static constexpr u32 COMPUTER_PACE_MS = 40;
    static constexpr u32 FIRST_SEED = 3;
    // Auto-play acts every second tick of the clock, on each turn and offer of mine.
    static constexpr u32 AUTO_PLAY_WAIT_MS = 180000;

    VariantProgramRunTest() : ProgramRunFixture(COMPUTER_PACE_MS, FIRST_SEED) {}

    // The program started with the hall's command line for the server, until its table screen
    // shows the start button.
    void StartAtTheTable()
    {
        ASSERT_TRUE(StartProgram(std::make_unique<ProgramApp>()));
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                m_pView = dynamic_cast<CVariantMainView*>(pApp->GetMainGame());
                return m_pView != nullptr && IsEnabled(CMahjongView::BTN_START);
            }))
            << "the table screen never showed the start button";
        m_pPictures =
            std::make_unique<ScreenPictures>(*m_pView, [this](i32 x, i32 y) { return ShotPixel(x, y); });
    }

    // One engine frame more than now.
    void NextFrame()
    {
        const auto* pObjects =
            static_cast<const engine::EngineModule*>(Core().FindModule(engine::MODULE_ID_OBJECT));
        const u32 nLast = pObjects->GetLastTickTime();
        ASSERT_TRUE(PumpUntil([&] { return pObjects->GetLastTickTime() != nLast; }));
    }

    // The mouse to the node's centre (or a point), pressed and released there, each step taken by an engine
    // frame before the next.
    void ClickCentre(const engine::EngineNode& node)
    {
        ClickAt(static_cast<i32>(node.GetX()), static_cast<i32>(node.GetY()));
    }

    void ClickAt(i32 x, i32 y)
    {
        const host::HostWindow& window = *Frame().GetWindow();
        host::InjectMouseMove(window, x, y);
        ASSERT_TRUE(PumpUntil([&] { return Input().mouseX == x && Input().mouseY == y; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, true, x, y);
        ASSERT_TRUE(PumpUntil([&] { return (Input().flags & engine::INPUT_LBUTTON) != 0; }));
        NextFrame();
        host::InjectMouseButton(window, host::MouseButton::Left, false, x, y);
        ASSERT_TRUE(PumpUntil([&] { return (Input().flags & engine::INPUT_LBUTTON) == 0; }));
        NextFrame();
    }

    [[nodiscard]] bool IsEnabled(CMahjongView::ViewButton button) const
    {
        return IsButtonEnabled(*m_pView, button);
    }

    // The window as it shows now: what changed since the last frame drawn, presented and read back.
    void TakeShot()
    {
        static_cast<engine::ObjectModule*>(Core().FindModule(engine::MODULE_ID_OBJECT))->Repaint();
        Core().SendEvent(engine::MODULE_ID_PAINT, engine::MC_PAINT_PRESENT);
        ASSERT_TRUE(Frame().GetWindow()->ReadPresented(m_shot));
    }

    [[nodiscard]] u32 ShotPixel(i32 x, i32 y) const
    {
        if (x < 0 || y < 0 || x >= m_shot.GetWidth() || y >= m_shot.GetHeight())
            return 0;
        const u8* p = m_shot.GetPixels() + (static_cast<std::size_t>(y) * m_shot.GetWidth() + x) * 4;
        return (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
    }

    // A node of the table screen of that kind that the test looks for; null when none is.
    template <class Node, class Match>
    [[nodiscard]] Node* FindNode(Match match) const
    {
        const u32 nStage = pApp->pOpened->GetId();
        for (u32 nId = nStage; nId < nStage + 5000; ++nId)
            if (Node* pNode = pApp->pOpened->FindChild<Node>(nId); pNode != nullptr && match(*pNode))
                return pNode;
        return nullptr;
    }

    [[nodiscard]] CResultDialog* FindShownResult() const
    {
        return FindNode<CResultDialog>([](const CResultDialog& dialog) { return dialog.IsShown(); });
    }

    // My turn to throw, as the server has it, with my row holding my hand.
    [[nodiscard]] bool IsMyThrow() const
    {
        return seats.IsPlayerToThrow() && CountOwnStanding(*m_pView) == seats.GetPlayerTileCount();
    }

    [[nodiscard]] CMahjongTile* FindOwnStanding(i32 nTileId) const { return FindOwnTile(*m_pView, nTileId); }

    // My standing tiles from the first sortable place to the row's end.
    [[nodiscard]] std::vector<const CMahjongTile*> OwnStanding() const
    {
        std::vector<const CMahjongTile*> tiles;
        for (i32 i = 0; i <= m_pView->GetLastRowIndex(CMahjongView::OWN_SEAT); ++i)
            if (const CMahjongTile* pTile = m_pView->GetHandTile(CMahjongView::OWN_SEAT, i);
                pTile != nullptr && pTile->m_bOccupied != 0 && pTile->IsShown())
                tiles.push_back(pTile);
        return tiles;
    }

    // My sort: once it ends, my row stands in falling face order, and the window shows each
    // tile's face where it stands.
    void SortAndLook()
    {
        // The deal's own sort ends first: a press while one runs does nothing.
        const auto isSortIdle = [&]
        { return m_pView->GetSortSparkleCarrier() == 0 && m_pView->GetSortHandPicture()->GetAlpha() == 0.0; };
        ASSERT_TRUE(PumpUntil(isSortIdle)) << "the deal's sort did not end";
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_SORT));
        // Its sparkles come with the press and go as its picture fades out.
        ASSERT_TRUE(PumpUntil([&] { return m_pView->GetSortSparkleCarrier() != 0; }))
            << "the sort did not start";
        ASSERT_TRUE(PumpUntil(isSortIdle)) << "the sort did not end";
        NextFrame();
        TakeShot();
        std::vector<i32> faces;
        for (const CMahjongTile* pTile : OwnStanding())
        {
            faces.push_back(m_pView->GetTileVoiceNumber(pTile->m_nTileId));
            const engine::ResourceRecord picture =
                m_pView->FindResource(pTile->GetPictureName(), pTile->GetBodyImage()->GetFrame());
            EXPECT_TRUE(m_pPictures->ExpectShowsAt("my tile " + std::to_string(pTile->m_nTileId), *m_pView,
                                                   *pTile, pTile->GetX(), pTile->GetY(), picture));
        }
        EXPECT_GE(faces.size(), 13u);
        EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), std::greater<>()))
            << testing::PrintToString(faces);
    }

    // The volume panel opens on its button and the window shows it: points of its ground between
    // and beside its two sliders, as the panel's canvas holds them.
    void OpenVolumePanelAndLook()
    {
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_VOLUME));
        const engine::TextPrimitive* pPanel = m_pView->GetVolumePanel();
        ASSERT_NE(pPanel, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return pPanel->IsShown(); })) << "the volume panel did not open";
        NextFrame();
        TakeShot();
        const i32 w = pPanel->GetCanvasWidth();
        const i32 h = pPanel->GetCanvasHeight();
        for (const auto& [x, y] : {std::pair{w / 2, h / 2},
                                   {w / 2, h / 4},
                                   {w / 2, 3 * h / 4},
                                   {w / 8, h / 2},
                                   {7 * w / 8, h / 2}})
        {
            if (pPanel->GetPixelAlpha(x, y) < 255)
                continue;
            const u32 nBgr = pPanel->GetPixelColor(x, y);
            const u32 nColor = ((nBgr >> 16) & 0xFF) | (nBgr & 0xFF00) | ((nBgr & 0xFF) << 16);
            const u32 nSeen =
                ShotPixel(static_cast<i32>(pPanel->GetLeft()) + x, static_cast<i32>(pPanel->GetTop()) + y);
            EXPECT_TRUE(IsNearWithin(nSeen, nColor, 3)) << "volume panel at " << x << "," << y << ": "
                                                        << std::hex << nSeen << " instead of " << nColor;
        }
    }

    // The volume panel keeps the focus until a click elsewhere, here on the table's empty felt.
    void CloseVolumePanel()
    {
        const engine::TextPrimitive* pPanel = m_pView->GetVolumePanel();
        if (pPanel == nullptr || !pPanel->IsShown())
            return;
        engine::Rect area;
        m_pView->GetRect(area);
        ClickAt(area.left + (area.right - area.left) / 4, area.top + (area.bottom - area.top) / 3);
        ASSERT_TRUE(PumpUntil([&] { return !pPanel->IsShown(); })) << "the volume panel did not close";
    }

    // Auto-play on by its button: the server's relay turns it on, and the window shows its sign;
    // the button again turns it off.
    void SwitchAutoPlayOnAndLook()
    {
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_AUTOPLAY));
        ASSERT_TRUE(PumpUntil([&] { return m_pView->IsAutoPlay() != 0; })) << "auto-play did not come on";
        const engine::ResourceRecord sign = m_pView->FindResource("animation_autoplaying", 0);
        engine::ImagePrimitive* pSign = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                pSign = FindNode<engine::ImagePrimitive>(
                    [&](engine::ImagePrimitive& image)
                    { return image.IsShown() && image.GetPicture()->GetImage() == sign.image; });
                return pSign != nullptr;
            }))
            << "no auto-play sign";
        NextFrame();
        TakeShot();
        EXPECT_TRUE(m_pPictures->ExpectShowsAt("auto-play sign", *m_pView, *pSign, pSign->GetX(),
                                               pSign->GetY(), pSign->GetPicture()->GetRecord()));
        ClickCentre(*m_pView->GetButton(CMahjongView::BTN_AUTOPLAY));
        ASSERT_TRUE(PumpUntil([&] { return m_pView->IsAutoPlay() == 0; })) << "auto-play did not go off";
    }

    // My turn: the tile a computer seat would throw, by a click on its centre.
    void Throw()
    {
        CloseVolumePanel();
        const i32 nTile = seats.SuggestPlayerThrow();
        CMahjongTile* pTile = FindOwnStanding(nTile);
        ASSERT_NE(pTile, nullptr) << "no own tile " << nTile;
        ClickCentre(*pTile);
        // Thrown, and maybe already laid with my discards as the next chair draws.
        ASSERT_TRUE(PumpUntil([&] { return FindOwnStanding(nTile) != pTile; }))
            << "tile " << nTile << " not thrown";
        ++nThrows;
    }

    // An offer: a win when the view offers one, else the pass.
    void Answer()
    {
        CloseVolumePanel();
        ClickCentre(*m_pView->GetButton(IsEnabled(CMahjongView::BTN_HU) ? CMahjongView::BTN_HU
                                                                        : CMahjongView::BTN_PASS));
        ASSERT_TRUE(
            PumpUntil([&] { return !IsEnabled(CMahjongView::BTN_PASS) && !IsEnabled(CMahjongView::BTN_HU); }))
            << "the offer stayed";
        ++nAnswers;
    }

    CVariantMainView* m_pView = nullptr; // owned by the object module
    int nThrows = 0;
    int nAnswers = 0;

private:
    host::PixelSection m_shot;
    std::unique_ptr<ScreenPictures> m_pPictures;
};

// The player sits at the run command's table, starts a hand and plays it by clicks: throws, passes
// and wins. On his first turn he sorts his row (the window shows it in falling face order), on
// the second he switches auto-play on (the window shows its sign) and off again, on the third he
// opens the volume panel (the window shows it) and lets auto-play play the hand out. The result
// shows every chair's total as the server's end record gives it, and every request the client
// sent was whole and taken.
TEST_F(VariantProgramRunTest, ThePlayerPlaysAHandByClicks)
{
    StartAtTheTable();
    ASSERT_FALSE(HasFatalFailure());
    ClickCentre(*m_pView->GetButton(CMahjongView::BTN_START));
    ASSERT_TRUE(PumpUntil([&] { return seats.GetHandsDealt() == 1; })) << "no hand dealt";
    std::size_t nLooks = 0;
    CResultDialog* pResult = nullptr;
    while (pResult == nullptr && !HasFatalFailure())
    {
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                pResult = FindShownResult();
                return pResult != nullptr || IsEnabled(CMahjongView::BTN_PASS) ||
                       IsEnabled(CMahjongView::BTN_HU) || IsMyThrow();
            }))
            << "the hand stopped";
        if (pResult != nullptr)
            break;
        if (IsEnabled(CMahjongView::BTN_PASS) || IsEnabled(CMahjongView::BTN_HU))
        {
            Answer();
            continue;
        }
        // My first turns: a sort, then auto-play on and off, each with the throw unless auto-play
        // threw for me; on the third the volume panel opens, and auto-play, switched on again,
        // plays the hand out.
        if (nLooks == 0)
            SortAndLook();
        else if (nLooks == 1)
            SwitchAutoPlayOnAndLook();
        else if (nLooks == 2)
        {
            OpenVolumePanelAndLook();
            ClickCentre(*m_pView->GetButton(CMahjongView::BTN_AUTOPLAY));
            ASSERT_TRUE(PumpUntil([&] { return m_pView->IsAutoPlay() != 0; })) << "auto-play did not come on";
            ASSERT_TRUE(
                PumpUntil([&] { return (pResult = FindShownResult()) != nullptr; }, AUTO_PLAY_WAIT_MS))
                << "auto-play did not end the hand";
            break;
        }
        ++nLooks;
        if (HasFatalFailure() || !IsMyThrow())
            continue;
        Throw();
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(nLooks, 2u);
    EXPECT_GT(nThrows, 0);
    ASSERT_TRUE(PumpUntil([&] { return seats.IsHandOver(); }));
    ASSERT_NE(pResult->GetUserList(), nullptr);
    const std::array<i32, TestMahjongTable::CHAIRS> totals = seats.GetEndTotals();
    for (i32 nSeat = 0; nSeat < TestMahjongTable::CHAIRS; ++nSeat)
    {
        const CResultListItem* pRow = pResult->GetUserList()->GetRowObject(nSeat);
        ASSERT_NE(pRow, nullptr) << nSeat;
        EXPECT_EQ(pRow->GetPlayerLine().nTotal, totals[static_cast<std::size_t>(nSeat)]) << nSeat;
    }
    EXPECT_EQ(seats.GetMalformedCount(), 0u);
    EXPECT_EQ(seats.GetRefusedCount(), 0u);
}

TEST(VariantProgramFilesTest, EveryPackageAndTheIconTheProgramLooksUpWereGenerated)
{
    const std::string saved = host::GetProgramFolder();
    host::SetProgramFolder(std::filesystem::path(QV_CLIENT_PROGRAM).parent_path().string());
    // The paths as the table screen names them, the GBK-named one found by its name on disk.
    for (const std::string_view package : CVariantTableFrame::RESOURCE_PACKAGES)
        EXPECT_TRUE(host::FileExists(engine::MakeExePath(package))) << package;
    std::vector<u8> icon;
    EXPECT_TRUE(engine::LoadProgramResource(engine::ProgramResource::Icon, CMainFrame::ICON_ID, icon));
    host::SetProgramFolder(saved);
}

} // namespace program_window_test
