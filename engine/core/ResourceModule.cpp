/*
 * Keeps a map from NameKey to resource entries and fills it from loose files, folders, packages on
 * disk and package images in memory. Files on disk are registered with an open handle and read by
 * ReadEntryData on first request, while memory images and added data carry their bytes from the
 * start. Entries borrow raw file pointers whose owners sit in m_openFiles, so the two containers
 * have to change together. Loose resources displace an entry with the same key through
 * ReplaceEntry, whereas package records give way to one already present. OnEvent maps command
 * codes to the loaders.
 */
#include "engine/core/ResourceModule.h"

#include "engine/core/EngineLog.h"
#include "engine/core/MemoryPackageReader.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/PackageReader.h"
#include "engine/core/PackageRecord.h"
#include "engine/core/QuarvelReturn.h"
#include "host/Files.h"
#include "host/Paths.h"

#include <algorithm>
#include <cinttypes>
#include <string>

namespace engine
{

namespace
{

// Command parameters carry text as an address, so the sender must pass a null-terminated string
// that stays valid during the call.
const char* AsText(std::uintptr_t p)
{
    return reinterpret_cast<const char*>(p);
}

// The file's length, or 0 when it cannot be measured or does not fit a resource's size.
u32 MeasureFile(std::FILE* pFile)
{
    if (std::fseek(pFile, 0, SEEK_END) != 0)
        return 0;
    const long nLength = std::ftell(pFile);
    // ftell returns -1 on failure, which the test for a positive length turns into 0 as well.
    return nLength > 0 && nLength <= 0x7FFFFFFF ? static_cast<u32>(nLength) : 0;
}

// The directory entry for one record of a package, before its bytes or file are attached.
ResourceEntry MakePackageEntry(const PackageRecord& record)
{
    ResourceEntry entry;
    entry.key = record.GetKey();
    entry.nTypeCode = record.nTypeCode;
    entry.nCategory = LookupCategoryHash(record.nTypeCode);
    entry.nFlags = ResourceEntry::RESOURCE_FLAGS_PACKAGE;
    entry.nOffset = record.nOffset;
    entry.nSize = record.nSize;
    return entry;
}

} // namespace

int ResourceModule::Unload()
{
    // The borrowed pointers are dropped before the files close, so no entry is left with a
    // dangling one. The directory itself stays: entries already read still serve their bytes, and
    // ReadEntryData returns null for the others.
    for (auto& [key, entry] : m_directory)
        entry.pFile = nullptr;
    m_openFiles.clear();
    return 1;
}

u32 ResourceModule::GetModuleID() const
{
    return MODULE_ID_RESOURCE;
}

int ResourceModule::OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2)
{
    switch (nCode)
    {
    case MC_RES_LOAD_FILE:
        if (p1 != 0)
        {
            NameKey key;
            static_cast<void>(LoadFile(key, AsText(p1), nullptr));
        }
        // The sender gets 0 whether or not the file opened, unlike the folder and package
        // commands, which return counts.
        return 0;
    case MC_RES_LOAD_FOLDER:
        return p1 != 0 ? static_cast<int>(LoadFolder(AsText(p1))) : 0;
    case MC_RES_LOAD_PACKAGE:
        return p1 != 0 ? static_cast<int>(LoadPackage(AsText(p1))) : 0;
    case MC_RES_LOAD_PACKAGE_MEMORY:
        // A null address gives an empty span, whatever length p2 states.
        return static_cast<int>(LoadPackageFromMemory(
            {reinterpret_cast<const u8*>(p1), p1 != 0 ? static_cast<std::size_t>(p2) : 0}));
    default:
        return QUARVEL_RETURN_OK;
    }
}

bool ResourceModule::LoadFile(NameKey& keyOut, std::string_view path, const char* pName)
{
    keyOut = {};
    FilePointer pFile = host::OpenFileForReading(path);
    if (!pFile)
        return false;
    const ResourceName name = MakeResourceName(path, pName);
    ResourceEntry entry;
    entry.key = name.key;
    entry.nTypeCode = name.nTypeCode;
    entry.nCategory = name.nCategory;
    // The raw pointer has to be taken before the owner moves into m_openFiles. The size is not set
    // here; ReadEntryData measures the file on the first read.
    entry.pFile = pFile.get();
    entry.nFlags = ResourceEntry::RESOURCE_FLAGS_LOOSE;
    m_openFiles.push_back(std::move(pFile));
    ReplaceEntry(std::move(entry));
    keyOut = name.key;
    return true;
}

void ResourceModule::AddResource(NameKey& keyOut, std::string_view name, std::vector<u8> data)
{
    const ResourceName resourceName = MakeResourceName(name);
    ResourceEntry entry;
    entry.key = resourceName.key;
    entry.nTypeCode = resourceName.nTypeCode;
    entry.nCategory = resourceName.nCategory;
    entry.nFlags = ResourceEntry::RESOURCE_FLAGS_LOOSE;
    entry.nSize = static_cast<u32>(data.size());
    // The spare byte is zeroed by make_unique, so text data ends in a terminator. It also makes
    // the buffer non-null for empty data, which ReadEntryData then takes as loaded.
    entry.pData = std::make_unique<u8[]>(data.size() + 1);
    std::copy(data.begin(), data.end(), entry.pData.get());
    ReplaceEntry(std::move(entry));
    keyOut = resourceName.key;
}

void ResourceModule::ReplaceEntry(ResourceEntry entry)
{
    const NameKey key = entry.key;
    // The old entry must go first, because emplace does not overwrite an existing key. Removal
    // also closes a loose file the old entry owned.
    RemoveResource(key);
    m_directory.emplace(key, std::move(entry));
}

u32 ResourceModule::LoadFolder(std::string_view path)
{
    std::string folder(path);
    // Names are appended directly, so "data" becomes "data\" while "data/" stays as it is.
    if (!folder.ends_with('\\') && !folder.ends_with('/'))
        folder += '\\';
    u32 nAdded = 0;
    for (const std::string& name : host::ListFolder(folder))
    {
        const std::string full = folder + name;
        NameKey key;
        // A file that replaces an earlier resource of the same key still counts, so the result can
        // exceed the growth of the directory.
        if (!host::IsFolder(full) && LoadFile(key, full, nullptr))
            ++nAdded;
    }
    return nAdded;
}

void ResourceModule::ReportPackageFailure(const char* pText)
{
    // The text goes in as an argument and not as the format, since it can contain a path with
    // percent signs.
    EngineLog("%s", pText);
    // The event gets its own heap copy with a release function, because the callers' text lives in
    // their local variables.
    PostEvent(MODULE_ID_ERROR, MC_ERR_MODULE_CRASH, MakeHeapText(pText), 0, ReleaseHeapTextP1);
}

u32 ResourceModule::LoadPackage(std::string_view path)
{
    const PackageReader reader(path);
    // The reader is local to this call, so a separate handle is opened that outlives it and serves
    // later reads.
    FilePointer pFile = reader.IsOpen() ? host::OpenFileForReading(reader.GetPath()) : nullptr;
    if (!pFile)
    {
        const std::string text = "资源包" + std::string(path) + "加载失败!";
        ReportPackageFailure(text.c_str());
        return 0;
    }
    // The entries of one package share this handle, so removing a single entry must not close it.
    std::FILE* pShared = pFile.get();
    m_openFiles.push_back(std::move(pFile));
    const u32 nEntries = reader.GetEntryCount();
    for (u32 i = 0; i < nEntries; ++i)
    {
        const PackageRecord record = reader.GetRecord(i);
        // The first holder of a key wins, also between two records of the same package. A package
        // meant to override another has to be loaded before it.
        if (m_directory.contains(record.GetKey()))
            continue;
        ResourceEntry entry = MakePackageEntry(record);
        entry.pFile = pShared;
        m_directory.emplace(entry.key, std::move(entry));
    }
    return nEntries;
}

u32 ResourceModule::LoadPackageFromMemory(std::span<const u8> image)
{
    const MemoryPackageReader reader(image);
    if (!reader.IsOpen())
    {
        char text[128] = {};
        std::snprintf(text, sizeof text, "资源包%" PRIxPTR "加载失败!",
                      reinterpret_cast<std::uintptr_t>(image.data()));
        ReportPackageFailure(text);
        return 0;
    }
    const u32 nEntries = reader.GetEntryCount();
    for (u32 i = 0; i < nEntries; ++i)
    {
        const PackageRecord record = reader.GetRecord(i);
        if (m_directory.contains(record.GetKey()))
            continue;
        ResourceEntry entry = MakePackageEntry(record);
        // Adding a size_t one keeps the sum from wrapping at 32 bits where size_t is wider.
        entry.pData = std::make_unique<u8[]>(record.nSize + std::size_t{1});
        // A record that cannot be read is left out altogether, so its key stays free for a later
        // load.
        if (!reader.ReadEntry(i, {entry.pData.get(), record.nSize}))
            continue;
        m_directory.emplace(entry.key, std::move(entry));
    }
    // Skipped duplicates and unreadable records count too, so this can exceed the number of
    // entries added.
    return nEntries;
}

bool ResourceModule::HasResource(const NameKey& key) const
{
    return m_directory.contains(key);
}

u8* ResourceModule::GetResource(const NameKey& key)
{
    ResourceEntry* pEntry = ReadEntryData(key);
    return pEntry != nullptr ? pEntry->pData.get() : nullptr;
}

// The returned pointer stays valid until the entry is removed or replaced, as map nodes do not
// move when others are added.
ResourceEntry* ResourceModule::ReadEntryData(const NameKey& key)
{
    const auto it = m_directory.find(key);
    if (it == m_directory.end())
        return nullptr;
    ResourceEntry& entry = it->second;
    if (entry.pData)
        return &entry;
    if (entry.pFile == nullptr)
        return nullptr;
    // Only a loose file learns its size here; a package entry of size 0 is empty.
    if (entry.nSize == 0 && entry.OwnsFile())
        entry.nSize = MeasureFile(entry.pFile);
    auto pData = std::make_unique<u8[]>(entry.nSize + std::size_t{1});
    // The seek is needed on each read because package entries share one file position. The bytes
    // go to a local buffer first, so a failed seek or short read leaves the entry unread and the
    // next call tries again.
    if (std::fseek(entry.pFile, static_cast<long>(entry.nOffset), SEEK_SET) != 0 ||
        std::fread(pData.get(), 1, entry.nSize, entry.pFile) != entry.nSize)
        return nullptr;
    entry.pData = std::move(pData);
    return &entry;
}

void ResourceModule::RemoveResourceByName(std::string_view name)
{
    // The key is derived as AddResource derives it, so a resource added under a name is found by
    // that name again.
    RemoveResource(MakeResourceName(name).key);
}

void ResourceModule::RemoveResource(const NameKey& key)
{
    const auto it = m_directory.find(key);
    if (it == m_directory.end())
        return;
    const ResourceEntry& entry = it->second;
    // The file has to be closed before the map node is erased, since the comparison reads
    // entry.pFile through a reference into that node.
    if (entry.OwnsFile() && entry.pFile != nullptr)
    {
        std::erase_if(m_openFiles, [&](const FilePointer& pFile) { return pFile.get() == entry.pFile; });
    }
    m_directory.erase(it);
}

} // namespace engine
