#pragma once

#include "engine/objects/QuarvelWnd.h"
#include "host/HostRect.h"
#include "host/Types.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/engine/SkinLookupCheck.h"
#include "tests/support/stage/TestStage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string_view>

namespace engine
{
class ObjectModule;
}

// The engine window of the stage tests: it keeps the close requests it gets.
class StageWindow : public engine::CQuarvelWnd
{
public:
    using CQuarvelWnd::CQuarvelWnd;
    std::intptr_t WindowProc(u32 message, std::uintptr_t wParam, std::intptr_t lParam) override;

    int nCloseRequests = 0;
};

// A test stage as the root of a real engine window (SDL's offscreen driver in the suites) with
// the engine's time driven by the test, an application that knows it, and a work area the test
// sets (1920 x 1080 unless it says otherwise before StartStage).
class StageFixture : public ::testing::Test
{
protected:
    static constexpr u32 PASS_MS = 20;
    static constexpr host::HostRect DEFAULT_WORK_AREA{0, 0, 1920, 1080};

    void SetUp() override;
    void TearDown() override;

    // The window of that client size with the stage as its root: the stage is made, laid out,
    // and one engine pass runs.
    TestStage& StartStage(i32 nWidth, i32 nHeight, TestStageOptions options = {});
    // Resizes the client area as the window system would; the stage is laid out again.
    void ResizeTo(i32 nWidth, i32 nHeight);
    // One engine pass, PASS_MS after the last one.
    void Pass();
    [[nodiscard]] u32 Now() const { return static_cast<u32>(m_nNow); }

    // Input through the window system, each ending with the pass that delivers it.
    void MouseTo(i32 x, i32 y);
    void Press(i32 x, i32 y);
    void Release(i32 x, i32 y);
    void Click(i32 x, i32 y);

    // The back buffer's pixel as 0xRRGGBB after the frame is drawn.
    [[nodiscard]] u32 ScreenPixel(i32 x, i32 y);
    void ExpectMissingResource(std::string_view name) { m_lookups.ExpectMissing(name); }

    [[nodiscard]] TestStage& GetStage() { return *m_pStage; }
    [[nodiscard]] StageWindow& GetWindow() { return *m_pWindow; }
    [[nodiscard]] host::HostWindow& GetHostWindow() { return *m_pWindow->GetWindow(); }
    [[nodiscard]] engine::ObjectModule& GetObjects();
    [[nodiscard]] const std::string& GetProgramFolder() const { return m_folder.GetPath(); }

    std::unique_ptr<TestStageApp> pApp;

private:
    void PumpUntilInput(bool (*condition)(u32 nFlags, i32 x, i32 y, i32 wantX, i32 wantY), i32 x, i32 y);

    ProgramFolderScope m_folder;
    engine::test::SkinLookupCheck m_lookups;
    i64 m_nNow = 0;
    std::unique_ptr<StageWindow> m_pWindow;
    TestStage* m_pStage = nullptr; // owned by the object module
};
