#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/Rect.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/QuarvelWnd.h"
#include "engine/objects/widgets/InfoBox.h"
#include "host/HostRect.h"
#include "host/Types.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/app/TestFrameApp.h"
#include "tests/support/stage/ScreenStage.h"
#include "tests/support/stage/StageWindow.h"
#include "tests/support/stage/TestStage.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host
{
class HostWindow;
}

// Whether two 0xRRGGBB colours differ by at most nTolerance in each channel.
[[nodiscard]] bool IsNearWithin(u32 nRgb, u32 nExpected, int nTolerance);

// A stage as the root of a real engine window (SDL's offscreen driver in the suites) with the
// engine's time and input driven by the test (EngineWindowFixture), an application that knows
// it, and a work area the test sets. A test starts one of two stages:
// - StartStage: the test stage under test, at the size given, in a window of the frame window's
//   class, with its requests counted instead of sent, on a work area of 1920 x 1080 unless the
//   test sets another before;
// - StartScreen: the stage a frame screen is shown on, 800 x 600 on a work area of 1024 x 768,
//   with the game's skin and program packages, stand-alone until the test connects it to the
//   test game server, and a recorder for the events the screen sends.
// The application is the fixture's StageApp (below), which the fixture reaches through its
// frame-level face and the parts a test gives it.
class StageFixtureBase : public engine::test::EngineWindowFixture
{
protected:
    static constexpr host::HostRect DEFAULT_WORK_AREA{0, 0, 1920, 1080};
    static constexpr i32 SCREEN_WIDTH = 800;
    static constexpr i32 SCREEN_HEIGHT = 600;
    // Narrower than a wide work area, so that the screen's window is no smaller than the frame's
    // least width and the stage lays its children out unscaled.
    static constexpr host::HostRect SCREEN_WORK_AREA{0, 0, 1024, 768};
    // The login-reply buffer the screens read.
    static constexpr std::size_t SCREEN_BUFFER_SIZE = 256;

    // The window opens as the stage starts, at its size.
    void SetUp() override;
    void TearDown() override;
    // A window that keeps the close requests the stage's commands post.
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd>
    NewWindow(std::unique_ptr<engine::EngineTimer> pTimer) override;
    // The screens' dialogs and notices are boxes of their own.
    [[nodiscard]] bool IsBox(const engine::EngineNode& node) const override
    {
        return dynamic_cast<const engine::InfoBox*>(&node) != nullptr;
    }

    // The window of that client size with the stage as its root: the stage is made, laid out,
    // and one engine pass runs. The application counts the stage's requests (connection) and
    // gives its own table data.
    TestStage& StartStage(i32 nWidth, i32 nHeight, TestStageOptions options = {});
    // The same for a stage of another kind (a game's form of the test stage), which GetStage
    // does not give.
    template <class Stage>
    Stage& StartStageOf(i32 nWidth, i32 nHeight, std::unique_ptr<Stage> pStage)
    {
        Stage& stage = *pStage;
        OpenStageWindow(nWidth, nHeight);
        GetStageAppParts().pView = &stage;
        StartEngine(std::move(pStage));
        Pass();
        return stage;
    }
    // The screen's stage in a window of the screen's size, the program's packages loaded and the
    // recorder added. The application is stand-alone with its own connection, a login-reply
    // buffer a test fills and no table data unless a test gives it. Its window is of the plain
    // class, so that two clicks on one spot stay two presses however quickly the machine runs
    // them.
    ScreenStage& StartScreen();
    // Resizes the client area as the window system would; the stage is laid out again.
    void ResizeTo(i32 nWidth, i32 nHeight);

    // The screen stage's side panel; none gives the test stage's own.
    [[nodiscard]] virtual std::unique_ptr<engine::EngineObject> MakeSidePanel() { return nullptr; }
    // Starts the server and connects the application's connection to it, once the server took
    // the greeting: what the server sends then reaches the client.
    [[nodiscard]] bool ConnectToServer();
    // The platform's configuration folder is the test's own from now on.
    void UseOwnConfigFolder();
    [[nodiscard]] const std::string& GetConfigFolder() const { return m_config.GetPath(); }
    // The hall's settings, in the test's configuration folder, name the hall's program in that
    // folder (ending in a slash).
    void PlaceHall(const std::string& hallFolder);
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

    // A picture's pixel of the stage's packages as 0xAARRGGBB, frame 0; a failure when it has no
    // 32-bit pixel there.
    [[nodiscard]] u32 PicturePixel(std::string_view name, i32 x, i32 y);
    // The screen shows the picture's opaque pixel at that point, each channel within the tolerance.
    void ExpectPicture(const char* where, i32 sx, i32 sy, std::string_view name, i32 px, i32 py,
                       int nTolerance = 3);
    // The picture's most opaque pixel and its alpha.
    [[nodiscard]] std::pair<engine::Point, u32> MostOpaquePixel(std::string_view name);

    // With an advert bar whose advert shows in the side panel given, a resize lays the stage out
    // between hiding the bar's browser and showing it again; without the advert the browser is
    // left alone.
    void ExpectAdvertBrowserHiddenDuringLayout(CGameFrameView& stage, engine::Container& sidePanel);

    [[nodiscard]] TestStage& GetStage() { return *m_pStage; }
    [[nodiscard]] ScreenStage& GetScreenStage() { return *m_pScreenStage; }
    [[nodiscard]] SentEventRecorder& GetRecorder() { return *m_pRecorder; }
    // An event to the recorder.
    [[nodiscard]] engine::EngineEvent EventToRecorder(u32 nCode, std::uintptr_t p1 = 0) const;
    [[nodiscard]] StageWindow& GetWindow()
    {
        return static_cast<StageWindow&>(EngineWindowFixture::GetWindow());
    }
    [[nodiscard]] host::HostWindow& GetHostWindow() { return *GetWindow().GetWindow(); }
    // The fixture's application and the parts a test gives it.
    [[nodiscard]] virtual CGameFrameApp& GetStageApp() = 0;
    [[nodiscard]] virtual TestAppParts& GetStageAppParts() = 0;

    // The stage's requests, counted; the application's connection unless the screen starts.
    CountingConnection connection;
    TestGameServer server;
    MessageQueueTarget owner;

private:
    // The window of the frame window's class at that size, the application counting requests.
    void OpenStageWindow(i32 nWidth, i32 nHeight);
    // Starts the engine with the stage as its root and keeps it.
    void StartEngineWith(std::unique_ptr<TestStage> pStage);

    ScratchFolder m_config;
    std::optional<std::string> m_savedConfig;
    TestStage* m_pStage = nullptr;            // owned by the object module
    ScreenStage* m_pScreenStage = nullptr;    // the same stage, when the screen's
    SentEventRecorder* m_pRecorder = nullptr; // owned by the object module
};

// The stage fixture on an application of the StageApp class, a TestAppOf a frame's or a game's
// application.
template <class StageApp>
class StageFixtureOf : public StageFixtureBase
{
protected:
    [[nodiscard]] CGameFrameApp& GetStageApp() override { return app; }
    [[nodiscard]] TestAppParts& GetStageAppParts() override { return app; }

    // No notification handler unless the application brings its own, and enter refusals shown
    // as the frame shows them.
    StageApp app;
};

// The stage fixture of the frame's screens.
using StageFixture = StageFixtureOf<TestFrameApp>;
