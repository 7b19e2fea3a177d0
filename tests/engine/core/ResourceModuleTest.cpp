/*
 * Drives a ResourceModule through direct calls and through events sent by a GameCore, using
 * packages and loose files written for each test. Entries are found by a NameKey made from the
 * base name and a category such as .imge, so Button.pps, Button.png and Button.bmp share one key.
 * Loading fills the table, and ReadEntryData then supplies an entry's bytes, from the file if they
 * are not held. The tests also follow the count of open files and the path of a failed load into
 * the daily log and the posted reports.
 */
#include "engine/core/ResourceModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/QuarvelReturn.h"
#include "host/Files.h"
#include "host/Paths.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/engine/ErrorListener.h"
#include "tools/PackageBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace engine;
using engine::test::ErrorListener;

std::vector<u8> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The length comes from nSize, so the zero byte stored after the data is left out. A null entry
// gives a text that a failed comparison can print.
std::string Text(const ResourceEntry* pEntry)
{
    return pEntry != nullptr ? std::string(reinterpret_cast<const char*>(pEntry->pData.get()), pEntry->nSize)
                             : "<null>";
}

class ResourceModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The old program folder must be read before it is replaced, since TearDown puts it back.
        m_saved = host::GetProgramFolder();
        host::SetProgramFolder(m_folder.GetPath());
        auto pModule = std::make_unique<ResourceModule>();
        // The raw pointer is taken before the move because m_core owns the module afterwards. It
        // stays usable only while the core keeps the module loaded.
        m_pModule = pModule.get();
        ASSERT_EQ(m_core.LoadModule(std::move(pModule), ModuleStart::Active, ModuleGuard::Guarded),
                  QUARVEL_RETURN_OK);
    }
    void TearDown() override { host::SetProgramFolder(m_saved); }

    // Returns the name so that the call can stand inside LoadPackage. EXPECT is used because a
    // gtest ASSERT needs a void function.
    std::string WritePackage(const std::string& name, const std::vector<tools::PackageSource>& sources)
    {
        const std::vector<u8> image = tools::BuildPackageImage(sources);
        EXPECT_TRUE(host::WriteWholeFile(name, image));
        return name;
    }

    void WriteLoose(const std::string& name, const std::string& content)
    {
        EXPECT_TRUE(host::WriteWholeFile(name, Bytes(content)));
    }

    // The text travels as a plain integer address and lives only until the caller's statement
    // ends, so the module has to use it during SendEvent.
    int Send(u32 nCode, const std::string& text)
    {
        return m_core.SendEvent(MODULE_ID_RESOURCE, nCode, reinterpret_cast<std::uintptr_t>(text.c_str()), 0);
    }

    std::string ReadDailyLog() const
    {
        std::vector<u8> bytes;
        // The read result is ignored: if nothing was read, the caller's searches for log lines
        // fail instead.
        static_cast<void>(host::ReadWholeFile(GetDailyLogName(host::GetLocalTime()), bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    // Members are destroyed in reverse order, so m_core and the module it owns, with its open
    // files, go before this folder.
    ScratchFolder m_folder;
    std::string m_saved;
    GameCore m_core;
    ResourceModule* m_pModule = nullptr;
    const NameKey m_button = MakeNameKey("Button.imge");
};

TEST_F(ResourceModuleTest, InterfaceValues)
{
    EXPECT_EQ(m_pModule->GetModuleID(), 1001u);
    EXPECT_STREQ(m_pModule->GetModuleName(), "ResourceModule");
    EXPECT_EQ(m_pModule->GetEventQueueLimit(), 8192u);
    EXPECT_EQ(m_pModule->GetTickInterval(), 10u);
    EXPECT_EQ(m_pModule->OnEvent(4242, 0, 0), QUARVEL_RETURN_OK);
}

TEST_F(ResourceModuleTest, FirstPackageLoadedWinsForADuplicateKey)
{
    const std::string first =
        WritePackage("first.qvr", {{"Button.pps", Bytes("first")}, {"A.png", Bytes("a")}});
    const std::string second =
        WritePackage("second.qvr", {{"Button.png", Bytes("second")}, {"B.png", Bytes("b")}});
    EXPECT_EQ(m_pModule->OnEvent(MC_RES_LOAD_PACKAGE, reinterpret_cast<std::uintptr_t>(first.c_str()), 0), 2);
    // The answer counts the entries in the package, not the new keys: Button is already held, yet
    // 2 comes back. The table then has 2 + 2 - 1 = 3 entries.
    EXPECT_EQ(m_pModule->OnEvent(MC_RES_LOAD_PACKAGE, reinterpret_cast<std::uintptr_t>(second.c_str()), 0),
              2);
    EXPECT_EQ(m_pModule->GetResourceCount(), 3u);
    ResourceEntry* pEntry = m_pModule->ReadEntryData(m_button);
    EXPECT_EQ(Text(pEntry), "first");
    ASSERT_NE(pEntry, nullptr);
    // The type code keeps the real extension, .pps, while the category is the shared .imge that
    // forms the key.
    EXPECT_EQ(pEntry->nTypeCode, MakeTypeCode(".pps"));
    EXPECT_EQ(pEntry->nCategory, RSHash(".imge"));
    EXPECT_EQ(pEntry->nFlags, 33u);
    // One zero byte follows the data and is not counted in nSize.
    EXPECT_EQ(pEntry->pData[pEntry->nSize], 0);
    EXPECT_EQ(Text(m_pModule->ReadEntryData(MakeNameKey("B.imge"))), "b");
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 2u);
}

// Unlike a second package, a loose file takes over a key that is already held, and the entry's
// type code and flags change with it.
TEST_F(ResourceModuleTest, LooseFileReplacesAPackageEntry)
{
    m_pModule->LoadPackage(WritePackage("skin.qvr", {{"Button.pps", Bytes("pps")}}));
    WriteLoose("Button.png", "loose png");
    ASSERT_EQ(Send(MC_RES_LOAD_FILE, "Button.png"), false) << "the command answers 0";
    const ResourceEntry* pEntry = m_pModule->ReadEntryData(m_button);
    EXPECT_EQ(Text(pEntry), "loose png");
    EXPECT_EQ(pEntry->nTypeCode, MakeTypeCode(".png"));
    EXPECT_EQ(pEntry->nFlags, 17u);
    EXPECT_EQ(pEntry->nSize, 9u) << "a loose file's size is its length";
    EXPECT_EQ(pEntry->pData[9], 0);
}

TEST_F(ResourceModuleTest, LoadFileNamesAndFailures)
{
    WriteLoose("any.wav", "RIFF");
    NameKey key;
    // The third argument replaces the file's base name, but the category still comes from the
    // file: .wav gives SndThrow.sound.
    ASSERT_TRUE(m_pModule->LoadFile(key, "any.wav", "SndThrow"));
    EXPECT_EQ(key, MakeNameKey("SndThrow.sound"));
    EXPECT_FALSE(m_pModule->LoadFile(key, "missing.wav", nullptr));
    // A failed load resets the key, which still held SndThrow.sound from the call before.
    EXPECT_EQ(key, NameKey{});
    // A folder with a picture's extension must be refused, as some platforms let a folder be
    // opened like a file.
    ASSERT_TRUE(host::MakeFolders("folder.png"));
    EXPECT_FALSE(m_pModule->LoadFile(key, "folder.png", nullptr));
    EXPECT_EQ(m_pModule->GetResourceCount(), 1u);
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 1u);
}

TEST_F(ResourceModuleTest, LoadFolderAddsItsFilesButNotItsSubfolders)
{
    ASSERT_TRUE(host::MakeFolders("res/sub"));
    WriteLoose("res/One.png", "1");
    WriteLoose("res/Two.txt", "2");
    WriteLoose("res/sub/Three.png", "3");
    EXPECT_EQ(Send(MC_RES_LOAD_FOLDER, "res"), false);
    EXPECT_EQ(m_pModule->GetResourceCount(), 2u);
    EXPECT_TRUE(m_pModule->HasResource(MakeNameKey("One.imge")));
    EXPECT_TRUE(m_pModule->HasResource(MakeNameKey("Two.text")));
    EXPECT_FALSE(m_pModule->HasResource(MakeNameKey("Three.imge")));
    // A trailing backslash is accepted, and both files are counted again although their keys are
    // already held.
    EXPECT_EQ(m_pModule->LoadFolder("res\\"), 2u);
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 2u)
        << "reloaded files replace their entries and close the old files";
}

TEST_F(ResourceModuleTest, RemovingAPackageEntryKeepsThePackageReadable)
{
    m_pModule->LoadPackage(
        WritePackage("skin.qvr", {{"Button.png", Bytes("btn")}, {"Back.png", Bytes("back")}}));
    m_pModule->RemoveResource(m_button);
    EXPECT_FALSE(m_pModule->HasResource(m_button));
    // Both entries read from the same package file, so it has to stay open while Back remains.
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 1u);
    EXPECT_EQ(Text(m_pModule->ReadEntryData(MakeNameKey("Back.imge"))), "back");
    // Removing a key that is no longer there does nothing.
    m_pModule->RemoveResource(m_button);

    WriteLoose("Loose.png", "x");
    NameKey key;
    ASSERT_TRUE(m_pModule->LoadFile(key, "Loose.png", nullptr));
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 2u);
    // The .bmp name removes the entry loaded from Loose.png, because both extensions lead to the
    // key Loose.imge.
    m_pModule->RemoveResourceByName("Loose.bmp");
    EXPECT_FALSE(m_pModule->HasResource(key));
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 1u) << "a loose file is closed with its entry";
}

TEST_F(ResourceModuleTest, FreedBytesAreReadAgainFromTheFileOnly)
{
    m_pModule->LoadPackage(WritePackage("skin.qvr", {{"Button.png", Bytes("btn")}}));
    ResourceEntry* pEntry = m_pModule->ReadEntryData(m_button);
    ASSERT_NE(pEntry, nullptr);
    // Dropping the bytes leaves the entry in the table, and the next read fetches them from the
    // package again.
    pEntry->pData.reset();
    EXPECT_EQ(Text(m_pModule->ReadEntryData(m_button)), "btn");

    NameKey key;
    m_pModule->AddResource(key, "Mem.png", Bytes("mem"));
    EXPECT_EQ(key, MakeNameKey("Mem.imge"));
    ResourceEntry* pMemory = m_pModule->ReadEntryData(key);
    EXPECT_EQ(Text(pMemory), "mem");
    EXPECT_EQ(pMemory->nFlags, 17u);
    // An entry added from memory has no file behind it, so once its bytes are dropped GetResource
    // can only answer null.
    pMemory->pData.reset();
    EXPECT_EQ(m_pModule->GetResource(key), nullptr);
    EXPECT_EQ(m_pModule->GetResource(MakeNameKey("Unknown.imge")), nullptr);
}

TEST_F(ResourceModuleTest, EmptyPackageEntryStaysEmpty)
{
    // The second entry makes the package longer than its empty one, so a size of 0 taken to mean
    // the whole file would show up.
    m_pModule->LoadPackage(WritePackage("skin.qvr", {{"Empty.png", {}}, {"Full.png", Bytes("0123456789")}}));
    const ResourceEntry* pEntry = m_pModule->ReadEntryData(MakeNameKey("Empty.imge"));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->nSize, 0u) << "not the length of the whole package";
    EXPECT_EQ(pEntry->pData[0], 0);
}

TEST_F(ResourceModuleTest, PackageImageEntriesAreCopiedAtOnce)
{
    std::vector<u8> image =
        tools::BuildPackageImage({{"Button.png", Bytes("img")}, {"Snd.wav", Bytes("wav")}});
    EXPECT_EQ(m_core.SendEvent(MODULE_ID_RESOURCE, MC_RES_LOAD_PACKAGE_MEMORY,
                               reinterpret_cast<std::uintptr_t>(image.data()), image.size()),
              false);
    // Overwriting the source shows that the entries hold copies. It must come before clear, after
    // which there would be no elements left to fill.
    std::fill(image.begin(), image.end(), u8{0});
    image.clear();
    EXPECT_EQ(Text(m_pModule->ReadEntryData(m_button)), "img");
    EXPECT_EQ(Text(m_pModule->ReadEntryData(MakeNameKey("Snd.sound"))), "wav");
    EXPECT_EQ(m_pModule->ReadEntryData(m_button)->pFile, nullptr);
    EXPECT_EQ(m_pModule->ReadEntryData(m_button)->nFlags, 33u);

    const std::vector<u8> second = tools::BuildPackageImage({{"Button.bmp", Bytes("other")}});
    // The entry is counted although its key is taken; the first image's bytes stay, as with
    // packages on disk.
    EXPECT_EQ(m_pModule->LoadPackageFromMemory(second), 1u);
    EXPECT_EQ(Text(m_pModule->ReadEntryData(m_button)), "img");
}

TEST_F(ResourceModuleTest, PackageThatFailsIsLoggedAndReportedToTheErrorListener)
{
    std::vector<std::string> reports;
    ASSERT_EQ(m_core.LoadModule(std::make_unique<ErrorListener>(reports), ModuleStart::Active,
                                ModuleGuard::Unguarded),
              QUARVEL_RETURN_OK);
    std::vector<u8> corrupt = tools::BuildPackageImage({{"Button.png", Bytes("img")}});
    // Without its last byte the package is refused as a whole: no entry is added and no file stays
    // open.
    corrupt.pop_back();
    ASSERT_TRUE(host::WriteWholeFile("bad.qvr", corrupt));
    EXPECT_EQ(m_pModule->LoadPackage("bad.qvr"), 0u);
    EXPECT_EQ(m_pModule->LoadPackage("skins\\none.qvr"), 0u);
    EXPECT_EQ(m_pModule->LoadPackageFromMemory(corrupt), 0u);
    EXPECT_EQ(m_pModule->GetResourceCount(), 0u);
    EXPECT_EQ(m_pModule->GetOpenFileCount(), 0u);
    const std::string log = ReadDailyLog();
    // The log line has six leading spaces and a CRLF ending, while the listener receives the bare
    // message.
    EXPECT_NE(log.find("      资源包bad.qvr加载失败!\r\n"), std::string::npos);
    EXPECT_NE(log.find("      资源包skins\\none.qvr加载失败!\r\n"), std::string::npos);
    // Each of the three failures has posted one report, and these wait in the queue until RunFrame
    // delivers them in order.
    EXPECT_EQ(m_core.GetPostedCount(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
    m_core.RunFrame();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], "资源包bad.qvr加载失败!");
    // The image from memory has no file name, so only the start of its message is checked.
    EXPECT_TRUE(reports[2].starts_with("资源包"));
}

TEST_F(ResourceModuleTest, ReportsWithoutAListenerAreDroppedWithTheirTexts)
{
    EXPECT_EQ(m_pModule->LoadPackage("none.qvr"), 0u);
    m_core.RunFrame();
    // The frame empties the queue even though no module is there to take the report.
    EXPECT_EQ(m_core.GetPostedCount(), 0u);
}

TEST(ResourceModuleUnloadTest, EntriesReadBeforeUnloadStayReadable)
{
    ScratchFolder folder;
    const std::string path = folder.GetPath() + "/skin.qvr";
    ASSERT_TRUE(host::WriteWholeFile(
        path, tools::BuildPackageImage({{"Button.png", Bytes("btn")}, {"Back.png", Bytes("back")}})));
    // The module is used without a GameCore and without a changed program folder, hence the full
    // path. It is declared after the folder so that it is destroyed first.
    ResourceModule module;
    EXPECT_EQ(module.LoadPackage(path), 2u);
    // Only Button is read before Unload, which closes the package. Its bytes are then already
    // held, while Back's can no longer be fetched.
    EXPECT_NE(module.GetResource(MakeNameKey("Button.imge")), nullptr);
    module.Unload();
    EXPECT_EQ(module.GetOpenFileCount(), 0u);
    EXPECT_EQ(Text(module.ReadEntryData(MakeNameKey("Button.imge"))), "btn");
    EXPECT_EQ(module.GetResource(MakeNameKey("Back.imge")), nullptr);
}

} // namespace
