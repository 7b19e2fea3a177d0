/*
 * Sorts failed resource lookups into expected ones and real gaps. Each lookup reported to the
 * check is compared with the keys of the game's packages, which are read from disk once and shared
 * by all checks in the process, and with the test's own list of expected names. What neither
 * accounts for is kept for the test.
 */
#include "tests/support/engine/SkinLookupCheck.h"

#include "engine/core/PackageReader.h"
#include "host/Files.h"

#include <algorithm>

namespace engine::test
{

namespace
{

std::set<NameKey> ReadPackageKeys(const std::string& folder)
{
    std::set<NameKey> keys;
    for (const std::string& name : host::ListFolder(folder))
    {
        if (!name.ends_with(".qvr"))
            continue;
        const PackageReader reader(folder + "/" + name);
        for (u32 i = 0; i < reader.GetEntryCount(); ++i)
            keys.insert(reader.GetRecord(i).GetKey());
    }
    return keys;
}

const std::set<NameKey>& GameSkinKeys()
{
    // Filled at the first call only, so packages written to the folders later in the same run are
    // not seen.
    static const std::set<NameKey> keys = []
    {
        std::set<NameKey> all = ReadPackageKeys(std::string(QV_GAME_PROGRAM_FOLDER) + "/skins");
        all.merge(ReadPackageKeys(std::string(QV_GAME_PROGRAM_FOLDER) + "/res"));
        return all;
    }();
    return keys;
}

} // namespace

std::vector<std::string> SkinLookupCheck::GetGameSkinPackages()
{
    const std::string folder = std::string(QV_GAME_PROGRAM_FOLDER) + "/skins";
    std::vector<std::string> paths;
    for (const std::string& name : host::ListFolder(folder))
        if (name.ends_with(".qvr"))
            paths.push_back(folder + "/" + name);
    return paths;
}

bool SkinLookupCheck::IsInGameSkins(const NameKey& key)
{
    return GameSkinKeys().contains(key);
}

void SkinLookupCheck::OnResourceLookup(std::string_view name, const NameKey& key, bool bFound)
{
    if (bFound || IsInGameSkins(key) || m_expected.contains(name))
        return;
    // A name looked up repeatedly is kept once, in the order of first asking.
    if (std::find(m_missing.begin(), m_missing.end(), name) == m_missing.end())
        m_missing.emplace_back(name);
}

} // namespace engine::test
