#pragma once

#include "engine/objects/QuarvelWnd.h"
#include "host/HostRect.h"
#include "host/Types.h"
#include "tests/support/app/TestFrameApp.h"
#include "tests/support/stage/StageWindow.h"
#include "tests/support/stage/TestStage.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <memory>

namespace host
{
class HostWindow;
}

// A test stage as the root of a real engine window (SDL's offscreen driver in the suites) with
// the engine's time and input driven by the test (EngineWindowFixture), an application that
// knows it, and a work area the test sets (1920 x 1080 unless it says otherwise before
// StartStage). The window opens at the size StartStage is given.
class StageFixture : public engine::test::EngineWindowFixture
{
protected:
    static constexpr host::HostRect DEFAULT_WORK_AREA{0, 0, 1920, 1080};

    void SetUp() override;
    void TearDown() override;
    [[nodiscard]] std::unique_ptr<engine::CQuarvelWnd>
    NewWindow(std::unique_ptr<engine::EngineTimer> pTimer) override;

    // The window of that client size with the stage as its root: the stage is made, laid out,
    // and one engine pass runs.
    TestStage& StartStage(i32 nWidth, i32 nHeight, TestStageOptions options = {});
    // Resizes the client area as the window system would; the stage is laid out again.
    void ResizeTo(i32 nWidth, i32 nHeight);

    [[nodiscard]] TestStage& GetStage() { return *m_pStage; }
    [[nodiscard]] StageWindow& GetWindow()
    {
        return static_cast<StageWindow&>(EngineWindowFixture::GetWindow());
    }
    [[nodiscard]] host::HostWindow& GetHostWindow() { return *GetWindow().GetWindow(); }

    // The application of the stage tests: the counting connection, table data, no notification
    // handler, and the stage StartStage made as its game view.
    std::unique_ptr<TestFrameApp> pApp;
    CountingConnection connection;

private:
    TestStage* m_pStage = nullptr; // owned by the object module
};
