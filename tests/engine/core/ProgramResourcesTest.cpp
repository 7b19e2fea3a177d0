/*
 * Looks up program resources in a package file by kind and number, which together form the entry
 * name, as in cursor291.cur. Each test gets a fresh fixture with its own m_folder, and
 * WritePackage must run before a load can succeed. A failed load returns false and leaves the
 * output vector empty.
 */
#include "engine/core/ProgramResources.h"

#include "host/Files.h"
#include "tests/support/ProgramFolderScope.h"
#include "tools/PackageBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine
{
namespace
{

class ProgramResourcesTest : public ::testing::Test
{
protected:
    // An ASSERT that fails here leaves only this helper; the calling test still goes on to its own
    // checks.
    void WritePackage(const std::vector<u8>& image)
    {
        ASSERT_TRUE(host::MakeFolders(m_folder.GetPath() + "/res"));
        ASSERT_TRUE(
            host::WriteWholeFile(m_folder.GetPath() + "/" + std::string(PROGRAM_PACKAGE_PATH), image));
    }

    ProgramFolderScope m_folder;
};

TEST_F(ProgramResourcesTest, EntriesAreNamedByKindAndNumber)
{
    EXPECT_EQ(ProgramResourceName(ProgramResource::Cursor, 291), "cursor291.cur");
    EXPECT_EQ(ProgramResourceName(ProgramResource::Icon, 128), "icon128.png");
    EXPECT_EQ(ProgramResourceName(ProgramResource::Sound, 7), "sound7.wav");
}

TEST_F(ProgramResourcesTest, AResourceIsFoundByItsKindAndNumberOnly)
{
    // The starting byte shows that a failed load clears the vector and does not merely leave it
    // alone.
    std::vector<u8> out = {1};
    EXPECT_FALSE(LoadProgramResource(ProgramResource::Cursor, 291, out)) << "no package yet";
    EXPECT_TRUE(out.empty());
    // Number 291 is used for both a cursor and a sound, so a lookup that ignored the kind would
    // return the wrong bytes.
    WritePackage(tools::BuildPackageImage(
        {{"cursor291.cur", {1, 2, 3}}, {"sound291.wav", {4, 5}}, {"icon128.png", {6}}}));
    ASSERT_TRUE(LoadProgramResource(ProgramResource::Cursor, 291, out));
    EXPECT_EQ(out, (std::vector<u8>{1, 2, 3}));
    ASSERT_TRUE(LoadProgramResource(ProgramResource::Sound, 291, out));
    EXPECT_EQ(out, (std::vector<u8>{4, 5}));
    ASSERT_TRUE(LoadProgramResource(ProgramResource::Icon, 128, out));
    EXPECT_EQ(out, (std::vector<u8>{6}));
    // The vector still holds the icon's byte 6 here, so the empty check below again depends on a
    // failed load clearing it.
    EXPECT_FALSE(LoadProgramResource(ProgramResource::Cursor, 288, out));
    EXPECT_FALSE(LoadProgramResource(ProgramResource::Icon, 291, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(ProgramResourcesTest, ADamagedPackageGivesNothing)
{
    std::vector<u8> image = tools::BuildPackageImage({{"cursor291.cur", std::vector<u8>(64, 7)}});
    // One missing byte at the end is enough for the load to fail; no partial data comes back.
    image.resize(image.size() - 1);
    WritePackage(image);
    std::vector<u8> out;
    EXPECT_FALSE(LoadProgramResource(ProgramResource::Cursor, 291, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
} // namespace engine
