// The variant's application started in this process, as main() starts it stand-alone or for a
// replay, with a real engine window on SDL's offscreen driver and the generated skins.
#include "engine/core/EngineFiles.h"
#include "engine/core/NameKey.h"
#include "engine/core/ProgramResources.h"
#include "engine/core/ResourceModule.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/ChatText.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/panel/SidePanel.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/media/HostWindow.h"
#include "platform/frame/NotifyCodes.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/engine/SkinLookupCheck.h"
#include "tests/variant/VariantTestApp.h"
#include "variant/MainFrame.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
#include "variant/VariantSidePanel.h"
#include "variant/VariantTableFrame.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The table screen, which keeps how often it was opened.
class OpenedTableFrame : public CVariantTableFrame
{
public:
    void Start() override
    {
        ++nStarts;
        CVariantTableFrame::Start();
    }

    int nStarts = 0;
};

class ProgramApp : public CVariantApp
{
public:
    [[nodiscard]] std::unique_ptr<CGameViewBase> CreateGameView() override
    {
        auto pFrame = std::make_unique<OpenedTableFrame>();
        pOpened = pFrame.get();
        return pFrame;
    }

    // The object module owns it.
    OpenedTableFrame* pOpened = nullptr;
};

// The program folder is a scratch folder with the generated packages, the third of the ten
// left out; the user's configuration folder is another.
class VariantProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path program = fs::path(QV_CLIENT_PROGRAM).parent_path();
        fs::create_directory(fs::path(m_folder.GetPath()) / "skins");
        for (const fs::directory_entry& entry : fs::directory_iterator(program / "skins"))
        {
            if (entry.path().filename() != "gameresult.qvr")
                fs::create_symlink(entry.path(),
                                   fs::path(m_folder.GetPath()) / "skins" / entry.path().filename());
        }
        fs::create_directory_symlink(program / "res", fs::path(m_folder.GetPath()) / "res");
        m_savedFolder = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        host::SetScreenMetrics({SCREEN_WIDTH, SCREEN_HEIGHT, CAPTION});
        host::SetWorkArea({0, 0, SCREEN_WIDTH, SCREEN_HEIGHT - 40});
    }

    void TearDown() override
    {
        if (pApp)
        {
            static_cast<void>(pApp->ExitInstance());
            pApp.reset();
        }
        host::SetWorkArea({});
        host::SetScreenMetrics({});
        host::SetProgramFolder(m_savedFolder);
        if (m_savedConfig)
            setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    [[nodiscard]] CMainFrame& Frame() const { return *dynamic_cast<CMainFrame*>(pApp->GetMainWindow()); }

    [[nodiscard]] bool HasPicture(std::string_view name) const
    {
        engine::ResourceModule* pResources = pApp->pOpened->GetResourceModule();
        return pResources != nullptr &&
               pResources->HasResource(engine::MakeResourceName(std::string(name) + ".pps").key);
    }

    static constexpr i32 SCREEN_WIDTH = 1366;
    static constexpr i32 SCREEN_HEIGHT = 768;
    static constexpr i32 CAPTION = 23;

    std::unique_ptr<ProgramApp> pApp;

private:
    ScratchFolder m_folder;
    ScratchFolder m_config;
    std::string m_savedFolder;
    std::optional<std::string> m_savedConfig;
};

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
