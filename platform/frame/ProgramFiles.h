#pragma once

#include "host/Types.h"
#include "platform/comm/CryptKeys.h"

#include <array>
#include <string>
#include <string_view>

// The program's folders and files, and the settings the frame reads from them once: the match
// mode of the game ini, the skin's colours and the hall's key.
class CProgramFiles
{
public:
    enum class SkinColor : u32
    {
        AdvHeader,
        AdvText,
        AdvBk,
        AdvGrid,
        PlayerViewHeader,
        PlayerViewText,
        TitleText,
        Count
    };

    // Reads the settings of the game's ini and its skin ini.
    explicit CProgramFiles(std::string_view gameCode);

    [[nodiscard]] const std::string& GetGameCode() const { return m_gameCode; }
    // The program's folder with its separator, and its temp folder (made when missing).
    [[nodiscard]] std::string GetModuleFolder() const;
    [[nodiscard]] std::string GetTempFolder() const;
    // The game's ini file beside the program, named after the game code.
    [[nodiscard]] std::string GetGameIniPath() const;
    // [SKIN] Path of the game ini when that file exists, else skins/skin.ini beside the program
    // when it exists; else empty.
    [[nodiscard]] std::string GetSkinIniPath() const;
    [[nodiscard]] std::string GetGameHallIniPath() const;
    // The hall's file of the user's settings.
    [[nodiscard]] std::string GetUserDataPath(i32 nUserId) const;
    // The hall's picture folders.
    [[nodiscard]] std::string GetPortraitFolder() const;
    [[nodiscard]] std::string GetCharacterFolder(i32 nCharacterId) const;
    // A key of the game ini's [ADVERT], without the spaces around it.
    [[nodiscard]] std::string GetAdvertSetting(std::string_view key) const;

    // The skin ini path as it was at construction, which the wait window loads.
    [[nodiscard]] const std::string& GetLoadedSkinIniPath() const { return m_skinIniPath; }
    // [Test] IsMatch of the game ini.
    [[nodiscard]] bool IsMatchMode() const { return m_bMatchMode; }
    // The skin's colour, 0x00BBGGRR.
    [[nodiscard]] u32 GetSkinColor(SkinColor color) const { return m_skinColors[static_cast<u32>(color)]; }
    // [CRYPT] HallKey of the game ini.
    [[nodiscard]] const CryptKey& GetHallKey() const { return m_hallKey; }

private:
    void ReadSkinColors();

    std::string m_gameCode;
    bool m_bMatchMode = false;
    std::string m_skinIniPath;
    std::array<u32, static_cast<u32>(SkinColor::Count)> m_skinColors{};
    CryptKey m_hallKey{};
};
