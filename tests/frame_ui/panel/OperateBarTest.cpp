/*
 * Checks the bar that sets up to three controls of a game side by side on its own picture. MakeBar
 * starts a small stage whose package has the bar's picture or lacks it, loads a listener for
 * errors into the core and adds the bar. The tests then read where the controls stand, or what the
 * listener has heard.
 */
#include "frame_ui/panel/OperateBar.h"

#include "engine/core/EngineModule.h"
#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"
#include "engine/objects/ImagePrimitive.h"
#include "tests/support/stage/StageFixture.h"
#include "tests/support/stage/StagePictures.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using stage_pictures::Package;

// Stands at MODULE_ID_ERROR and keeps the codes and first parameters it hears.
class ErrorCodes : public engine::EngineModule
{
public:
    explicit ErrorCodes(std::vector<std::pair<u32, std::uintptr_t>>& heard) : m_heard(heard) {}
    int Update() override
    {
        // Events reach OnEvent through this call, so a pass has to run before a test can read what
        // was heard.
        DispatchEvents();
        return 1;
    }
    [[nodiscard]] u32 GetModuleID() const override { return engine::MODULE_ID_ERROR; }
    [[nodiscard]] const char* GetModuleName() const override { return "ErrorCodes"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t) override
    {
        m_heard.emplace_back(nCode, p1);
        return engine::QUARVEL_RETURN_OK;
    }

private:
    // Refers to the fixture's vector, which must outlive the module; the test can so read the
    // codes after the module itself has been handed to the core.
    std::vector<std::pair<u32, std::uintptr_t>>& m_heard;
};

class OperateBarTest : public StageFixture
{
protected:
    COperateBar& MakeBar(bool bWithPicture)
    {
        std::vector<stage_pictures::Picture> pictures{{"part", 50, 20, {0x208020}}};
        if (bWithPicture)
            pictures.push_back({COperateBar::PICTURE_NAME, 298, 30, {0x806020}});
        else
            ExpectMissingResource(COperateBar::PICTURE_NAME);
        TestStage& stage = StartStage(
            640, 480,
            {.packages = {Package(pictures)}, .bGameSkins = false, .bChildren = false, .makeSidePanel = {}});
        // Loaded before the bar is added, so that the listener is in place when a bar without its
        // picture reports the error.
        EXPECT_EQ(GetCore().LoadModule(std::make_unique<ErrorCodes>(heard), engine::ModuleStart::Active,
                                       engine::ModuleGuard::Unguarded),
                  engine::QUARVEL_RETURN_OK);
        return *stage.AddObject(std::make_unique<COperateBar>());
    }

    engine::EngineNode* MakePart()
    {
        engine::EngineObject& stage = GetStage();
        engine::EngineNode* pPart = stage.CreateImage(stage.FindResource("part", 0));
        return pPart;
    }

    std::vector<std::pair<u32, std::uintptr_t>> heard;
};

TEST_F(OperateBarTest, ThreeControlsStandInOneRowWithFourEqualGaps)
{
    COperateBar& bar = MakeBar(true);
    EXPECT_STREQ(bar.GetName(), "OpereateBar");
    EXPECT_EQ(bar.GetChildCount(), 1u); // the picture body
    EXPECT_TRUE(bar.IsShown());
    bar.Layout(); // no controls: nothing to place
    const std::array<engine::EngineNode*, 3> parts{MakePart(), MakePart(), MakePart()};
    bar.SetControls(parts[0], parts[1], parts[2]);
    bar.MoveTo(200 + 149, 300);
    bar.Layout();
    const double fLeft = bar.GetLeft();
    ASSERT_EQ(fLeft, 200.0);
    // The controls are 50 wide, so the first centre is 37 + 25 = 62 and the others follow in steps
    // of 50 + 37 = 87: 149 and 236.
    const double centres[] = {62, 149, 236}; // gap (298 - 150) / 4 = 37
    for (std::size_t i = 0; i < parts.size(); ++i)
    {
        EXPECT_EQ(parts[i]->GetX(), fLeft + centres[i]) << i;
        EXPECT_EQ(parts[i]->GetY(), 300 - 2.0) << i;
    }

    // Only the first placed by a game that filled one: the missing ones are skipped.
    bar.SetControls(parts[2], nullptr, nullptr);
    bar.Layout();
    // This control stood at 236 as the third one; at 62 it has taken the first place, and the two
    // null controls did no harm.
    EXPECT_EQ(parts[2]->GetX(), fLeft + 62);
}

TEST_F(OperateBarTest, AMissingPictureReportsToTheErrorTargetAndLeavesAnEmptyBar)
{
    COperateBar& bar = MakeBar(false);
    Pass();
    EXPECT_EQ(bar.GetChildCount(), 0u); // no picture body
    EXPECT_FALSE(bar.IsShown());
    EXPECT_EQ(heard, (std::vector<std::pair<u32, std::uintptr_t>>{{engine::MC_ERR_MODULE_CRASH, 0}}));
}

} // namespace
