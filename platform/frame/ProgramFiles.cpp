/*
 * Works out where the client's files and folders lie and reads its ini settings. The constructor
 * loads the match mode, the skin's colours and the hall key once, while the path methods build
 * their strings afresh on each call, from either the program folder or the hall's folder. The
 * game's ini, named after the game code, is the starting point: it can name the skin's ini and
 * also holds the advert settings.
 */
#include "platform/frame/ProgramFiles.h"

#include "host/Files.h"
#include "host/Profile.h"
#include "host/TextFormat.h"
#include "platform/comm/CommLog.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/comm/HallPaths.h"
#include "platform/frame/FrameText.h"

#include <iterator>

namespace
{

constexpr std::size_t SKIN_COLOR_TEXT_MAX = 258;
constexpr std::size_t ADVERT_URL_MAX = 259;

// The skin's colours: key and default, in the order of the colour slots.
struct SkinColorKey
{
    const char* pszKey;
    u32 nDefault;
};
// The position is the slot number in m_skinColors, so the rows must keep the order of SkinColor.
constexpr SkinColorKey SKIN_COLOR_KEYS[] = {
    {"AdvHeader", 0x355808}, {"AdvText", 0},        {"AdvBk", 0xE5F1E1}, {"AdvGrid", 0xD9E6D8},
    {"PlayerViewHeader", 0}, {"PlayerViewText", 0}, {"TitleText", 0},
};

// Callers append names directly, so the folder has to end with a separator.
std::string HallFolder()
{
    std::string folder;
    GetHallFolder(folder);
    return folder;
}

} // namespace

// The order matters: the game code is part of the ini path read first, and the skin's path must be
// stored before ReadSkinColors uses it.
CProgramFiles::CProgramFiles(std::string_view gameCode) : m_gameCode(gameCode)
{
    m_bMatchMode = host::GetProfileInt("Test", "IsMatch", 0, GetGameIniPath()) != 0;
    m_skinIniPath = GetSkinIniPath();
    ReadSkinColors();
    m_hallKey = LoadCryptKey(GetGameIniPath(), CryptKeyKind::Hall);
}

void CProgramFiles::ReadSkinColors()
{
    // Catches a colour added to one side only; it can't notice rows in the wrong order.
    static_assert(std::size(SKIN_COLOR_KEYS) == static_cast<u32>(SkinColor::Count));
    for (u32 i = 0; i < static_cast<u32>(SkinColor::Count); ++i)
    {
        // A missing key reads as an empty text, and the slot's default goes to ParseColorText
        // along with it.
        const std::string text =
            host::GetProfileString("CommColors", SKIN_COLOR_KEYS[i].pszKey, "", m_skinIniPath);
        m_skinColors[i] = ParseColorText(CutGbkText(text, SKIN_COLOR_TEXT_MAX), SKIN_COLOR_KEYS[i].nDefault);
    }
}

std::string CProgramFiles::GetModuleFolder() const
{
    std::string folder;
    GetProgramFolder(folder);
    return folder;
}

std::string CProgramFiles::GetTempFolder() const
{
    // Made on demand. A failure is only logged and the path is returned all the same, so callers
    // must expect that writing there can fail.
    const std::string folder = GetModuleFolder() + "temp/";
    if (!host::IsFolder(folder) && !host::MakeFolders(folder))
        CommLog("temp folder %s not made", folder.c_str());
    return folder;
}

std::string CProgramFiles::GetGameIniPath() const
{
    return GetModuleFolder() + m_gameCode + ".ini";
}

std::string CProgramFiles::GetSkinIniPath() const
{
    // A skin file named in the game's ini wins if it exists; otherwise the one under the program
    // folder is tried. The result is empty when neither is there.
    const std::string named = host::GetProfileString("SKIN", "Path", "", GetGameIniPath());
    if (!named.empty() && host::FileExists(named))
        return named;
    const std::string beside = GetModuleFolder() + "skins/skin.ini";
    return host::FileExists(beside) ? beside : std::string();
}

std::string CProgramFiles::GetGameHallIniPath() const
{
    return HallFolder() + "GameHall.ini";
}

std::string CProgramFiles::GetUserDataPath(i32 nUserId) const
{
    // User 1234 gets users/1234.dat under the hall's folder.
    return host::FormatText("%susers/%d.dat", HallFolder().c_str(), nUserId);
}

std::string CProgramFiles::GetPortraitFolder() const
{
    return HallFolder() + "Share/Image/portrait/";
}

std::string CProgramFiles::GetCharacterFolder(i32 nCharacterId) const
{
    return host::FormatText("%sShare/Image/Character/%d/", HallFolder().c_str(), nCharacterId);
}

std::string CProgramFiles::GetAdvertSetting(std::string_view key) const
{
    // The text is cut before it is trimmed, so leading spaces count towards the limit. It is
    // copied because TrimSpaces is given a plain character buffer.
    std::string value(
        CutGbkText(host::GetProfileString("ADVERT", key, "", GetGameIniPath()), ADVERT_URL_MAX));
    return TrimSpaces(value.data());
}
