#pragma once

#include "host/Types.h"

#include <string_view>

// The player's settings of the game ini's [GAMESET] section, in the order they are kept. Every
// value is the integer the file holds, unchecked; a missing file or key reads 0. The volumes are
// meant as 0 to 100 and are kept and saved as they stand: their users clamp them.
struct VariantGameSettings
{
    static constexpr std::string_view SECTION = "GAMESET";
    // Voice: the spoken tile and action names.
    static constexpr i32 VOICE_SICHUAN = 0;
    static constexpr i32 VOICE_MANDARIN = 1;
    static constexpr i32 VOICE_RANDOM = 2;

    i32 nQuickCatch = 0;
    i32 nBKMusic = 0;
    i32 nSoundEffect = 0;
    i32 nBKVolume = 0;
    i32 nSoundVolume = 0;
    i32 nKeepSilence = 0;
    i32 nRejectKanPaiAsk = 0;
    i32 nVoice = 0;

    // The eight keys, in the file's order: QuickCatch, SoundEffect, BKMusic, SoundVolume,
    // BKVolume, KeepSilence, RejectKanPaiAsk, Voice.
    void Load(std::string_view iniPath);
    // The eight keys in that order, each as "%d"; every other line of the file stays as it was.
    void Save(std::string_view iniPath) const;
};

// A volume setting as a channel volume from 0 to 1: below 0 silent, above 100 full.
[[nodiscard]] float VolumeFraction(i32 nVolume);
