#pragma once

#include "tools/skingen/EffectPainter.h"
#include "tools/skingen/SkinRow.h"
#include "tools/skingen/TextPainter.h"
#include "tools/skingen/TilePainter.h"
#include "tools/skingen/WidgetPainter.h"

#include <string>
#include <string_view>
#include <vector>

namespace skingen
{

// The skin ini and the wait window's background, loose files in the skins folder.
constexpr std::string_view SKIN_INI_PATH = "skins/skin.ini";
constexpr std::string_view WAIT_BITMAP_NAME = "CommDlgBK.bmp";

// Turns the table into files: each row drawn or synthesised into the bytes of its file, the
// rows of each package packed into it, and the loose files of the skins folder written.
class SkinGenerator
{
public:
    SkinGenerator();

    // The bytes a row is stored as (a .pps picture, .cur, .png, .wav, .mid or .txt file).
    [[nodiscard]] std::vector<u8> MakeFile(const SkinRow& row);
    // A picture row drawn.
    [[nodiscard]] Canvas PaintPicture(const SkinRow& row);
    [[nodiscard]] static std::string MakeSkinIni();
    [[nodiscard]] std::vector<u8> MakeWaitBitmap();

    // The files of every row of the table, in table order, made on up to nThreads threads
    // (each with a generator of its own).
    [[nodiscard]] static std::vector<std::vector<u8>> MakeAllFiles(unsigned nThreads);
    // Writes the eleven packages and the loose files under the program folder; false, with the
    // reason in error, when a file cannot be written.
    [[nodiscard]] static bool WriteAll(std::string_view programFolder, unsigned nThreads, std::string& error);

private:
    TextPainter m_text;
    TilePainter m_tiles;
    WidgetPainter m_widgets;
    EffectPainter m_effects;
};

} // namespace skingen
