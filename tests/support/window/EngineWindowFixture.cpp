#include "tests/support/window/EngineWindowFixture.h"

#include "engine/core/ModuleIds.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/Container.h"
#include "tests/support/engine/ManualTimer.h"

namespace engine::test
{

void EngineWindowFixture::SetUp()
{
    m_pWindow = std::make_unique<CQuarvelWnd>(std::make_unique<ManualTimer>(m_nNow));
    ASSERT_TRUE(m_pWindow->Create("engine", 0, {0, 0, WINDOW_WIDTH, WINDOW_HEIGHT}, false));
}

void EngineWindowFixture::TearDown()
{
    for (const std::string& name : m_lookups.GetMissing())
        ADD_FAILURE() << "\"" << name
                      << "\" was looked up, and neither the test's packages nor the game's skins hold it";
    if (m_pWindow)
        m_pWindow->GetCore().SetResourceLookupObserver(nullptr);
    m_pWindow.reset();
}

EngineNode* EngineWindowFixture::StartEngine(std::unique_ptr<EngineNode> pRoot)
{
    if (!pRoot)
        pRoot = std::make_unique<Container>();
    m_pWindow->GetCore().SetResourceLookupObserver(&m_lookups);
    m_pWindow->Init(std::move(pRoot), std::make_unique<ResourceModule>());
    return m_pWindow->GetRootObject();
}

void EngineWindowFixture::UpdateAt(u32 nTime)
{
    m_nNow = nTime;
    m_pWindow->OnTick();
    EXPECT_EQ(GetObjects().GetLastTickTime(), nTime) << "the object module did not update at " << nTime;
}

ObjectModule& EngineWindowFixture::GetObjects()
{
    return *static_cast<ObjectModule*>(GetCore().FindModule(MODULE_ID_OBJECT));
}

EngineObject& EngineWindowFixture::GetRoot()
{
    auto* pRoot = dynamic_cast<EngineObject*>(m_pWindow->GetRootObject());
    EXPECT_NE(pRoot, nullptr) << "the root is no engine object";
    return *pRoot;
}

} // namespace engine::test
