/*
 * Runs a stage, an engine window and a test application together so that frame screens can be
 * tested without a hall. SetUp starts the engine with the stage as its root, loads the program's
 * packages and adds a recorder; the test then drives passes and clicks, and reads what the stage
 * and the recorder kept. A server connection and a private configuration folder are added only
 * when a test asks for them, and TearDown undoes both.
 */
#include "tests/support/frame/FrameScreenFixture.h"

#include "engine/objects/ObjectModule.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/HallPaths.h"
#include "tests/peers/HostListFile.h"
#include "tests/support/stage/StageWindow.h"

#include <cstdlib>

namespace frame::test
{

FixtureStage::FixtureStage(std::function<std::unique_ptr<engine::EngineObject>()> makeSidePanel)
    : TestStage(
          {.packages = {}, .bGameSkins = true, .bChildren = true, .makeSidePanel = std::move(makeSidePanel)})
{
}

int FixtureStage::ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                 const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                 std::string_view emote)
{
    // Kept instead of shown; the events are copied because the pointers belong to the caller.
    StageBox box{"confirm", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), {}};
    if (pOkEvent != nullptr)
        box.okEvent = *pOkEvent;
    if (pCancelEvent != nullptr)
        box.cancelEvent = *pCancelEvent;
    boxes.push_back(box);
    return 1;
}

void FixtureStage::ShowUserInfo(u32 nUserId, engine::Toggle hideBoard)
{
    userInfoRequests.emplace_back(nUserId, hideBoard == engine::Toggle::On);
}

std::string FixtureStage::GetCharacterImageName(i32 nCharacterId, i32 nSizeType)
{
    return "Character" + std::to_string(nCharacterId) + "Type" + std::to_string(nSizeType);
}

int FixtureStage::ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    boxes.push_back({"gameover", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), {}});
    return 1;
}

int FixtureStage::ShowLinkBox(std::string_view text, std::string_view link, int /*nLinkArgument*/,
                              int nCountdown, u32 nStyle, std::string_view emote,
                              std::string_view /*caption1*/, std::string_view /*caption2*/)
{
    boxes.push_back(
        {"link", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), std::string(link)});
    return 1;
}

int SentEventRecorder::OnEvent(const engine::EngineEvent& event)
{
    Sent entry{GetTime(), event, {}};
    engine::ObjectModule* pModule = GetObjectModule();
    // Only codes the test listed in blockCodes are taken to carry a text block in p1; for others
    // p1 may be a plain number and must not be read as a pointer.
    if (pModule != nullptr && event.p1 != 0 && blockCodes.contains(event.nCode))
    {
        // The text is copied before the block is freed. Afterwards p1 in the kept event is no
        // longer a usable pointer, so tests read blockText.
        entry.blockText = reinterpret_cast<const char*>(event.p1);
        entry.bFreed = pModule->FreeEventBlock(event.p1);
    }
    sent.push_back(entry);
    return EngineObject::OnEvent(event);
}

std::vector<u32> SentEventRecorder::Codes() const
{
    std::vector<u32> codes;
    for (const Sent& entry : sent)
        codes.push_back(entry.event.nCode);
    return codes;
}

FrameScreenFixture::FrameScreenFixture()
{
    SetWindowSize(SCREEN_WIDTH, SCREEN_HEIGHT);
    app.SetStandAloneFlag(engine::Toggle::On);
    app.pNotifyHandler = nullptr;
    app.bKeepEnterFailures = false;
    app.bufferA.resize(TABLE_BUFFER_SIZE);
}

void FrameScreenFixture::SetUp()
{
    EngineWindowFixture::SetUp();
    auto pStage = std::make_unique<FixtureStage>([this] { return MakeSidePanel(); });
    // The raw pointer is taken before StartEngine receives ownership, and the application is
    // pointed at the same stage so that its GetGameView returns it.
    m_pStage = pStage.get();
    app.pView = m_pStage;
    StartEngine(std::move(pStage));
    // The stage loaded the skins as it was made; the program's packages follow.
    const std::string programFolder = std::string(QV_GAME_PROGRAM_FOLDER) + "/res";
    for (const std::string& name : host::ListFolder(programFolder))
    {
        if (name.ends_with(".qvr"))
        {
            // A failed assertion leaves SetUp at once, so m_pRecorder is then not yet set.
            ASSERT_TRUE(GetRoot().LoadPackageFile(programFolder + "/" + name)) << name;
        }
    }
    m_pRecorder = AddScreen(std::make_unique<SentEventRecorder>());
    Pass();
}

std::unique_ptr<engine::CQuarvelWnd>
FrameScreenFixture::NewWindow(std::unique_ptr<engine::EngineTimer> pTimer)
{
    return std::make_unique<StageWindow>(std::move(pTimer));
}

void FrameScreenFixture::TearDown()
{
    app.connection.Close();
    // No value means the variable was never changed, an empty one that there was nothing to
    // restore, and any other is the old path to put back.
    if (m_savedConfig && !m_savedConfig->empty())
        setenv("XDG_CONFIG_HOME", m_savedConfig->c_str(), 1);
    else if (m_savedConfig)
        unsetenv("XDG_CONFIG_HOME");
    EngineWindowFixture::TearDown();
}

void FrameScreenFixture::UseOwnConfigFolder()
{
    // Both AllowHosts and ConnectToServer come through here; a second run would save the test's
    // own folder as the old value and TearDown would restore that.
    if (m_savedConfig)
        return;
    m_savedConfig = "";
    if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
        m_savedConfig = pOld;
    setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
}

void FrameScreenFixture::AllowHosts(const std::vector<std::string>& names)
{
    UseOwnConfigFolder();
    const std::string hall = m_config.GetPath() + "/hall/";
    ASSERT_TRUE(host::MakeFolders(host::GetSystemFolder()));
    // The settings name the hall's program, and the host list goes into the Share folder beside
    // it, so both paths must start from the same hall folder.
    ASSERT_TRUE(host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_EXE_PATH, hall + "Hall.exe",
                                         GetHallSettingsPath()));
    ASSERT_TRUE(WriteHostListFile(hall + "Share/advert/domain.dat", names));
}

bool FrameScreenFixture::ConnectToServer()
{
    UseOwnConfigFolder();
    if (!server.Start())
        return false;
    // The constructor made the application stand-alone; that is lifted only once the server runs,
    // as the port is asked from the started server.
    app.SetStandAloneFlag(engine::Toggle::Off);
    app.connection.SetNotifyThread(&owner);
    app.connection.InitCrypt();
    u32 nProxyFailed = 0;
    return app.connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed);
}

void FrameScreenFixture::RunUntil(u32 nTime)
{
    // Does nothing when the time has already come, and may end later than nTime, since the clock
    // is looked at only between whole passes.
    while (Now() < nTime)
        Pass();
}

void FrameScreenFixture::ClickCentre(const engine::EngineNode& node)
{
    Click(static_cast<i32>(node.GetX()), static_cast<i32>(node.GetY()));
}

engine::EngineEvent FrameScreenFixture::EventToRecorder(u32 nCode, uintptr_t p1) const
{
    // Needs the recorder that SetUp adds, so it can't be used from a fixture's constructor.
    return engine::MakeEngineEvent(m_pRecorder->GetId(), nCode, p1);
}

} // namespace frame::test
