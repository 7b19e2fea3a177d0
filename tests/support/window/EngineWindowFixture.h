#pragma once

#include "engine/objects/EngineObject.h"
#include "engine/objects/ObjectModule.h"
#include "engine/objects/QuarvelWnd.h"
#include "host/Types.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/engine/SkinLookupCheck.h"

#include <gtest/gtest.h>
#include <memory>

namespace engine::test
{

// A real engine window (SDL's offscreen driver in the suites) whose engine time the test sets:
// UpdateAt runs one engine frame at the given time, and the object module updates in it, so a
// test says at which update a step ran or an event arrived without any wall clock.
class EngineWindowFixture : public ::testing::Test
{
protected:
    static constexpr i32 WINDOW_WIDTH = 320;
    static constexpr i32 WINDOW_HEIGHT = 240;

    void SetUp() override;
    void TearDown() override;

    // Starts the engine with the root, a plain Container when none is given; answers it.
    EngineNode* StartEngine(std::unique_ptr<EngineNode> pRoot = nullptr);
    // One engine frame at nTime ms (later than the object module's last update by more than
    // its interval).
    void UpdateAt(u32 nTime);
    // The engine clock without a frame, for what reads the time between frames.
    void SetTime(u32 nTime) { m_nNow = nTime; }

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

private:
    ProgramFolderScope m_folder;
    SkinLookupCheck m_lookups;
    i64 m_nNow = 0;
    std::unique_ptr<CQuarvelWnd> m_pWindow;
};

} // namespace engine::test
