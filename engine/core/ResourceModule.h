#pragma once

#include "engine/core/EngineModule.h"
#include "engine/core/NameKey.h"
#include "engine/core/ResourceEntry.h"
#include "host/Files.h"
#include "host/Types.h"

#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine
{

// The engine's directory of resources, by NameKey, from packages, package images, loose files
// and folders. It acts on commands sent to it; posted events are not dispatched.
class ResourceModule : public EngineModule
{
public:
    ResourceModule() = default;
    ~ResourceModule() override = default;

    int Unload() override;
    [[nodiscard]] u32 GetModuleID() const override;
    [[nodiscard]] const char* GetModuleName() const override { return "ResourceModule"; }
    int OnEvent(u32 nCode, std::uintptr_t p1, std::uintptr_t p2) override;

    // Adds one loose file, replacing a resource of the same name; the key is {0, 0, 0} and
    // false is returned when the file will not open.
    virtual bool LoadFile(NameKey& keyOut, std::string_view path, const char* pName);
    // Adds bytes already in memory under the key of the file name, replacing a resource of
    // the same name.
    virtual void AddResource(NameKey& keyOut, std::string_view name, std::vector<u8> data);
    // Adds the files of one folder (not its subfolders); returns how many were added.
    virtual u32 LoadFolder(std::string_view path);
    // Adds every entry of a package whose key is not present yet; returns the entry count.
    virtual u32 LoadPackage(std::string_view path);
    // The same from a package image, whose entries are copied at once.
    virtual u32 LoadPackageFromMemory(std::span<const u8> image);
    [[nodiscard]] virtual bool HasResource(const NameKey& key) const;
    // The bytes, read on first use; null for an unknown key or bytes that cannot be read.
    [[nodiscard]] virtual u8* GetResource(const NameKey& key);
    // The entry with its bytes read; null when there are none.
    [[nodiscard]] virtual ResourceEntry* ReadEntryData(const NameKey& key);
    virtual void RemoveResourceByName(std::string_view name);
    virtual void RemoveResource(const NameKey& key);

    [[nodiscard]] u32 GetResourceCount() const { return static_cast<u32>(m_directory.size()); }
    [[nodiscard]] u32 GetOpenFileCount() const { return static_cast<u32>(m_openFiles.size()); }

private:
    using FilePointer = host::FilePointer;

    void ReplaceEntry(ResourceEntry entry);
    void ReportPackageFailure(const char* pText);

    std::map<NameKey, ResourceEntry> m_directory;
    std::vector<FilePointer> m_openFiles;
};

} // namespace engine
