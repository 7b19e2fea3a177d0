#pragma once

#include "engine/core/GameCore.h"
#include "engine/core/InputState.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/NameKey.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/InputModule.h"
#include "host/Paths.h"
#include "host/media/HostWindow.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/ResultCodes.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/peers/mahjong/ComputerSeats.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "variant/MainFrame.h"
#include "variant/VariantApp.h"
#include "variant/VariantTableFrame.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace program_window_test
{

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
            if (!LeavesOutAPackage() || entry.path().filename() != "gameresult.qvr")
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

    // Whether the program folder lacks the result's package, as a damaged installation would.
    [[nodiscard]] virtual bool LeavesOutAPackage() const { return true; }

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

// The run command's table in this process: the test game server with the computer seats of its
// program and the test hall, for the program as main() starts it with the hall's command line.
class ProgramRunFixture : public VariantProgramWindowTest
{
protected:
    ProgramRunFixture(u32 nPaceMs, u32 nFirstSeed) : seats{server, nPaceMs, nFirstSeed} {}

    void SetUp() override
    {
        VariantProgramWindowTest::SetUp();
        server.SetAnswer(REQ_ENTER_TABLE_GAME, {ERR_ENTERED_IDLE_TABLE, {}, 0, false});
        ASSERT_TRUE(server.Start());
        seats.Start();
        ASSERT_TRUE(hall.Start());
        hall.SetEnterData(TestHall::BuildSampleEnterData(TestHall::SAMPLE_USER_ID, TestHall::SAMPLE_CHAIR,
                                                         TestHall::SAMPLE_TABLE));
    }

    void TearDown() override
    {
        VariantProgramWindowTest::TearDown();
        seats.Stop();
        hall.Stop();
        server.Stop();
    }

    // The application given, started with the hall's command line for the server's table.
    [[nodiscard]] bool StartProgram(std::unique_ptr<ProgramApp> pProgram)
    {
        HallCommandLine fields = TestHall::TableFields(
            static_cast<i32>(TestHall::SAMPLE_USER_ID), static_cast<i32>(TestHall::SAMPLE_TABLE),
            static_cast<i32>(TestHall::SAMPLE_CHAIR), server.GetPort());
        SetTextField(fields.szServerHost, serverHost);
        SetTextField(fields.szGameName, "四川麻将");
        pApp = std::move(pProgram);
        pApp->SetCommandLine(hall.BuildCommandLine(fields));
        return pApp->InitInstance();
    }

    [[nodiscard]] engine::GameCore& Core() const { return Frame().GetCore(); }

    [[nodiscard]] engine::InputState Input() const
    {
        engine::InputState state;
        static_cast<engine::InputModule*>(Core().FindModule(engine::MODULE_ID_INPUT))->GetInputState(state);
        return state;
    }

    TestGameServer server;
    // The game server's host as the hall's command line names it.
    std::string serverHost = "127.0.0.1";
    ComputerSeats seats;
    RuntimeFolderScope runtime;
    TestHall hall;
};

} // namespace program_window_test
