#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "host/Types.h"
#include "platform/frame/GameConnection.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/app/TestFrameApp.h"
#include "tests/support/stage/TestStage.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace frame::test
{

// One box the stage was asked for.
struct StageBox
{
    std::string kind; // "confirm", "gameover" or "link"
    std::string text;
    std::optional<engine::EngineEvent> okEvent;
    std::optional<engine::EngineEvent> cancelEvent;
    int nCountdown = 0;
    u32 nStyle = 0;
    std::string emote;
    std::string link;
};

// The stage of the screens under test: the test stage with the game's skins, its play-area base
// and plain side panel, which keeps the boxes it is asked for and takes the play area and side
// panel a test gives it in their place.
class FixtureStage : public TestStage
{
public:
    explicit FixtureStage(std::function<std::unique_ptr<engine::EngineObject>()> makeSidePanel = {});

    using TestStage::SetMainGame;
    void SetMainGame(engine::EngineObject* pMainGame) { SetMainGameObject(pMainGame); }
    void SetSidePanel(engine::EngineObject* pSidePanel) { SetSidePanelObject(pSidePanel); }

    int ShowConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                       const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                       std::string_view emote) override;
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override;
    int ShowLinkBox(std::string_view text, std::string_view link, int nLinkArgument, int nCountdown,
                    u32 nStyle, std::string_view emote, std::string_view caption1,
                    std::string_view caption2) override;

    // Remembers who was asked for; the portraits are the skins' "Character%dType%d".
    void ShowUserInfo(u32 nUserId, engine::Toggle hideBoard) override;
    [[nodiscard]] std::string GetCharacterImageName(i32 nCharacterId, i32 nSizeType) override;

    std::vector<StageBox> boxes;
    // {user id, hide board} of every details request.
    std::vector<std::pair<u32, bool>> userInfoRequests;
};

// An engine object that keeps every event it receives, with the engine time. For the codes in
// blockCodes p1 is a text in an event block of the object module, which it copies and frees, as
// the receiver must.
class SentEventRecorder : public engine::EngineObject
{
public:
    struct Sent
    {
        u32 time = 0;
        engine::EngineEvent event;
        std::optional<std::string> blockText;
        bool bFreed = false; // the block was one of the object module's
    };

    int OnEvent(const engine::EngineEvent& event) override;
    [[nodiscard]] std::vector<u32> Codes() const;

    std::set<u32> blockCodes;
    std::vector<Sent> sent;
};

// A frame screen in a real engine window on SDL's offscreen driver: the fixture's stage as the
// root, the game's generated skin and program packages loaded, the application stand-alone or
// (ConnectToServer) connected to a test game server, a recorder for the events the screen
// sends, and the engine's time and input driven by the test (EngineWindowFixture).
class FrameScreenFixture : public engine::test::EngineWindowFixture
{
protected:
    static constexpr i32 SCREEN_WIDTH = 800;
    static constexpr i32 SCREEN_HEIGHT = 600;

    // The login-reply buffer the screens read.
    static constexpr std::size_t TABLE_BUFFER_SIZE = 256;

    FrameScreenFixture();

    void SetUp() override;
    void TearDown() override;
    // A window that keeps the close requests the stage's commands post.
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd>
    NewWindow(std::unique_ptr<engine::EngineTimer> pTimer) override;

    // The stage's side panel; none gives the test stage's own.
    [[nodiscard]] virtual std::unique_ptr<engine::EngineObject> MakeSidePanel() { return nullptr; }
    // Starts the server and connects the application's connection to it.
    [[nodiscard]] bool ConnectToServer();
    // The hall's allowed-host list of the advert browser (in a configuration folder of the test).
    void AllowHosts(const std::vector<std::string>& names);
    // Registers the object under the stage and returns it.
    template <class T>
    T* AddScreen(std::unique_ptr<T> pObject)
    {
        return GetStage().AddObject(std::move(pObject));
    }
    // Runs passes until the engine time reached nTime.
    void RunUntil(u32 nTime);
    // The mouse moves to the node's centre, presses and releases there (three passes).
    void ClickCentre(const engine::EngineNode& node);

    [[nodiscard]] FixtureStage& GetStage() { return *m_pStage; }
    [[nodiscard]] SentEventRecorder& GetRecorder() { return *m_pRecorder; }
    // An event to the recorder.
    [[nodiscard]] engine::EngineEvent EventToRecorder(u32 nCode, uintptr_t p1 = 0) const;

    // Stand-alone until a test connects it: its own connection, a login-reply buffer a test
    // fills, no table data nor notification handler unless a test gives them, and the fixture's
    // stage as its root view.
    TestFrameApp app;
    TestGameServer server;
    MessageQueueTarget owner;

private:
    // The platform's configuration folder is the test's own from now on.
    void UseOwnConfigFolder();

    ScratchFolder m_config;
    std::optional<std::string> m_savedConfig;
    FixtureStage* m_pStage = nullptr;
    SentEventRecorder* m_pRecorder = nullptr;
};

} // namespace frame::test
