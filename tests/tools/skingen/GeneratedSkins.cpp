/*
 * Loads the generated skin packages into one resource module and answers lookups by table row: a
 * row gives a key, the key gives the stored bytes, and the bytes give a decoded picture. The
 * constructor loads the packages when Get() is first called, so lookups through the instance find
 * them in place.
 */
#include "tests/tools/skingen/GeneratedSkins.h"

#include "engine/core/NameKey.h"
#include "engine/core/PpsCodec.h"
#include "tools/skingen/SkinTable.h"

#include <memory>

GeneratedSkins& GeneratedSkins::Get()
{
    static GeneratedSkins skins;
    return skins;
}

GeneratedSkins::GeneratedSkins()
{
    auto pModule = std::make_unique<engine::ResourceModule>();
    // Taken before the move below empties pModule; m_core owns the module from then on.
    m_pResources = pModule.get();
    static_cast<void>(
        m_core.LoadModule(std::move(pModule), engine::ModuleStart::Active, engine::ModuleGuard::Guarded));
    for (int i = 0; i < skingen::SKIN_PACKAGE_COUNT; ++i)
        m_pResources->LoadPackage(GetPath(skingen::GetPackagePath(static_cast<skingen::SkinPackage>(i))));
}

std::string GeneratedSkins::GetPath(std::string_view relative)
{
    // A system path in GBK, as the game names its packages; host/ finds the UTF-8 name on disk.
    return std::string(QV_PROGRAM_FOLDER) + "/" + std::string(relative);
}

engine::NameKey GeneratedSkins::GetKey(const skingen::SkinRow& row)
{
    return engine::MakeNameKey(skingen::GetLookupName(row));
}

std::span<const u8> GeneratedSkins::GetBytes(const skingen::SkinRow& row)
{
    const engine::ResourceEntry* pEntry = m_pResources->ReadEntryData(GetKey(row));
    // An entry without data counts the same as a name that was not found.
    if (pEntry == nullptr || !pEntry->pData)
        return {};
    // The span copies nothing and views the entry's own buffer.
    return {pEntry->pData.get(), pEntry->nSize};
}

engine::ImageRecord GeneratedSkins::Decode(const skingen::SkinRow& row)
{
    engine::ImageRecord image;
    static_cast<void>(engine::DecodePps(GetBytes(row), image));
    return image;
}

const skingen::SkinRow* GeneratedSkins::FindRow(std::string_view name)
{
    for (const skingen::SkinRow& row : skingen::GetSkinTable())
    {
        if (row.name == name)
            return &row;
    }
    return nullptr;
}
