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
#include "platform/frame/WaitDialog.h"
#include "tests/peers/HostListFile.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"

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

// The frame's application as a game makes it, with the frame's own connection and a main window
// of the test's class; nothing of it is replaced but what a game supplies.
class StartupApp : public CGameFrameApp
{
public:
    StartupApp() : CGameFrameApp("vohq", 21376, 6, 0) {}

    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameConnection* GetConnection() override { return &connection; }

    // The wait window of the running communication thread.
    [[nodiscard]] const CWaitDialog& GetWaitDialog() const { return *GetCommThread()->GetWaitDialog(); }

    RecordingMainWindow* pWindow = nullptr;
    CGameConnection connection{nullptr, 0, 0, 0};

protected:
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd> NewMainWindow() override
    {
        auto pMade = std::make_unique<RecordingMainWindow>();
        pWindow = pMade.get();
        return pMade;
    }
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

    StartupApp& MakeApp()
    {
        pApp = std::make_unique<StartupApp>();
        pApp->SetPauses(SHORT_PAUSES);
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
    std::unique_ptr<StartupApp> pApp;

private:
    ProgramFolderScope m_folder;
    ScratchFolder m_config;
    std::string m_savedConfig;
    host::MessageBoxPresenter m_previousPresenter;
};
