/*
 * Tests the reading side of packages through two readers, one over a file and one over bytes in
 * memory, which share the PackageReader interface and must behave alike. Opening validates the
 * header, the directory and the range of each entry in use; after a refusal IsOpen is false and
 * the reason can be asked for. The images come from the package builder and are then damaged word
 * by word at computed offsets. The remaining tests cover iteration, entry counts smaller than the
 * directory, files that change after opening, and closing.
 */
#include "engine/core/PackageReader.h"

#include "engine/core/MemoryPackageReader.h"
#include "engine/core/NameKey.h"
#include "host/Files.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WireWords.h"
#include "tools/PackageBuilder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace engine;

std::vector<u8> TextBytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The tests depend on this order and these sizes: entries 0 to 4 hold 7, 8, 3, 0 and 4 bytes.
// Entries 0 and 3 share the type .png, which the iteration test needs, and Help.txt must stay
// last, as the cases that cut the end of the image expect to damage entry 4.
std::vector<u8> SampleImage()
{
    return tools::BuildPackageImage({{"Button.png", TextBytes("PNGDATA")},
                                     {"SndThrow.wav", TextBytes("RIFF....")},
                                     {"Back.pps", TextBytes("PPS")},
                                     {"Empty.png", {}},
                                     {"Help.txt", TextBytes("help")}});
}

void SetWord(std::vector<u8>& image, std::size_t nOffset, u32 nValue)
{
    SetWordAt(image, nOffset, nValue);
}

// Offset of one 4-byte word in a directory record. The tests use word 3, where the entry's data
// begins, and word 4, its size.
std::size_t RecordField(u32 nIndex, u32 nWord)
{
    return PACKAGE_HEADER_SIZE + nIndex * PACKAGE_RECORD_SIZE + nWord * 4;
}

class PackageReaderTest : public ::testing::Test
{
protected:
    // Numbers the files, so one test can write several images without overwriting a file that a
    // reader has open.
    std::string WriteFile(const std::vector<u8>& image)
    {
        const std::string path = m_folder.GetPath() + "/p" + std::to_string(m_nFiles++) + ".qvr";
        EXPECT_TRUE(host::WriteWholeFile(path, image));
        return path;
    }

    ScratchFolder m_folder;
    int m_nFiles = 0;
};

// The same checks run on both readers through base pointers, so a difference between them shows up
// at once. Entry 3 is loaded into the vector still holding entry 1, which proves that old contents
// are cleared.
TEST_F(PackageReaderTest, FileAndMemoryReadersGiveEveryEntryBack)
{
    const std::vector<u8> image = SampleImage();
    const std::string path = WriteFile(image);
    PackageReader fileReader(path);
    MemoryPackageReader memoryReader(image);
    for (PackageReader* pReader :
         {static_cast<PackageReader*>(&fileReader), static_cast<PackageReader*>(&memoryReader)})
    {
        ASSERT_TRUE(pReader->IsOpen());
        ASSERT_EQ(pReader->GetEntryCount(), 5u);
        EXPECT_EQ(pReader->GetRecord(0).GetKey(), MakeNameKey("Button.imge"));
        EXPECT_EQ(pReader->GetRecord(0).nTypeCode, MakeTypeCode(".png"));
        std::vector<u8> data;
        ASSERT_TRUE(pReader->LoadEntry(1, data));
        EXPECT_EQ(data, TextBytes("RIFF...."));
        ASSERT_TRUE(pReader->LoadEntry(3, data));
        EXPECT_TRUE(data.empty());
        // The entries are numbered 0 to 4, so 5 is the first index out of range.
        EXPECT_FALSE(pReader->LoadEntry(5, data));
        // ReadEntry fills a buffer of the caller's size, unlike LoadEntry, which sizes the vector
        // itself. Button.png has 7 bytes: 6 are refused rather than filled in part.
        std::vector<u8> small(6);
        EXPECT_FALSE(pReader->ReadEntry(0, small)) << "the buffer must hold the whole entry";
        std::vector<u8> exact(7);
        ASSERT_TRUE(pReader->ReadEntry(0, exact));
        EXPECT_EQ(exact, TextBytes("PNGDATA"));
    }
    EXPECT_EQ(fileReader.GetPath().find('/'), std::string::npos);
}

// NextEntry searches from behind the current entry, so after a reset entry 0 has to be taken from
// GetCurrentEntry before moving on. From 0 the next .png is 3; a further search fails and leaves
// the position at 3. A type code of 0 matches any entry and steps on to 4.
TEST_F(PackageReaderTest, IterationByTypeCodeSkipsOtherTypes)
{
    MemoryPackageReader reader(SampleImage());
    const u32 nPng = MakeTypeCode(".png");
    reader.ResetIteration();
    EXPECT_EQ(reader.GetCurrentEntry().nTypeCode, nPng);
    ASSERT_TRUE(reader.NextEntry(nPng));
    EXPECT_EQ(reader.GetCurrentIndex(), 3u);
    EXPECT_FALSE(reader.NextEntry(nPng));
    EXPECT_EQ(reader.GetCurrentIndex(), 3u);
    ASSERT_TRUE(reader.NextEntry(0));
    EXPECT_EQ(reader.GetCurrentIndex(), 4u);
    EXPECT_FALSE(reader.NextEntry(0));
    reader.ResetIteration();
    EXPECT_EQ(reader.GetCurrentIndex(), 0u);
}

// A package without entries is valid and opens. The current entry is then a record with size 0
// instead of an access outside the empty directory.
TEST_F(PackageReaderTest, EmptyPackageHasNoEntries)
{
    MemoryPackageReader reader(tools::BuildPackageImage({}));
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetEntryCount(), 0u);
    EXPECT_FALSE(reader.NextEntry(0));
    EXPECT_EQ(reader.GetCurrentEntry().nSize, 0u);
    std::vector<u8> data;
    EXPECT_FALSE(reader.LoadEntry(0, data));
}

TEST_F(PackageReaderTest, CorruptPackagesAreRefused)
{
    struct Case
    {
        const char* pName;
        std::function<void(std::vector<u8>&)> corrupt;
        PackageRefusal refusal;
        // The entry at fault for EntryPastEnd; 0 for the refusals that concern the package as a
        // whole.
        u32 nEntry;
    };
    const Case cases[] = {
        {"shorter than the header", [](std::vector<u8>& image) { image.resize(PACKAGE_HEADER_SIZE - 1); },
         PackageRefusal::ShortHeader, 0},
        {"more entries than records",
         [](std::vector<u8>& image) { SetWord(image, PACKAGE_ENTRY_COUNT_OFFSET, 6); },
         PackageRefusal::MoreEntriesThanRecords, 0},
        {"records past the end",
         [](std::vector<u8>& image)
         {
             // Both counts are raised alike, so the comparison of entries with records passes and
             // the length of the directory has to be what refuses the package.
             SetWord(image, PACKAGE_ENTRY_COUNT_OFFSET, 0x7FFFFFFF);
             SetWord(image, PACKAGE_RECORD_COUNT_OFFSET, 0x7FFFFFFF);
         },
         PackageRefusal::DirectoryPastEnd, 0},
        {"directory cut short", [](std::vector<u8>& image) { image.resize(RecordField(4, 3)); },
         PackageRefusal::DirectoryPastEnd, 0},
        {"offset past the end",
         [](std::vector<u8>& image) { SetWord(image, RecordField(2, 3), 0xFFFFFFF0u); },
         PackageRefusal::EntryPastEnd, 2},
        {"size past the end", [](std::vector<u8>& image) { SetWord(image, RecordField(4, 4), 5); },
         PackageRefusal::EntryPastEnd, 4},
        {"offset plus size wraps",
         [](std::vector<u8>& image)
         {
             // In 32 bits 0xFFFFFFFF + 2 wraps round to 1, which would look like an end well
             // inside the file. The case passes only if the sum is checked without wrapping.
             SetWord(image, RecordField(1, 3), 0xFFFFFFFFu);
             SetWord(image, RecordField(1, 4), 2);
         },
         PackageRefusal::EntryPastEnd, 1},
        {"last entry cut short", [](std::vector<u8>& image) { image.pop_back(); },
         PackageRefusal::EntryPastEnd, 4},
    };
    for (const Case& c : cases)
    {
        // Damages a new image for each case, then gives the same bytes to both readers, which must
        // agree on the reason and on the entry.
        std::vector<u8> image = SampleImage();
        c.corrupt(image);
        const MemoryPackageReader memoryReader(image);
        const PackageReader fileReader(WriteFile(image));
        for (const PackageReader* pReader : {static_cast<const PackageReader*>(&memoryReader), &fileReader})
        {
            EXPECT_FALSE(pReader->IsOpen()) << c.pName;
            EXPECT_EQ(pReader->GetRefusal(), c.refusal) << c.pName;
            EXPECT_EQ(pReader->GetRefusedEntry(), c.nEntry) << c.pName;
        }
    }
    EXPECT_EQ(PackageReader(m_folder.GetPath() + "/none.qvr").GetRefusal(), PackageRefusal::CannotOpen);
    EXPECT_EQ(PackageReader(m_folder.GetPath()).GetRefusal(), PackageRefusal::NotRegularFile);
    // No bytes at all count as a package that cannot be opened, not as one with a short header.
    EXPECT_EQ(MemoryPackageReader(std::span<const u8>()).GetRefusal(), PackageRefusal::CannotOpen);
}

// The entry count, not the number of records, limits what can be reached. Record 2 is intact but
// lies beyond the count of 2, so loading it fails, and record 4 reads as empty although its size
// in the file is 4.
TEST_F(PackageReaderTest, FewerEntriesThanRecordsWalksOnlyTheEntries)
{
    std::vector<u8> image = SampleImage();
    SetWord(image, PACKAGE_ENTRY_COUNT_OFFSET, 2);
    SetWord(image, RecordField(4, 3), 0xFFFFFFF0u); // beyond N: never read, so not refused
    MemoryPackageReader reader(image);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.GetEntryCount(), 2u);
    std::vector<u8> data;
    EXPECT_FALSE(reader.LoadEntry(2, data));
    EXPECT_EQ(reader.GetRecord(4).nSize, 0u);
}

// The ranges checked at opening can be out of date by the time an entry is read. Cutting 2 bytes
// leaves half of Help.txt's 4, so loading entry 4 must fail and hand back no partial data, while
// entry 0, which lies before the cut, still loads.
TEST_F(PackageReaderTest, EntryThatShrankAfterOpeningIsNotRead)
{
    const std::vector<u8> image = SampleImage();
    const std::string path = WriteFile(image);
    PackageReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_TRUE(host::WriteWholeFile(path, std::span(image).first(image.size() - 2)));
    std::vector<u8> data;
    EXPECT_FALSE(reader.LoadEntry(4, data));
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(reader.LoadEntry(0, data));
}

// After Close the reader acts like one without entries, so a late LoadEntry fails even though
// index 0 was valid before.
TEST_F(PackageReaderTest, CloseDropsTheDirectory)
{
    MemoryPackageReader reader(SampleImage());
    reader.Close();
    EXPECT_EQ(reader.GetEntryCount(), 0u);
    std::vector<u8> data;
    EXPECT_FALSE(reader.LoadEntry(0, data));
}

} // namespace
