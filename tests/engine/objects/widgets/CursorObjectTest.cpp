/*
 * Checks how a CursorObject fills its keyed set of cursors and which one it shows. Cursors come
 * from the system, from files or from the program package; each is stored under a key that can be
 * taken only once, and a failed load leaves its key empty. The hand and arrow events, UseCursor
 * and UseResourceCursor then choose among them, and a choice that cannot be met leaves the current
 * cursor alone. The test files carry different hot spots, so ShapeOf can tell which file a handle
 * was made from.
 */
#include "engine/objects/widgets/CursorObject.h"

#include "engine/core/InputEvents.h"
#include "engine/core/ProgramResources.h"
#include "engine/objects/ObjectEvents.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "tests/engine/objects/widgets/WidgetFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestImageFiles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace engine::test
{
namespace
{

constexpr u32 RED = 0xFFFF0000;

// If the handle has no shape the failure is noted and the default shape is answered, so the
// caller's own check still runs.
host::CursorShape ShapeOf(host::CursorHandle cursor)
{
    host::CursorShape shape;
    EXPECT_TRUE(host::GetCursorShape(cursor, shape));
    return shape;
}

class CursorObjectTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pCursor = Add(std::make_unique<CursorObject>());
    }

    // Answers the full path, ready to be passed to AddCursorFile.
    std::string WriteFile(const std::string& name, const std::vector<u8>& bytes)
    {
        const std::string path = m_folder.GetPath() + "/" + name;
        EXPECT_TRUE(host::WriteWholeFile(path, bytes));
        return path;
    }

    ScratchFolder m_folder;
    CursorObject* m_pCursor = nullptr;
};

TEST_F(CursorObjectTest, HandAndArrowUseKeysOneAndZeroOrElseTheSystemCursors)
{
    EXPECT_STREQ(m_pCursor->GetName(), InputModule::CURSOR_OBJECT_NAME);
    // Calls OnEvent directly to get at its answer: 1 for the cursor codes, 0 for a code the object
    // leaves alone.
    const auto send = [&](u32 nCode)
    { return m_pCursor->OnEvent(MakeEngineEvent(m_pCursor->GetId(), nCode)); };
    // No cursor has been added yet, so both events fall back on the system cursors.
    EXPECT_EQ(send(EV_CURSOR_HAND), 1);
    EXPECT_EQ(host::GetCurrentCursor(), host::LoadSystemCursor(host::SystemCursor::Hand));
    EXPECT_EQ(send(EV_CURSOR_ARROW), 1);
    EXPECT_EQ(host::GetCurrentCursor(), host::LoadSystemCursor(host::SystemCursor::Arrow));

    const host::CursorHandle beam = m_pCursor->AddSystemCursor(32513, CursorObject::KEY_HAND);
    EXPECT_EQ(beam, host::LoadSystemCursor(host::SystemCursor::IBeam));
    EXPECT_EQ(m_pCursor->AddSystemCursor(32514, CursorObject::KEY_HAND), nullptr) << "the key is taken";
    EXPECT_EQ(m_pCursor->AddSystemCursor(32600, 5), nullptr) << "no such system cursor";
    EXPECT_EQ(m_pCursor->GetCursor(5), nullptr);
    // KEY_HAND now holds the beam, so the same event that showed the system hand before shows the
    // beam.
    send(EV_CURSOR_HAND);
    EXPECT_EQ(host::GetCurrentCursor(), beam);
    m_pCursor->UseCursor(7);
    EXPECT_EQ(m_pCursor->GetCurrentCursor(), beam) << "an absent key keeps the cursor";

    // Only its cursor codes concern the object; it stays as it is for the others.
    m_pCursor->Show();
    EXPECT_EQ(send(EV_HIDE), 0);
    EXPECT_TRUE(m_pCursor->IsShown());
}

TEST_F(CursorObjectTest, CursorFilesOfAnyPathLengthAndDamagedOnes)
{
    std::string folder = m_folder.GetPath();
    // Grows the path to at least 300 characters, beyond the classic Windows limit of 260.
    while (folder.size() < 300)
        folder += "/a_rather_long_folder_name";
    ASSERT_TRUE(host::MakeFolders(folder));
    const std::string longPath = folder + "/normal.cur";
    ASSERT_TRUE(host::WriteWholeFile(longPath, ::test::MakeCursorFile(8, 8, 3, 2, RED)));
    const host::CursorHandle normal = m_pCursor->AddCursorFile(longPath, CursorObject::KEY_NORMAL);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(ShapeOf(normal).nHotX, 3);

    // A hot spot of (9, 4), unlike the (3, 2) of the .cur file, shows that the animation's own
    // frame was read.
    const std::vector<u8> frame = ::test::MakeCursorFile(16, 16, 9, 4, RED);
    const host::CursorHandle busy =
        m_pCursor->AddCursorFile(WriteFile("busy.ani", ::test::MakeAniFile({frame})), 2);
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(ShapeOf(busy).nHotY, 4);

    std::vector<u8> cut = ::test::MakeAniFile({frame});
    cut.resize(cut.size() / 2);
    const std::vector<u8> cur = ::test::MakeCursorFile(8, 8, 3, 2, RED);
    // Three ways to fail: an animation cut in half, a cursor file of 30 bytes, which ends 8 bytes
    // into its image after the 6-byte header and 16-byte directory entry, and a file that does not
    // exist.
    const std::string damaged[] = {WriteFile("cut.ani", cut),
                                   WriteFile("cut.cur", std::vector<u8>(cur.begin(), cur.begin() + 30)),
                                   m_folder.GetPath() + "/missing.cur"};
    // A cursor is chosen first so that the checks at the end can show that no failed load
    // disturbed it.
    m_pCursor->UseCursor(CursorObject::KEY_NORMAL);
    for (const std::string& path : damaged)
    {
        EXPECT_EQ(m_pCursor->AddCursorFile(path, 3), nullptr) << path;
        EXPECT_EQ(m_pCursor->GetCursor(3), nullptr) << path;
    }
    EXPECT_EQ(m_pCursor->AddCursorFile(WriteFile("other.cur", cur), CursorObject::KEY_NORMAL), nullptr)
        << "the key is taken";
    EXPECT_EQ(m_pCursor->GetCursor(CursorObject::KEY_NORMAL), normal);
    EXPECT_EQ(m_pCursor->GetCurrentCursor(), normal);
}

TEST_F(CursorObjectTest, ResourceCursorsComeFromTheProgramPackage)
{
    ASSERT_TRUE(host::MakeFolders(host::GetProgramFolder() + "/res"));
    const std::vector<u8> image =
        tools::BuildPackageImage({{"cursor288.cur", ::test::MakeCursorFile(8, 8, 1, 1, RED)},
                                  {"cursor291.cur", ::test::MakeCursorFile(8, 8, 5, 6, RED)}});
    ASSERT_TRUE(
        host::WriteWholeFile(host::GetProgramFolder() + "/" + std::string(PROGRAM_PACKAGE_PATH), image));

    // The package is in place but nothing has been added from it, so the hand is still the
    // system's.
    m_pCursor->OnEvent(MakeEngineEvent(m_pCursor->GetId(), EV_CURSOR_HAND));
    EXPECT_EQ(host::GetCurrentCursor(), host::LoadSystemCursor(host::SystemCursor::Hand));
    const host::CursorHandle hand = m_pCursor->AddCursorResource(291, CursorObject::KEY_HAND);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(ShapeOf(hand).nHotX, 5);
    m_pCursor->OnEvent(MakeEngineEvent(m_pCursor->GetId(), EV_CURSOR_HAND));
    EXPECT_EQ(host::GetCurrentCursor(), hand);

    m_pCursor->UseResourceCursor(288);
    const host::CursorHandle normal = m_pCursor->GetCurrentCursor();
    EXPECT_EQ(ShapeOf(normal).nHotX, 1);
    // 288 + 0x10000 is 65824, whose low 16 bits are 288 again; the equal handle shows that the
    // cursor loaded before was reused.
    m_pCursor->UseResourceCursor(288 + 0x10000);
    EXPECT_EQ(m_pCursor->GetCurrentCursor(), normal) << "ids are 16-bit, and each is loaded once";
    m_pCursor->UseResourceCursor(300);
    EXPECT_EQ(m_pCursor->GetCurrentCursor(), normal) << "a missing resource keeps the cursor";
    EXPECT_EQ(m_pCursor->AddCursorResource(300, 4), nullptr);
}

TEST_F(CursorObjectTest, TheInputModuleAppliesTheChosenCursorAndTheObjectFreesItsOwn)
{
    const host::CursorHandle own =
        m_pCursor->AddCursorFile(WriteFile("own.cur", ::test::MakeCursorFile(8, 8, 0, 0, RED)), 4);
    m_pCursor->UseCursor(4);
    // Puts a different cursor on screen, so that the check below can only pass if OnSetCursor
    // brings the chosen one back.
    host::SetCursor(host::LoadSystemCursor(host::SystemCursor::Wait));
    GetInput().OnSetCursor();
    EXPECT_EQ(host::GetCurrentCursor(), own) << "EV_CURSOR_UPDATE shows the chosen cursor again";

    GetRoot().RemoveObject(m_pCursor, EngineObject::Removal::Now);
    EXPECT_EQ(host::GetCurrentCursor(), nullptr) << "the shown cursor went with the object";
    GetInput().OnSetCursor();
    EXPECT_EQ(host::GetCurrentCursor(), GetInput().GetCursorHandle())
        << "without the object, the module's own";
}

} // namespace
} // namespace engine::test
