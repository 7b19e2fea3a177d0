/*
 * Stands a stage up in an engine window for a test and takes it down again. SetUp gives the
 * application its parts, StartStage or StartScreen opens the window and passes the stage to the
 * engine, and TearDown undoes both. The engine owns the stage, so the fixture and the application
 * hold plain pointers that are null before a start and after TearDown; helpers that use the stage
 * or the recorder need the start first. The others prepare the configuration folder and server,
 * drive time and clicks, or compare screen pixels with pictures.
 */
#include "tests/support/stage/StageFixture.h"

#include "engine/core/ImageRecord.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "host/media/HostWindow.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/FrameObjectNames.h"
#include "tests/peers/HostListFile.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/stage/WatchedAdvertBar.h"

#include <cstdlib>

void StageFixtureBase::SetUp()
{
    host::SetWorkArea(DEFAULT_WORK_AREA);
    TestAppParts& parts = GetStageAppParts();
    parts.pConnection = &connection;
    parts.pTableData = &parts.tableData;
    parts.pNotifyHandler = nullptr;
    parts.bKeepEnterFailures = false;
}

void StageFixtureBase::TearDown()
{
    // The connections are closed first, while the window and stage still stand. GetConnection may
    // give one already closed above, or null.
    connection.Close();
    GetStageAppParts().connection.Close();
    if (CGameConnection* pGameConnection = GetStageApp().GetConnection())
        pGameConnection->Close();
    EngineWindowFixture::TearDown();
    GetStageAppParts().pView = nullptr;
    m_pStage = nullptr;
    m_pScreenStage = nullptr;
    m_pRecorder = nullptr;
    // An empty saved value means XDG_CONFIG_HOME had no value before, so it is unset; no saved
    // value means UseOwnConfigFolder never ran and the variable is left as it is.
    if (m_savedConfig && !m_savedConfig->empty())
        setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
    else if (m_savedConfig)
        unsetenv("XDG_CONFIG_HOME");
    m_savedConfig.reset();
    host::SetWorkArea({});
    host::ClearCursorPos();
}

// GetWindow casts to StageWindow without a check, so the window made here must be of that class.
std::unique_ptr<engine::CQuarvelWnd> StageFixtureBase::NewWindow(std::unique_ptr<engine::EngineTimer> pTimer)
{
    return std::make_unique<StageWindow>(std::move(pTimer));
}

void StageFixtureBase::StartEngineWith(std::unique_ptr<TestStage> pStage)
{
    // The pointer is taken before the move empties pStage, and the application has its view before
    // the engine starts.
    m_pStage = pStage.get();
    GetStageAppParts().pView = m_pStage;
    StartEngine(std::move(pStage));
}

void StageFixtureBase::OpenStageWindow(i32 nWidth, i32 nHeight)
{
    TestAppParts& parts = GetStageAppParts();
    parts.pConnection = &connection;
    parts.pTableData = &parts.tableData;
    SetWindowSize(nWidth, nHeight);
    SetWindowClass(host::WINDOW_CLASS_DBLCLKS);
    OpenWindow();
}

TestStage& StageFixtureBase::StartStage(i32 nWidth, i32 nHeight, TestStageOptions options)
{
    OpenStageWindow(nWidth, nHeight);
    StartEngineWith(std::make_unique<TestStage>(std::move(options)));
    Pass();
    return *m_pStage;
}

ScreenStage& StageFixtureBase::StartScreen()
{
    TestAppParts& parts = GetStageAppParts();
    // Replaces the counting connection from SetUp, so the screen works on the application's own
    // one.
    parts.pConnection = &parts.connection;
    parts.pTableData = nullptr;
    GetStageApp().SetStandAloneFlag(engine::Toggle::On);
    parts.bufferA.resize(SCREEN_BUFFER_SIZE);
    host::SetWorkArea(SCREEN_WORK_AREA);
    SetWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    SetWindowClass(0);
    // A screen shows the game's own skins, whose grounds are drawn to carry the screens' colours.
    CheckTextLegibility();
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
            // A package that fails to load is reported by name and the loop goes on to the next.
            EXPECT_TRUE(GetRoot().LoadPackageFile(programFolder + "/" + name)) << name;
        }
    }
    m_pRecorder = AddScreen(std::make_unique<SentEventRecorder>());
    Pass();
    return *m_pScreenStage;
}

void StageFixtureBase::ResizeTo(i32 nWidth, i32 nHeight)
{
    GetHostWindow().SetClientSize(nWidth, nHeight);
}

void StageFixtureBase::UseOwnConfigFolder()
{
    // A second call must not save again: it would take the test's own folder for the old value,
    // and TearDown would restore that.
    if (m_savedConfig)
        return;
    m_savedConfig = "";
    if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
        m_savedConfig = pOld;
    setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
}

void StageFixtureBase::PlaceHall(const std::string& hallFolder)
{
    UseOwnConfigFolder();
    ASSERT_TRUE(host::MakeFolders(host::GetSystemFolder()));
    ASSERT_TRUE(host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, hallFolder + "Hall.exe",
                                         GetHallSettingsPath()));
}

void StageFixtureBase::AllowHosts(const std::vector<std::string>& names)
{
    const std::string hall = GetConfigFolder() + "/hall/";
    PlaceHall(hall);
    ASSERT_TRUE(WriteHostListFile(hall + "Share/advert/domain.dat", names));
}

bool StageFixtureBase::ConnectToServer()
{
    UseOwnConfigFolder();
    if (!server.Start())
        return false;
    // The flag is cleared before the connection is fetched, and the notify thread and encryption
    // are set before connecting. The greeting is awaited only if the connect succeeded.
    GetStageApp().SetStandAloneFlag(engine::Toggle::Off);
    CGameConnection& gameConnection = *GetStageApp().GetConnection();
    gameConnection.SetNotifyThread(&owner);
    gameConnection.InitCrypt();
    u32 nProxyFailed = 0;
    std::vector<u8> greeting;
    return gameConnection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed) &&
           server.WaitGreeting(greeting, CONDITION_WAIT_MS);
}

void StageFixtureBase::RunUntil(u32 nTime)
{
    // Each pass moves the engine time on, which ends the loop; a time already reached runs no
    // pass.
    while (Now() < nTime)
        Pass();
}

void StageFixtureBase::ClickCentre(const engine::EngineNode& node)
{
    // The node's position is taken as its centre, so no half size is added; fractions are cut off.
    Click(static_cast<i32>(node.GetX()), static_cast<i32>(node.GetY()));
}

engine::EngineEvent StageFixtureBase::EventToRecorder(u32 nCode, std::uintptr_t p1) const
{
    return engine::MakeEngineEvent(m_pRecorder->GetId(), nCode, p1);
}

// Compares blue, green and red in turn and ignores the top byte. The channels become int so that a
// difference can be negative: 0x40 against 0x44 gives -4, which fails a tolerance of 3.
bool IsNearWithin(u32 nRgb, u32 nExpected, int nTolerance)
{
    for (int nShift = 0; nShift < 24; nShift += 8)
    {
        const int nDiff =
            static_cast<int>((nRgb >> nShift) & 0xFF) - static_cast<int>((nExpected >> nShift) & 0xFF);
        if (nDiff < -nTolerance || nDiff > nTolerance)
            return false;
    }
    return true;
}

u32 StageFixtureBase::PicturePixel(std::string_view name, i32 x, i32 y)
{
    const engine::ResourceRecord record = GetRoot().FindResource(name, 0);
    const engine::ImageRecord* pImage = record.image;
    if (pImage == nullptr || (pImage->flags & engine::IMG_PALETTE) != 0 || x >= pImage->width ||
        y >= pImage->height)
    {
        ADD_FAILURE() << name << " has no 32-bit pixel at " << x << ", " << y;
        return 0;
    }
    // Pixels are four bytes, stored blue, green, red, alpha, row after row: in a picture 30 wide,
    // (2, 1) starts at byte (1 * 30 + 2) * 4 = 128. The alpha is widened to u32 first, as shifting
    // 0x80 or more by 24 would not fit an int.
    const u8* p = pImage->pixels.get() + (static_cast<std::size_t>(y) * pImage->width + x) * 4;
    return (u32{p[3]} << 24) | (u32{p[2]} << 16) | (u32{p[1]} << 8) | p[0];
}

void StageFixtureBase::ExpectPicture(const char* where, i32 sx, i32 sy, std::string_view name, i32 px, i32 py,
                                     int nTolerance)
{
    const u32 nPicture = PicturePixel(name, px, py);
    // A translucent pixel would be blended with what lies below it. A missing pixel comes back as
    // 0 and stops here too.
    ASSERT_EQ(nPicture >> 24, 0xFFu) << where << ": choose an opaque pixel of " << name;
    EXPECT_TRUE(IsNearWithin(ScreenPixel(sx, sy), nPicture & 0xFFFFFF, nTolerance))
        << where << ": " << std::hex << ScreenPixel(sx, sy) << " instead of " << (nPicture & 0xFFFFFF);
}

std::pair<engine::Point, u32> StageFixtureBase::MostOpaquePixel(std::string_view name)
{
    const engine::ResourceRecord record = GetRoot().FindResource(name, 0);
    std::pair<engine::Point, u32> best{{}, 0};
    for (i32 y = 0; y < record.height; ++y)
        for (i32 x = 0; x < record.width; ++x)
            if (const u32 nAlpha = PicturePixel(name, x, y) >> 24; nAlpha > best.second)
                best = {{x, y}, nAlpha};
    return best;
}

void StageFixtureBase::ExpectAdvertBrowserHiddenDuringLayout(CGameFrameView& stage,
                                                             engine::Container& sidePanel)
{
    auto pBar = std::make_unique<WatchedAdvertBar>();
    pBar->SetName(FRAME_NAME_ADVERT_BAR);
    WatchedAdvertBar* pRaw = sidePanel.AddObject(std::move(pBar));
    ASSERT_NE(pRaw, nullptr);
    const engine::Rect before = GetMainGameRect();
    const host::HostRect window = GetHostWindow().GetWindowRect();
    ResizeTo(window.right - window.left + 100, window.bottom - window.top + 60);
    const engine::Rect after = GetMainGameRect();
    // If the play area kept its rectangle, the steps below could not show that the layout ran
    // between hide and show.
    ASSERT_NE(before, after);
    EXPECT_EQ(pRaw->steps,
              (std::vector<std::pair<std::string, engine::Rect>>{{"hide", before}, {"show", after}}));
    // The steps are emptied so that the last check sees only the second layout, which runs without
    // a resize.
    pRaw->steps.clear();
    pRaw->bShown = false;
    stage.Layout();
    EXPECT_TRUE(pRaw->steps.empty()) << "a browser without the advert is left alone";
}
