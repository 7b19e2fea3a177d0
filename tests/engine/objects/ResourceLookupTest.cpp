#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/objects/EngineObject.h"
#include "tests/support/window/EngineWindowFixture.h"

#include <gtest/gtest.h>

namespace engine::test
{
namespace
{

using ResourceLookupTest = EngineWindowFixture;

// Every picture, sound or data lookup passes the one seam, so a name no package holds is caught
// whichever module looked it up; names the game's skins hold pass.
TEST_F(ResourceLookupTest, NamesOutsideTheGameSkinsAreCaughtWhereverTheyAreLookedUp)
{
    StartEngine();
    EngineObject& root = GetRoot();
    (void)root.FindResource("ScrollBar_VertBack", 0);
    (void)root.FindResource("NoScreenDrawsThis", 0);
    (void)root.GetResourceData("NorReadsThis.text");
    auto* pMusic = static_cast<MusicModule*>(GetCore().FindModule(MODULE_ID_MUSIC));
    ASSERT_NE(pMusic, nullptr);
    (void)pMusic->PlaySound("SndHitButton", 1, nullptr);
    (void)pMusic->PlaySound("NorPlaysThis", 1, nullptr);
    EXPECT_EQ(TakeMissingResources(),
              (std::vector<std::string>{"NoScreenDrawsThis", "NorReadsThis.text", "NorPlaysThis"}));

    ExpectMissingResource("AskedOnPurpose");
    (void)root.FindResource("AskedOnPurpose", 0);
    EXPECT_TRUE(TakeMissingResources().empty());
}

} // namespace
} // namespace engine::test
