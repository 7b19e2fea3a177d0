#include "tests/support/stage/StageFixture.h"

#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "platform/comm/HallPaths.h"
#include "tests/peers/HostListFile.h"

#include <cstdlib>

void StageFixture::SetUp()
{
    host::SetWorkArea(DEFAULT_WORK_AREA);
    app.pConnection = &connection;
    app.pTableData = &app.tableData;
    app.pNotifyHandler = nullptr;
    app.bKeepEnterFailures = false;
}

void StageFixture::TearDown()
{
    connection.Close();
    app.connection.Close();
    EngineWindowFixture::TearDown();
    app.pView = nullptr;
    m_pStage = nullptr;
    m_pScreenStage = nullptr;
    m_pRecorder = nullptr;
    if (m_savedConfig && !m_savedConfig->empty())
        setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
    else if (m_savedConfig)
        unsetenv("XDG_CONFIG_HOME");
    m_savedConfig.reset();
    host::SetWorkArea({});
    host::ClearCursorPos();
}

std::unique_ptr<engine::CQuarvelWnd> StageFixture::NewWindow(std::unique_ptr<engine::EngineTimer> pTimer)
{
    return std::make_unique<StageWindow>(std::move(pTimer));
}

void StageFixture::StartEngineWith(std::unique_ptr<TestStage> pStage)
{
    m_pStage = pStage.get();
    app.pView = m_pStage;
    StartEngine(std::move(pStage));
}

void StageFixture::OpenStageWindow(i32 nWidth, i32 nHeight)
{
    app.pConnection = &connection;
    app.pTableData = &app.tableData;
    SetWindowSize(nWidth, nHeight);
    SetWindowClass(host::WINDOW_CLASS_DBLCLKS);
    OpenWindow();
}

TestStage& StageFixture::StartStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    OpenStageWindow(nWidth, nHeight);
    StartEngineWith(std::make_unique<TestStage>(std::move(options)));
    Pass();
    return *m_pStage;
}

ScreenStage& StageFixture::StartScreen()
{
    app.pConnection = &app.connection;
    app.pTableData = nullptr;
    app.SetStandAloneFlag(engine::Toggle::On);
    app.bufferA.resize(SCREEN_BUFFER_SIZE);
    host::SetWorkArea(SCREEN_WORK_AREA);
    SetWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    SetWindowClass(0);
    OpenWindow();
    auto pStage = std::make_unique<ScreenStage>([this] { return MakeSidePanel(); });
    m_pScreenStage = pStage.get();
    StartEngineWith(std::move(pStage));
    // The stage loaded the skins as it was made; the program's packages follow.
    const std::string programFolder = std::string(QV_GAME_PROGRAM_FOLDER) + "/res";
    for (const std::string& name : host::ListFolder(programFolder))
    {
        if (name.ends_with(".qvr"))
        {
            EXPECT_TRUE(GetRoot().LoadPackageFile(programFolder + "/" + name)) << name;
        }
    }
    m_pRecorder = AddScreen(std::make_unique<SentEventRecorder>());
    Pass();
    return *m_pScreenStage;
}

void StageFixture::ResizeTo(i32 nWidth, i32 nHeight)
{
    GetHostWindow().SetClientSize(nWidth, nHeight);
}

void StageFixture::UseOwnConfigFolder()
{
    if (m_savedConfig)
        return;
    m_savedConfig = "";
    if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
        m_savedConfig = pOld;
    setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
}

void StageFixture::PlaceHall(const std::string& hallFolder)
{
    UseOwnConfigFolder();
    ASSERT_TRUE(host::MakeFolders(host::GetSystemFolder()));
    ASSERT_TRUE(host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, hallFolder + "Hall.exe",
                                         GetHallSettingsPath()));
}

void StageFixture::AllowHosts(const std::vector<std::string>& names)
{
    const std::string hall = GetConfigFolder() + "/hall/";
    PlaceHall(hall);
    ASSERT_TRUE(WriteHostListFile(hall + "Share/advert/domain.dat", names));
}

bool StageFixture::ConnectToServer()
{
    UseOwnConfigFolder();
    if (!server.Start())
        return false;
    app.SetStandAloneFlag(engine::Toggle::Off);
    CGameConnection& gameConnection = *app.GetConnection();
    gameConnection.SetNotifyThread(&owner);
    gameConnection.InitCrypt();
    u32 nProxyFailed = 0;
    return gameConnection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed);
}

void StageFixture::RunUntil(u32 nTime)
{
    while (Now() < nTime)
        Pass();
}

void StageFixture::ClickCentre(const engine::EngineNode& node)
{
    Click(static_cast<i32>(node.GetX()), static_cast<i32>(node.GetY()));
}

engine::EngineEvent StageFixture::EventToRecorder(u32 nCode, std::uintptr_t p1) const
{
    return engine::MakeEngineEvent(m_pRecorder->GetId(), nCode, p1);
}
