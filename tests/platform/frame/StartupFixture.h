#pragma once

#include "engine/objects/QuarvelWnd.h"
#include "host/Files.h"
#include "host/MessageBox.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "platform/comm/CommMessages.h"
#include "platform/comm/CommRecords.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/GameCommThread.h"
#include "platform/frame/GameConnection.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameFrameWnd.h"
#include "platform/frame/RequestCodes.h"
#include "platform/frame/WaitDialog.h"
#include "tests/peers/HostListFile.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/peers/frame/TestHall.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/RuntimeFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/app/TestFrameApp.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A main window that keeps what reaches it of the frame's messages.
class RecordingMainWindow : public engine::CQuarvelWnd
{
public:
    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (message == host::WM_CLOSE)
            ++nCloses;
        if (message == WM_COMM_DATA)
        {
            const auto [pContext, pRecord] = TakeCommData(wParam, static_cast<uintptr_t>(lParam));
            commCodes.push_back(pRecord->head.nCode);
            return 0;
        }
        return CQuarvelWnd::WindowProc(message, wParam, lParam);
    }

    int nCloses = 0;
    std::vector<u32> commCodes;
};

// Scratch folders for the program and for the user's configuration, where the hall's settings
// name a hall folder; message boxes are kept and answered as the test says. The application is
// made by the test, after it wrote the files the constructor reads.
class StartupFixture : public ::testing::Test
{
protected:
    // Short pauses, so that the tests do not wait seconds.
    static constexpr FramePauses SHORT_PAUSES{150, 250, 150, 150};

    void SetUp() override
    {
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        ASSERT_TRUE(host::StartWindowSystem());
        ASSERT_TRUE(host::MakeFolders(GetHallFolder()));
        SetHallProgram(GetHallFolder() + "Hall.exe");
        m_previousPresenter = host::SetMessageBoxPresenter(
            [this](const host::MessageBoxRequest& request)
            {
                boxes.push_back(request);
                return request.buttons == host::MessageBoxButtons::YesNo ? answer
                                                                         : host::MessageBoxAnswer::Ok;
            });
    }

    void TearDown() override
    {
        pApp.reset();
        host::SetMessageBoxPresenter(m_previousPresenter);
        host::SetOwnProgramPath("/proc/self/exe");
        if (m_savedConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }

    // The application as a game makes it, with the frame's own connection, no notification
    // handler, and a main window of the test's class; nothing of it is replaced but what a game
    // supplies.
    TestFrameApp& MakeApp()
    {
        pApp = std::make_unique<TestFrameApp>();
        pApp->SetPauses(SHORT_PAUSES);
        pApp->pNotifyHandler = nullptr;
        pApp->bKeepEnterFailures = false;
        pApp->makeMainWindow = [this]
        {
            auto pMade = std::make_unique<RecordingMainWindow>();
            pWindow = pMade.get();
            return pMade;
        };
        return *pApp;
    }

    // qosb.ini's ExePath.
    static void SetHallProgram(const std::string& path)
    {
        ASSERT_TRUE(host::MakeFolders(host::GetSystemFolder()));
        ASSERT_TRUE(
            host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, path, GetHallSettingsPath()));
    }

    [[nodiscard]] std::string GetHallFolder() const { return m_config.GetPath() + "/hall/"; }
    // The hall's allowed-host list, whose hosts alone get signed links.
    void AllowHosts(const std::vector<std::string>& names) const
    {
        ASSERT_TRUE(WriteHostListFile(GetHallFolder() + "Share/advert/domain.dat", names));
    }
    [[nodiscard]] const std::string& GetProgramFolder() const { return m_folder.GetPath(); }

    std::vector<host::MessageBoxRequest> boxes;
    host::MessageBoxAnswer answer = host::MessageBoxAnswer::No;
    std::unique_ptr<TestFrameApp> pApp;
    RecordingMainWindow* pWindow = nullptr; // the main window MakeApp's application made

private:
    ProgramFolderScope m_folder;
    ScratchFolder m_config;
    std::string m_savedConfig;
    host::MessageBoxPresenter m_previousPresenter;
};

// The application launched by the test hall to its table against the test game server: the hall
// answers with the sample table, where I sit at chair 1. The application is the game's, with the
// frame window as its main window, the frame's handler and table data; the test gives what it
// replaces before Launch.
class TableFixture : public StartupFixture
{
protected:
    static constexpr i32 ME = 501;
    static constexpr i32 MY_CHAIR = 1;
    static constexpr u32 TABLE = 3;

    void SetUp() override
    {
        StartupFixture::SetUp();
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(hall.Start());
        hall.SetEnterData(TestHall::BuildSampleEnterData(ME, MY_CHAIR, TABLE));
    }

    void TearDown() override
    {
        pApp.reset();
        hall.Stop();
        server.Stop();
        // The main window's end asked the loop to end; the next loop must not see it.
        if (!host::PumpMessages())
            (void)host::RunMessageLoop(1);
        StartupFixture::TearDown();
    }

    TestFrameApp& MakeTableApp()
    {
        TestFrameApp& app = MakeApp();
        app.pNotifyHandler = &app.handler;
        app.pTableData = &app.tableData;
        app.makeMainWindow = [] { return std::make_unique<CGameFrameWnd>(); };
        return app;
    }

    // The hall's command line to the table, then the application started and its window made.
    void Launch(TestFrameApp& app)
    {
        app.SetCommandLine(hall.BuildCommandLine(
            TestHall::TableFields(ME, static_cast<i32>(TABLE), MY_CHAIR, server.GetPort())));
        EXPECT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.CreateMainWindow());
    }

    // Waits until the table's other player is known and the server has the table request.
    void WaitUntilSeatedBeside(const TestFrameApp& app, u32 nOtherUser)
    {
        EXPECT_TRUE(PumpUntil([&] { return app.FindPlayer(static_cast<i32>(nOtherUser)) != nullptr; }));
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                const std::vector<TestGameServer::Request> requests = server.GetRequests();
                return std::ranges::any_of(requests,
                                           [](const auto& r) { return r.nCode == REQ_ENTER_TABLE_GAME; });
            }));
    }

    [[nodiscard]] CGameFrameWnd& Window() const
    {
        return *static_cast<CGameFrameWnd*>(pApp->GetMainWindow());
    }

    TestGameServer server;
    TestHall hall;
    RuntimeFolderScope runtime;
};
