#include "tools/PackageBuilder.h"

#include "engine/core/NameKey.h"
#include "engine/core/PackageReader.h"
#include "host/Files.h"
#include "host/Random.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

TEST(PackageBuilderTest, FolderRoundTripsThroughBuildListAndRead)
{
    ScratchFolder scratch;
    const std::string folder = scratch.GetPath() + "/skin";
    ASSERT_TRUE(host::MakeFolders(folder + "/nested"));
    std::map<std::string, std::vector<u8>> files;
    files["Button.png"] = std::vector<u8>(3000);
    ASSERT_TRUE(host::FillRandomBytes(files["Button.png"]));
    files["麻将.pps"] = {1, 2, 3};
    files["SndThrow.wav"] = {};
    files["rules.ini"] = {'[', 'a', ']'};
    for (const auto& [name, data] : files)
        ASSERT_TRUE(host::WriteWholeFile(folder + "/" + name, data));
    ASSERT_TRUE(host::WriteWholeFile(folder + "/nested/skip.png", std::vector<u8>{9}));

    const std::string package = scratch.GetPath() + "/skin.qvr";
    std::string error;
    ASSERT_TRUE(tools::BuildPackageFile(folder, package, error)) << error;

    std::vector<engine::PackageRecord> records;
    ASSERT_TRUE(tools::ListPackage(package, records));
    ASSERT_EQ(records.size(), files.size()) << "subfolders are not packed";

    const engine::PackageReader reader(package);
    ASSERT_TRUE(reader.IsOpen());
    u32 nIndex = 0;
    for (const auto& [name, data] : files)
    {
        const engine::ResourceName expected = engine::MakeResourceName(name);
        EXPECT_EQ(records[nIndex].GetKey(), expected.key) << name;
        EXPECT_EQ(records[nIndex].nTypeCode, expected.nTypeCode) << name;
        EXPECT_EQ(records[nIndex].nSize, data.size()) << name;
        std::vector<u8> read;
        ASSERT_TRUE(reader.LoadEntry(nIndex, read)) << name;
        EXPECT_EQ(read, data) << name;
        ++nIndex;
    }
}

TEST(PackageBuilderTest, MissingFolderIsAnError)
{
    ScratchFolder scratch;
    std::string error;
    EXPECT_FALSE(tools::BuildPackageFile(scratch.GetPath() + "/none", scratch.GetPath() + "/x.qvr", error));
    EXPECT_FALSE(error.empty());
    std::vector<engine::PackageRecord> records;
    EXPECT_FALSE(tools::ListPackage(scratch.GetPath() + "/x.qvr", records));
}

} // namespace
