/*
 * Builds a resource's entry name from its kind and number, then searches the program package for
 * it from the first entry on. The package is opened for the one call, and the first match is
 * loaded.
 */
#include "engine/core/ProgramResources.h"

#include "engine/core/NameKey.h"
#include "engine/core/PackageReader.h"

#include <string>

namespace engine
{

std::string ProgramResourceName(ProgramResource kind, u32 nId)
{
    switch (kind)
    {
    case ProgramResource::Cursor:
        return "cursor" + std::to_string(nId) + ".cur";
    case ProgramResource::Icon:
        return "icon" + std::to_string(nId) + ".png";
    case ProgramResource::Sound:
        break;
    }
    // Sounds leave the switch by break, so the function returns a name on every path.
    return "sound" + std::to_string(nId) + ".wav";
}

bool LoadProgramResource(ProgramResource kind, u32 nId, std::vector<u8>& out)
{
    out.clear();
    const PackageReader package(PROGRAM_PACKAGE_PATH);
    if (!package.IsOpen())
        return false;
    const ResourceName name = MakeResourceName(ProgramResourceName(kind, nId));
    for (u32 i = 0; i < package.GetEntryCount(); ++i)
    {
        // Entries are compared by key and type code, not by text, so both parts made from the name
        // must match.
        const PackageRecord record = package.GetRecord(i);
        if (record.GetKey() == name.key && record.nTypeCode == name.nTypeCode)
            return package.LoadEntry(i, out);
    }
    return false;
}

} // namespace engine
