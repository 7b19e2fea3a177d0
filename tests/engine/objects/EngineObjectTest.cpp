/*
 * Covers the helpers an engine object offers to its subclasses and callers: properties, creating
 * and finding other objects, removal, resources, shadows and sounds. They work through the modules
 * of the core the object is registered in, so the fixture registers one object first and some
 * tests load further modules. An object outside a module must answer the same calls with empty
 * results. Work that is posted or deferred takes effect when a frame runs, so the tests compare
 * the state before and after one.
 */
#include "engine/objects/EngineObject.h"

#include "engine/core/EngineLog.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/MusicModule.h"
#include "engine/core/ResourceModule.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "tests/engine/core/TestImages.h"
#include "tests/engine/objects/ObjectTestFixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace engine::test
{
namespace
{

class EngineObjectTest : public ObjectModuleFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, as it provides the module that pObject is added to.
        ObjectModuleFixture::SetUp();
        // The module takes the object over, so pObject is a plain pointer that must not be deleted
        // here. It also counts as the first object in the totals below.
        pObject = static_cast<EngineObject*>(pModule->AddObject(std::make_unique<EngineObject>(), nullptr));
    }

    EngineObject* pObject = nullptr;
};

TEST_F(EngineObjectTest, UnregisteredObjectGetsEmptyAnswers)
{
    EngineObject loose;
    EXPECT_EQ(loose.GetObjectModule(), nullptr);
    EXPECT_EQ(loose.GetIntProperty(17), EngineObject::NO_CORE_PROPERTY);
    EXPECT_EQ(loose.GetStringProperty(22), nullptr);
    EXPECT_EQ(loose.GetTime(), 0u);
    EXPECT_EQ(loose.CreateNode(), nullptr);
    EXPECT_EQ(loose.GetResourceData("x.ini"), nullptr);
    EXPECT_FALSE(loose.LoadPackageFile("skins\\none.qvr"));
    EXPECT_EQ(loose.GetScreenRect(), Rect{});
    // Without a module the request does nothing, even though pObject itself is registered: the
    // count stays at 1.
    loose.RemoveObject(pObject, EngineObject::Removal::Now);
    EXPECT_EQ(pModule->GetObjectCount(), 1u);
}

TEST_F(EngineObjectTest, ModulesPropertiesAndScreen)
{
    EXPECT_EQ(pObject->GetObjectModule(), pModule);
    EXPECT_EQ(pObject->GetPaintModule(), pPaint);
    EXPECT_EQ(pObject->GetResourceModule(), nullptr);
    EXPECT_EQ(pObject->GetMusicModule(), nullptr);
    // A property that was never set reads as -1, so a stored -1 cannot be told from a missing one.
    EXPECT_EQ(pObject->GetIntProperty(4711), -1);
    pObject->SetIntProperty(4711, 5);
    EXPECT_EQ(pObject->GetIntProperty(4711), 5);
    pObject->SetStringProperty(22, "ScrollBar_VertBack");
    EXPECT_STREQ(pObject->GetStringProperty(22), "ScrollBar_VertBack");
    EXPECT_EQ(pObject->GetScreenRect(), (Rect{0, 0, 200, 100}));
    // The object's time comes from the fixture's clock, which stands still until a test changes
    // it.
    nNow = 1234;
    EXPECT_EQ(pObject->GetTime(), 1234u);
    EXPECT_EQ(EngineObject::GetMinActionTime(), 30u);
}

TEST_F(EngineObjectTest, CreatesAndFindsObjects)
{
    auto pImage = MakeImage32(6, 4, 1);
    ImagePrimitive* pPicture = pObject->CreateImage(MakeRecord(*pImage));
    ASSERT_NE(pPicture, nullptr);
    EXPECT_EQ(pPicture->GetWidth(), 6.0);
    TextPrimitive* pText = pObject->CreateText(30, 10, 0xFF00FF);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->GetCanvasWidth(), 30);
    EngineNode* pNode = pObject->CreateNode();
    pNode->SetName("holder");
    EXPECT_EQ(pObject->FindObjectByName("holder"), pNode);
    EXPECT_EQ(pObject->FindObjectById(pText->GetId()), pText);
    // The object from SetUp, the picture, the text and the node make 4, so the created objects are
    // registered without being linked to their creator.
    EXPECT_EQ(pModule->GetObjectCount(), 4u);
}

TEST_F(EngineObjectTest, TypedLookupAnswersOnlyAnObjectOfTheAskedKind)
{
    TextPrimitive* pText = pObject->CreateText(30, 10, 0xFF00FF);
    pText->SetName("caption");
    EngineNode* pHolder = pObject->CreateNode();
    pHolder->SetName("holder");
    // A grandchild of the asking object: the lookup searches the whole module, not only the
    // object's own children.
    auto* pNested = static_cast<EngineObject*>(pModule->AddObject(std::make_unique<EngineObject>(), nullptr));
    pNested->SetName("nested");
    pHolder->AttachChild(pNested, 0);
    pObject->AttachChild(pHolder, 0);
    const u32 nText = pText->GetId();

    EXPECT_EQ(pObject->FindChild<TextPrimitive>(nText), pText);
    EXPECT_EQ(pObject->FindChild<const TextPrimitive>(nText), pText);
    // The type asked for may be a base of the real one, but a wrong kind gives null and not a
    // badly cast pointer.
    EXPECT_EQ(pObject->FindChild<EngineNode>(nText), pText) << "a base of the object's kind";
    EXPECT_EQ(pObject->FindChild<ImagePrimitive>(nText), nullptr) << "another kind";
    EXPECT_EQ(pObject->FindChild<TextPrimitive>(pHolder->GetId()), nullptr) << "a plain node";
    EXPECT_EQ(pObject->FindChild<TextPrimitive>(0), nullptr);
    EXPECT_EQ(pObject->FindChild<TextPrimitive>(nText + 100), nullptr) << "no such id";
    EXPECT_EQ(pObject->FindChild<EngineObject>(pNested->GetId()), pNested);

    EXPECT_EQ(pObject->FindChildNamed<TextPrimitive>("caption"), pText);
    EXPECT_EQ(pObject->FindChildNamed<ImagePrimitive>("caption"), nullptr);
    EXPECT_EQ(pObject->FindChildNamed<TextPrimitive>("holder"), nullptr);
    EXPECT_EQ(pObject->FindChildNamed<TextPrimitive>("Caption"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(pObject->FindChildNamed<EngineObject>("nested"), pNested);
    EXPECT_EQ(pNested->FindChildNamed<TextPrimitive>("caption"), pText) << "found from below as well";

    const EngineObject loose;
    EXPECT_EQ(loose.FindChild<TextPrimitive>(nText), nullptr) << "no module to ask";
    EXPECT_EQ(loose.FindChildNamed<TextPrimitive>("caption"), nullptr);
}

TEST_F(EngineObjectTest, RemovalNowAndDeferred)
{
    EngineNode* pNow = pObject->CreateNode();
    // Removal::Now destroys the node during the call, so pNow must not be used afterwards.
    pObject->RemoveObject(pNow, EngineObject::Removal::Now);
    EXPECT_EQ(pModule->GetObjectCount(), 1u);

    EngineNode* pLater = pObject->CreateNode();
    pLater->Show();
    // A deferred removal hides the node at once but leaves it in the module until a frame runs, so
    // the pointer still works and the count is still 2.
    pObject->RemoveObject(pLater, EngineObject::Removal::Deferred);
    EXPECT_FALSE(pLater->IsShown());
    EXPECT_EQ(pModule->GetObjectCount(), 2u);
    // Removed twice before the module gets to it: the second command finds nothing.
    pObject->RemoveObject(pLater, EngineObject::Removal::Deferred);
    // The node goes away here while two removal commands are still waiting, and the frame below
    // must get through both without touching it.
    pObject->RemoveObject(pLater, EngineObject::Removal::Now);
    RunFrame();
    EXPECT_EQ(pModule->GetObjectCount(), 1u);
}

TEST_F(EngineObjectTest, MissingPictureIsReportedOncePerName)
{
    ScratchFolder folder;
    // The program folder must point at the scratch folder before the log starts, because the log
    // is later read back by its bare name.
    host::SetProgramFolder(folder.GetPath());
    StartRunLog();
    for (int i = 0; i < 3; ++i)
    {
        pObject->ReportMissingResource("Gone");
    }
    pObject->ReportMissingResource("AlsoGone");
    std::vector<u8> log;
    ASSERT_TRUE(host::ReadWholeFile("GameRun.log", log));
    const std::string text(log.begin(), log.end());
    std::size_t nCount = 0;
    // Three reports of one name may leave a single line. Going on from at + 1 finds later copies
    // too, so a repeated line would raise the count.
    for (std::size_t at = text.find("res \"Gone\" does not exists!"); at != std::string::npos;
         at = text.find("res \"Gone\" does not exists!", at + 1))
    {
        ++nCount;
    }
    EXPECT_EQ(nCount, 1u);
    EXPECT_NE(text.find("res \"AlsoGone\" does not exists!"), std::string::npos);
}

TEST_F(EngineObjectTest, ResourceDataThroughTheResourceModule)
{
    ScratchFolder folder;
    host::SetProgramFolder(folder.GetPath());
    ASSERT_TRUE(host::WriteWholeFile("Rules.ini", std::vector<u8>{'a', '=', '1'}));
    ASSERT_EQ(core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded),
              QUARVEL_RETURN_OK);
    EXPECT_NE(pObject->LoadResourceFile("Rules.ini", nullptr), 0u);
    // A missing file answers 0, the same value that marks failure for any other load, so 0 is no
    // usable handle.
    EXPECT_EQ(pObject->LoadResourceFile("Missing.ini", nullptr), 0u);
    const u8* pData = pObject->GetResourceData("Rules.ini");
    ASSERT_NE(pData, nullptr);
    // The file holds three bytes and no terminator, so this comparison also requires the module to
    // put a zero after the data.
    EXPECT_STREQ(reinterpret_cast<const char*>(pData), "a=1");
    // Asking for data does not load it: a name that was not loaded before gives null.
    EXPECT_EQ(pObject->GetResourceData("Other.ini"), nullptr);
    EXPECT_FALSE(pObject->LoadPackageFile("skins\\none.qvr"));
}

TEST_F(EngineObjectTest, ShadowLiesBelowAndBehindWithBlurredAlpha)
{
    auto pImage = MakeImage32(10, 10, 1);
    ImagePrimitive* pNode = pObject->CreateImage(MakeRecord(*pImage));
    pNode->MoveTo(50.0, 40.0);
    pNode->Show();
    TextPrimitive* pShadow = pObject->CreateShadow(*pNode);
    ASSERT_NE(pShadow, nullptr);
    // The canvas is one pixel wider than the picture on each side, 10 + 2 = 12, to give the blur
    // room to spread.
    EXPECT_EQ(pShadow->GetCanvasWidth(), 12);
    EXPECT_EQ(pShadow->GetCanvasHeight(), 12);
    EXPECT_EQ(pShadow->GetX(), 52.0);
    EXPECT_EQ(pShadow->GetY(), 42.0);
    // The smallest depth step used between nodes puts the shadow directly behind its picture.
    EXPECT_DOUBLE_EQ(pShadow->GetZ(), pNode->GetZ() - 0.0000001);
    EXPECT_TRUE(pShadow->IsShown());
    EXPECT_EQ(pNode->GetLinkFlags(pShadow->GetId()), LINK_STANDARD);
    EXPECT_EQ(pShadow->GetPixelAlpha(5, 5), 255u);
    // Alpha is the mean of the 3 by 3 cells around a pixel. The picture covers cells 1 to 10, so
    // the cells around (2, 2) are all opaque.
    EXPECT_EQ(pShadow->GetPixelAlpha(2, 2), 255u);
    // Cells outside the canvas are left out of the mean: the corner has four, of which just (1, 1)
    // is opaque, giving 255 / 4 = 63.
    EXPECT_EQ(pShadow->GetPixelAlpha(0, 0), 255u / 4); // one of four cells opaque
    // Column 0 is empty and columns 1 and 2 are opaque, so 6 of 9 cells count: 255 * 6 / 9 = 170.
    EXPECT_EQ(pShadow->GetPixelAlpha(1, 5), 255u * 6 / 9);
    EXPECT_EQ(pShadow->GetPixelColor(5, 5), 0u);

    EngineNode* pBare = pObject->CreateNode();
    // A plain node has no picture to take a shape from, so no shadow is made and the caller must
    // expect null.
    EXPECT_EQ(pObject->CreateShadow(*pBare), nullptr);
    // The shadow is linked with the standard flags and takes the same shift, 52 + 5 = 57.
    pNode->MoveBy(5.0, 0.0);
    EXPECT_EQ(pShadow->GetX(), 57.0);
}

TEST_F(EngineObjectTest, SoundsNeedTheMusicModule)
{
    EXPECT_EQ(pObject->PlaySound("SndHitButton", 1, nullptr), 0u);
    pObject->StopAllSounds(); // no module: nothing happens
    ASSERT_EQ(core.LoadModule(std::make_unique<ResourceModule>(), ModuleStart::Active, ModuleGuard::Guarded),
              QUARVEL_RETURN_OK);
    ASSERT_EQ(core.LoadModule(std::make_unique<MusicModule>(), ModuleStart::Active, ModuleGuard::Unguarded),
              QUARVEL_RETURN_OK);
    ASSERT_NE(pObject->GetMusicModule(), nullptr);
    // An unknown sound and a missing music module both answer 0, so the caller cannot tell them
    // apart.
    EXPECT_EQ(pObject->PlaySound("SndHitButton", 1, nullptr), 0u); // no such sound
    // Nothing is playing, so these calls must simply return, whatever name or channel they are
    // given.
    pObject->SetSoundMuted(Toggle::On);
    pObject->StopSound("SndHitButton");
    pObject->PauseChannel(0);
    pObject->PlayChannel(0, Toggle::On);
    pObject->StopChannel(0);
    pObject->StopAllSounds();
}

TEST_F(EngineObjectTest, GroupAndCancelCommandsArePosted)
{
    const u32 nBefore = core.GetPostedCount();
    pObject->EndGroup();
    pObject->CancelObjectActions(7);
    // The argument has 33 bits set and does not fit a u32. What is compared is the number of
    // posted commands, one for each of the three calls.
    pObject->CancelAction(0x1FFFFFFFFull);
    EXPECT_EQ(core.GetPostedCount(), nBefore + 3);
}

} // namespace
} // namespace engine::test
