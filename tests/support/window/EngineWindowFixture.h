#pragma once

#include "engine/core/EngineTimer.h"
#include "engine/core/InputState.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/Types.h"
#include "host/media/PixelSection.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/engine/SkinLookupCheck.h"
#include "tests/support/window/TextLegibility.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace engine
{
class MusicModule;
}

namespace engine::test
{

// Whether two 0xRRGGBB colours differ by at most 1 in each channel: an opaque pixel drawn over
// another opaque one comes out as (s x 255) >> 8.
[[nodiscard]] bool IsNear(u32 nRgb, u32 nExpected);

// A real engine window (SDL's offscreen driver in the suites) whose engine time the test sets:
// UpdateAt runs one engine frame at the given time, and the object module updates in it, so a
// test says at which update a step ran or an event arrived without any wall clock. Input goes
// in through the window system, and every helper that injects it ends with the one engine pass
// that delivers it, so an event sent by a widget arrives in that pass and a posted one in the next.
class EngineWindowFixture : public ::testing::Test
{
protected:
    static constexpr i32 WINDOW_WIDTH = 320;
    static constexpr i32 WINDOW_HEIGHT = 240;
    static constexpr u32 PASS_MS = 20;

    // Opens the window; a fixture that opens it later (OpenWindow) replaces it.
    void SetUp() override;
    void TearDown() override;
    // The window's client size, when a fixture wants another than the default; before SetUp.
    void SetWindowSize(i32 nWidth, i32 nHeight)
    {
        m_nWindowWidth = nWidth;
        m_nWindowHeight = nHeight;
    }
    // Every text the test's screen shows at its end is looked at for legibility (CheckLegibility),
    // and what fails fails the test; before the window opens. The environment's QV_LEGIBILITY of
    // 1 or 0 turns the look on or off for every window test. With QV_SHOTS naming a folder, every
    // distinct frame is looked at too.
    void CheckTextLegibility() { m_bLegibilityAsked = true; }
    // Whether the look takes the object for a box of its own (BoxTest); none by default.
    [[nodiscard]] virtual bool IsBox(const EngineNode& /*node*/) const { return false; }
    // The window's class flags (host::WINDOW_CLASS_*); before the window opens.
    void SetWindowClass(u32 nClassFlags) { m_nWindowClass = nClassFlags; }
    // Opens the window of NewWindow's class at the size and with the class flags set.
    void OpenWindow();
    // The window the fixture opens, on the engine clock the test drives.
    [[nodiscard]] virtual std::unique_ptr<CQuarvelWnd> NewWindow(std::unique_ptr<EngineTimer> pTimer);

    // Starts the engine with the root, a plain Container when none is given; answers it.
    EngineNode* StartEngine(std::unique_ptr<EngineNode> pRoot = nullptr);
    // One engine frame at nTime ms (later than the object module's last update by more than
    // its interval).
    void UpdateAt(u32 nTime);
    // The engine clock without a frame, for what reads the time between frames.
    void SetTime(u32 nTime) { m_nNow = nTime; }
    // One engine pass, PASS_MS (or the step given) after the last one (the first after the
    // engine's start); answers its time.
    u32 Pass(u32 nStepMs = PASS_MS);
    [[nodiscard]] u32 Now() const { return m_nPassTime; }

    void MouseTo(i32 x, i32 y);
    void Press(i32 x, i32 y);
    void Release(i32 x, i32 y);
    void PressRight(i32 x, i32 y);
    void ReleaseRight(i32 x, i32 y);
    // MouseTo, Press and Release at the point (three passes).
    void Click(i32 x, i32 y);
    // Down and up of a key by its window-system name ("Return").
    void TypeKey(std::string_view name, u32 nVirtualKey);

    [[nodiscard]] InputModule& GetInput();
    [[nodiscard]] MusicModule& GetMusic();
    [[nodiscard]] InputState GetInputState();
    // The frame the window shows now, as 0xRRGGBB at a window point.
    [[nodiscard]] u32 PresentedPixel(i32 x, i32 y);
    [[nodiscard]] const host::PixelSection& Present();
    // The back buffer's pixel as 0xRRGGBB, without presenting it.
    [[nodiscard]] u32 ScreenPixel(i32 x, i32 y);
    // A picture's 0xRRGGBB as a canvas answers it (0x00BBGGRR).
    [[nodiscard]] static constexpr u32 CanvasColor(u32 nRgb)
    {
        return ((nRgb >> 16) & 0xFF) | (nRgb & 0xFF00) | ((nRgb & 0xFF) << 16);
    }

    // A name the test asks for on purpose although no package holds it. Any other name looked
    // up and held neither by the test's packages nor by the game's skins fails the test.
    void ExpectMissingResource(std::string_view name) { m_lookups.ExpectMissing(name); }
    // The missing names seen so far, which then fail nothing.
    [[nodiscard]] std::vector<std::string> TakeMissingResources() { return m_lookups.TakeMissing(); }

    // Registers the object with the root as its creator.
    template <class T>
    T* Add(std::unique_ptr<T> pObject)
    {
        return GetRoot().AddObject(std::move(pObject));
    }

    [[nodiscard]] CQuarvelWnd& GetWindow() { return *m_pWindow; }
    [[nodiscard]] GameCore& GetCore() { return m_pWindow->GetCore(); }
    [[nodiscard]] ObjectModule& GetObjects();
    // The root as the facade every object offers.
    [[nodiscard]] EngineObject& GetRoot();
    // The scratch folder the program's files are looked up in.
    [[nodiscard]] const std::string& GetProgramFolder() const { return m_folder.GetPath(); }

private:
    // Runs the window's loop until the input module has the condition, then delivers the pass.
    void PumpThenPass(const std::function<bool(const InputState&)>& condition);
    [[nodiscard]] bool IsLegibilityChecked() const;
    // The back buffer of a started engine, or null.
    [[nodiscard]] const host::PixelSection* FindBackBuffer();
    // Saves and looks at a new frame when the test's frames are looked at.
    void LookAtFrame();
    // The last frame drawn whole, saved, put on the sheet and looked at; what it found fails the test.
    void LookAtLastFrame();
    void Look(const host::PixelSection& frame);

    ProgramFolderScope m_folder;
    SkinLookupCheck m_lookups;
    i64 m_nNow = 0;
    std::unique_ptr<CQuarvelWnd> m_pWindow;
    u32 m_nPassTime = 0;
    i32 m_nWindowWidth = WINDOW_WIDTH;
    i32 m_nWindowHeight = WINDOW_HEIGHT;
    u32 m_nWindowClass = 0;
    host::PixelSection m_presented;
    bool m_bLegibilityAsked = false;
    std::unique_ptr<DrawnTextLog> m_pTexts;
    // What the looks at the test's frames found, each once, in the order found.
    std::vector<std::string> m_legibilityFailures;
    int m_nTextsLookedAt = 0;
    int m_nFramesLookedAt = 0;
};

} // namespace engine::test
