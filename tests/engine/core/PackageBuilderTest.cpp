/*
 * Checks the package builder against the code that reads its output. One test packs a real folder
 * and compares listing and contents with the source files; the other two provoke failures and
 * compare the exact messages, which name the path concerned. Building and listing both report
 * through a bool and an error string, and both turn away anything that is not a regular file.
 */
#include "tools/PackageBuilder.h"

#include "engine/core/NameKey.h"
#include "engine/core/PackageReader.h"
#include "host/Files.h"
#include "host/Random.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WireWords.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

TEST(PackageBuilderTest, FolderRoundTripsThroughBuildListAndRead)
{
    ScratchFolder scratch;
    const std::string folder = scratch.GetPath() + "/skin";
    ASSERT_TRUE(host::MakeFolders(folder + "/nested"));
    // A sorted map, because entries are expected in the byte order of their names: Button.png,
    // SndThrow.wav, rules.ini, then the name in Chinese characters. The loop over the records
    // below relies on this to pair record and file by index.
    std::map<std::string, std::vector<u8>> files;
    files["Button.png"] = std::vector<u8>(3000);
    ASSERT_TRUE(host::FillRandomBytes(files["Button.png"]));
    files["麻将.pps"] = {1, 2, 3};
    // An empty file is still an entry, with size 0.
    files["SndThrow.wav"] = {};
    files["rules.ini"] = {'[', 'a', ']'};
    for (const auto& [name, data] : files)
        ASSERT_TRUE(host::WriteWholeFile(folder + "/" + name, data));
    ASSERT_TRUE(host::WriteWholeFile(folder + "/nested/skip.png", std::vector<u8>{9}));

    const std::string package = scratch.GetPath() + "/skin.qvr";
    std::string error;
    ASSERT_TRUE(tools::BuildPackageFile(folder, package, error)) << error;

    std::vector<engine::PackageRecord> records;
    ASSERT_TRUE(tools::ListPackage(package, records, error)) << error;
    // Fatal on a mismatch, since the loop below indexes the records by the number of files.
    ASSERT_EQ(records.size(), files.size()) << "subfolders are not packed";

    const engine::PackageReader reader(package);
    ASSERT_TRUE(reader.IsOpen());
    u32 nIndex = 0;
    for (const auto& [name, data] : files)
    {
        // The package holds no file names, only what MakeResourceName derives from them, so key
        // and type code are worked out again from the name for the comparison.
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

TEST(PackageBuilderTest, RefusalsOfBuildSayWhy)
{
    ScratchFolder scratch;
    const std::string folder = scratch.GetPath() + "/skin";
    ASSERT_TRUE(host::MakeFolders(folder));
    ASSERT_TRUE(host::WriteWholeFile(folder + "/a.png", std::vector<u8>{1}));
    std::string error;
    // The output path is the same in both refusals, so the check for its absence at the end covers
    // them both.
    EXPECT_FALSE(tools::BuildPackageFile(scratch.GetPath() + "/none", scratch.GetPath() + "/x.qvr", error));
    EXPECT_EQ(error, "cannot read the folder " + scratch.GetPath() + "/none");
    // A FIFO would hold the build for ever once opened: it is refused before.
    ASSERT_EQ(mkfifo((folder + "/pipe.wav").c_str(), 0600), 0);
    EXPECT_FALSE(tools::BuildPackageFile(folder, scratch.GetPath() + "/x.qvr", error));
    EXPECT_EQ(error, folder + "/pipe.wav is not a regular file");
    // One unsuitable file refuses the whole folder: the valid a.png beside it does not lead to a
    // partial package.
    EXPECT_FALSE(host::FileExists(scratch.GetPath() + "/x.qvr"));
}

TEST(PackageBuilderTest, RefusalsOfListSayWhy)
{
    ScratchFolder scratch;
    const std::vector<u8> good = tools::BuildPackageImage({{"a.png", {1, 2, 3}}, {"b.wav", {4}}});
    // Works on a copy, so each case starts from the same good image and differs from it in one
    // word.
    const auto changed = [&](std::size_t nOffset, u32 nValue)
    {
        std::vector<u8> image = good;
        SetWordAt(image, nOffset, nValue);
        return image;
    };
    // Offset of the size in the second record: past the header and one whole record, then 16 bytes
    // in, behind four words of 4 bytes.
    const std::size_t nSecondSize = engine::PACKAGE_HEADER_SIZE + engine::PACKAGE_RECORD_SIZE + 16;
    // Each case passes the checks before the one it is meant for. With 1000 records the entry
    // count is still 2, so the counts agree and the directory's length is what fails. The last
    // case claims 2 bytes for b.wav, which has 1 and lies at the end of the file, so it reaches
    // one byte too far.
    const std::pair<std::vector<u8>, std::string> cases[] = {
        {std::vector<u8>(good.begin(), good.begin() + 100), "bad header: shorter than 176 bytes"},
        {changed(engine::PACKAGE_ENTRY_COUNT_OFFSET, 3), "bad header: more entries than directory records"},
        {changed(engine::PACKAGE_RECORD_COUNT_OFFSET, 1000), "directory past the end of the file"},
        {changed(nSecondSize, 2), "entry 1 past the end of the file"},
    };
    int nCase = 0;
    for (const auto& [image, reason] : cases)
    {
        // A new file name for every case, as the message is expected to begin with that very path.
        const std::string path = scratch.GetPath() + "/p" + std::to_string(nCase++) + ".qvr";
        ASSERT_TRUE(host::WriteWholeFile(path, image));
        std::vector<engine::PackageRecord> records;
        std::string error;
        EXPECT_FALSE(tools::ListPackage(path, records, error)) << reason;
        EXPECT_EQ(error, path + ": " + reason);
        // A refused package must not leave records from a partly read directory with the caller.
        EXPECT_TRUE(records.empty());
    }
    const std::string pipe = scratch.GetPath() + "/pipe.qvr";
    // Opening a FIFO for reading waits for a writer, and there is none, so this case would hang if
    // the kind of file were not checked before opening.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> paths[] = {
        {pipe, "not a regular file"},
        {scratch.GetPath(), "not a regular file"},
        {scratch.GetPath() + "/none.qvr", "cannot be opened"}};
    for (const auto& [path, reason] : paths)
    {
        std::vector<engine::PackageRecord> records;
        std::string error;
        EXPECT_FALSE(tools::ListPackage(path, records, error)) << path;
        EXPECT_EQ(error, path + ": " + reason);
    }
}

} // namespace
