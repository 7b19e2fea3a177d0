/*
 * Turns the skin table into finished files and writes them under the program folder. WriteAll
 * makes the folders, has MakeAllFiles build the bytes of every row in parallel, then sorts those
 * bytes into packages by the row's package and writes each one. MakeFile picks the encoder from
 * the row's kind, and picture kinds first go through PaintPicture, which picks the painter from
 * the row's art. The file list and the table share one index, so their order must stay the same
 * from building to packing.
 */
#include "tools/skingen/SkinGenerator.h"

#include "engine/core/PpsCodec.h"
#include "host/Files.h"
#include "tools/PackageBuilder.h"
#include "tools/skingen/ImageFiles.h"
#include "tools/skingen/MidiSong.h"
#include "tools/skingen/SkinTable.h"
#include "tools/skingen/SoundSynth.h"

#include <algorithm>
#include <array>
#include <thread>

namespace skingen
{

namespace
{

// Hot spots of the two cursors: the arrow's tip and the pointing finger's tip.
constexpr std::array<u16, 2> ARROW_HOT_SPOT = {1, 1};
constexpr std::array<u16, 2> HAND_HOT_SPOT = {11, 2};
constexpr i32 WAIT_BITMAP_WIDTH = 310;
constexpr i32 WAIT_BITMAP_HEIGHT = 74;

std::vector<u8> ToBytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace

// m_effects keeps references to m_text and m_tiles, so these members must be declared before it
// and live as long as it does.
SkinGenerator::SkinGenerator() : m_tiles(m_text), m_widgets(m_text), m_effects(m_text, m_tiles) {}

Canvas SkinGenerator::PaintPicture(const SkinRow& row)
{
    switch (row.art)
    {
    case Art::TileFaces:
    case Art::TileMiddle:
    case Art::TileHidden:
    case Art::TileBack:
        return m_tiles.Paint(row);
    default:
        // Art that is neither a tile nor claimed by the widget painter falls to the effect
        // painter, so new widget art must be known to Handles.
        return WidgetPainter::Handles(row.art) ? m_widgets.Paint(row) : m_effects.Paint(row);
    }
}

std::vector<u8> SkinGenerator::MakeFile(const SkinRow& row)
{
    switch (row.kind)
    {
    case SkinKind::Sound:
        return SoundSynth::Synthesise(row);
    case SkinKind::Music:
        return MidiSong::Compose();
    case SkinKind::Text:
        return ToBytes(MakeEmoteIndex());
    case SkinKind::Cursor:
    {
        const std::array<u16, 2>& hot = row.nVariant == CURSOR_HAND ? HAND_HOT_SPOT : ARROW_HOT_SPOT;
        return EncodeCursor(PaintPicture(row), hot[0], hot[1]);
    }
    case SkinKind::Icon:
        return EncodePng(PaintPicture(row));
    // All remaining kinds become .pps pictures, matching the default in GetFileExtension; a kind
    // added to one switch needs its case in the other.
    default:
    {
        // Every frame gets the same delay, and a row with no delay passes an empty list instead of
        // a list of zeros.
        const std::vector<u32> delays(row.nFrames, row.nDelayMs);
        const engine::ImageRecord image = PaintPicture(row).ToImage(
            row.nDelayMs > 0 ? std::span<const u32>(delays) : std::span<const u32>());
        const std::array<u8, engine::IMG_FORMAT_BLOCK_SIZE> noFormatBlock{};
        return engine::EncodePps(image, noFormatBlock, engine::PPS_ZLIB);
    }
    }
}

std::vector<std::vector<u8>> SkinGenerator::MakeAllFiles(unsigned nThreads)
{
    const std::vector<SkinRow>& table = GetSkinTable();
    std::vector<std::vector<u8>> files(table.size());
    // Zero threads still gives one worker, and there are never more workers than rows. The table
    // must not be empty, since clamp needs its upper bound to be at least the lower.
    const unsigned nWorkers = std::clamp(nThreads, 1u, static_cast<unsigned>(table.size()));
    std::vector<std::thread> workers;
    for (unsigned k = 0; k < nWorkers; ++k)
    {
        workers.emplace_back(
            [&table, &files, k, nWorkers]
            {
                SkinGenerator generator;
                // Workers take rows in turn: with 3 workers and 8 rows, worker 0 makes 0, 3 and 6.
                // Each slot is written by one thread and the vector is never resized, so no lock
                // is needed.
                for (std::size_t i = k; i < table.size(); i += nWorkers)
                    files[i] = generator.MakeFile(table[i]);
            });
    }
    // The threads hold references to the local files vector, so all must finish before it is
    // returned.
    for (std::thread& worker : workers)
        worker.join();
    return files;
}

std::string SkinGenerator::MakeSkinIni()
{
    // Colours are red, green and blue numbers; the frame reads them at start-up.
    return "[CommColors]\r\n"
           "AdvHeader=8 88 53\r\n"
           "AdvText=20 40 30\r\n"
           "AdvBk=225 241 229\r\n"
           "AdvGrid=200 222 205\r\n"
           "PlayerViewHeader=20 60 40\r\n"
           "PlayerViewText=0 0 0\r\n"
           "TitleText=255 245 210\r\n"
           "WaitBarfg=46 125 91\r\n"
           "WaitBarbg=230 240 232\r\n"
           "\r\n"
           "[BitmapResource]\r\n"
           "CommDlgBK=" +
           std::string(WAIT_BITMAP_NAME) + "\r\n";
}

// The result is stored under WAIT_BITMAP_NAME, the same name the ini gives for CommDlgBK, so the
// two stay in step through that constant.
std::vector<u8> SkinGenerator::MakeWaitBitmap()
{
    Canvas canvas(WAIT_BITMAP_WIDTH, WAIT_BITMAP_HEIGHT);
    canvas.Fill(0, MakeRgb(0x1E5E43));
    m_widgets.DrawBoard(canvas, 0, canvas.GetBounds().Inset(2), MakeRgb(0x2E7D5B), "");
    return EncodeBmp(canvas);
}

// Stops at the first failure, and packages already written stay on disk.
bool SkinGenerator::WriteAll(std::string_view programFolder, unsigned nThreads, std::string& error)
{
    error.clear();
    const std::string folder(programFolder);
    if (!host::MakeFolders(folder + "/skins") || !host::MakeFolders(folder + "/res"))
    {
        error = "cannot make the skins and res folders under " + folder;
        return false;
    }
    const auto write = [&](std::string_view relative, std::span<const u8> bytes)
    {
        // The system's GBK path; host/ gives it its UTF-8 name on disk.
        const std::string path = folder + "/" + std::string(relative);
        // Empty bytes count as a failure too, so a file that could not be built is reported under
        // its path and not written.
        if (!bytes.empty() && host::WriteWholeFile(path, bytes))
            return true;
        error = "cannot write " + path;
        return false;
    };
    const std::vector<SkinRow>& table = GetSkinTable();
    std::vector<std::vector<u8>> files = MakeAllFiles(nThreads);
    for (int nPackage = 0; nPackage < SKIN_PACKAGE_COUNT; ++nPackage)
    {
        const SkinPackage package = static_cast<SkinPackage>(nPackage);
        std::vector<tools::PackageSource> sources;
        for (std::size_t i = 0; i < table.size(); ++i)
        {
            if (table[i].package == package)
                sources.push_back(
                    {table[i].name + std::string(GetFileExtension(table[i].kind)), std::move(files[i])});
        }
        if (!write(GetPackagePath(package), tools::BuildPackageImage(sources)))
            return false;
    }
    SkinGenerator generator;
    // The bitmap is made only once the ini is written; its name lacks the folder that
    // SKIN_INI_PATH already includes.
    return write(SKIN_INI_PATH, ToBytes(MakeSkinIni())) &&
           write(std::string("skins/") + std::string(WAIT_BITMAP_NAME), generator.MakeWaitBitmap());
}
} // namespace skingen
