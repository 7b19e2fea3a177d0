#include "variant/VariantGameSettings.h"

#include "host/Profile.h"

#include <algorithm>
#include <array>

namespace
{

struct SettingKey
{
    std::string_view name;
    i32 VariantGameSettings::*pValue;
};

// The file's order, which reading and writing both keep.
constexpr std::array<SettingKey, 8> KEYS = {{
    {"QuickCatch", &VariantGameSettings::nQuickCatch},
    {"SoundEffect", &VariantGameSettings::nSoundEffect},
    {"BKMusic", &VariantGameSettings::nBKMusic},
    {"SoundVolume", &VariantGameSettings::nSoundVolume},
    {"BKVolume", &VariantGameSettings::nBKVolume},
    {"KeepSilence", &VariantGameSettings::nKeepSilence},
    {"RejectKanPaiAsk", &VariantGameSettings::nRejectKanPaiAsk},
    {"Voice", &VariantGameSettings::nVoice},
}};

constexpr i32 FULL_VOLUME = 100;

} // namespace

void VariantGameSettings::Load(std::string_view iniPath)
{
    for (const SettingKey& key : KEYS)
        this->*key.pValue = host::GetProfileInt(SECTION, key.name, 0, iniPath);
}

void VariantGameSettings::Save(std::string_view iniPath) const
{
    // Writing the ini is not checked: a setting that cannot be saved is only lost.
    for (const SettingKey& key : KEYS)
        static_cast<void>(host::WriteProfileInt(SECTION, key.name, this->*key.pValue, iniPath));
}

float VolumeFraction(i32 nVolume)
{
    return static_cast<float>(std::clamp(nVolume, 0, FULL_VOLUME)) / static_cast<float>(FULL_VOLUME);
}
