/*
 * Maps a row's kind and package to the names used for them: file extension, lookup name, package
 * path and display name. The extension ties these to the generator, which appends it to a row's
 * name when packing, while GetLookupName hands it to the engine's own name normalising. The two
 * tables are indexed directly by enum value, so their order must follow the enums.
 */
#include "tools/skingen/SkinRow.h"

#include "engine/core/NameKey.h"

#include <array>

namespace skingen
{

std::string_view GetFileExtension(SkinKind kind)
{
    switch (kind)
    {
    case SkinKind::Cursor:
        return ".cur";
    case SkinKind::Icon:
        return ".png";
    case SkinKind::Text:
        return ".txt";
    case SkinKind::Sound:
        return ".wav";
    case SkinKind::Music:
        return ".mid";
    default:
        return ".pps";
    }
}

std::string GetLookupName(const SkinRow& row)
{
    // Normalising works on a copy, so the row keeps its name as written.
    std::string name = row.name;
    engine::NormaliseResourceName(name, GetFileExtension(row.kind));
    return name;
}

// Paths are relative to the program folder. WriteAll creates only skins and res, so a path in
// another folder would need that folder made first.
std::string_view GetPackagePath(SkinPackage package)
{
    static constexpr std::array<std::string_view, SKIN_PACKAGE_COUNT> PATHS = {"skins/frame.qvr",
                                                                               "skins/common.qvr",
                                                                               "skins/gameresult.qvr",
                                                                               "skins/malesound.qvr",
                                                                               "skins/femalesound.qvr",
                                                                               "skins/聊天框资源包.qvr",
                                                                               "skins/qvface_nuvinuvi.qvr",
                                                                               "skins/qvfaces_nuvinuvi.qvr",
                                                                               "skins/replay.qvr",
                                                                               "skins/huodong.qvr",
                                                                               "res/program.qvr"};
    // There is no range check, so SKIN_PACKAGE_COUNT itself must not be passed.
    return PATHS[static_cast<std::size_t>(package)];
}

std::string_view GetKindName(SkinKind kind)
{
    // A new kind needs its name at the matching place and a larger array size.
    static constexpr std::array<std::string_view, 10> NAMES = {
        "picture", "button", "animation", "digit strip", "tiles", "cursor", "icon", "text", "sound", "music"};
    return NAMES[static_cast<std::size_t>(kind)];
}

} // namespace skingen
