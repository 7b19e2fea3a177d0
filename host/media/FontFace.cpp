#include "host/media/FontFace.h"

#include "host/GbkText.h"
#include "host/Paths.h"
#include "host/ToolkitState.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

namespace host
{

// A face of a font file, opened once in the process and shared by every font drawn from it,
// each at a size of its own on it: opening a face of the game's collection reads its tables
// anew, most of a millisecond each time. FreeType's face serves one thread at a time, so whoever
// loads from it or changes its sizes holds its lock. Outside the unnamed namespace, as the
// font's state that holds it is.
namespace font_face_detail
{
struct SharedFace
{
    FT_Face face = nullptr;
    std::mutex lock;

    // The last font to let go of it does so under the library's lock.
    ~SharedFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

// A shared face at the font's size, with the row of its cells' baseline.
struct SizedFace
{
    std::shared_ptr<SharedFace> shared;
    FT_Size size = nullptr;
    int nBaseline = 0;
    // Drawn in two levels, as a bitmap strike beside it is.
    bool bTwoLevels = false;

    [[nodiscard]] bool IsOpen() const { return shared != nullptr; }
};
} // namespace font_face_detail
using font_face_detail::SharedFace;
using font_face_detail::SizedFace;

namespace
{

constexpr int WEIGHT_BOLD_FROM = 600;
// A full-height ideograph: the cell's baseline is where its box stands centred in the cell.
constexpr FT_ULong CELL_REFERENCE_CHARACTER = 0x56FD;
constexpr const char* FONTS_CONF_NAME = "fonts.conf";

// FreeType's library object and fontconfig's configuration are process-wide; opening and
// closing faces goes through this lock, drawing with a face of one's own does not.
std::mutex& LibraryLock()
{
    static std::mutex lock;
    return lock;
}

FT_Library Library()
{
    static FT_Library library = []
    {
        FT_Library created = nullptr;
        return FT_Init_FreeType(&created) == 0 ? created : nullptr;
    }();
    return library;
}

// The project's mapping of face names: the copy beside the program when there is one,
// otherwise the one in the source tree this program was built from.
class FontConfiguration
{
public:
    FontConfiguration()
    {
        m_pConfig = FcConfigCreate();
        const std::string beside = GetProgramFolder() + "/" + FONTS_CONF_NAME;
        const std::string path = access(beside.c_str(), R_OK) == 0 ? beside : QV_HOST_FONTS_CONF;
        if (!FcConfigParseAndLoad(m_pConfig, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue) ||
            !FcConfigBuildFonts(m_pConfig))
        {
            FcConfigDestroy(m_pConfig);
            m_pConfig = FcInitLoadConfigAndFonts();
        }
    }
    ~FontConfiguration()
    {
        if (m_pConfig != nullptr)
            FcConfigDestroy(m_pConfig);
        if (!IsToolkitStarted())
            FcFini();
    }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

    [[nodiscard]] FcConfig* Get() const { return m_pConfig; }

private:
    FcConfig* m_pConfig = nullptr;
};

FcConfig* FontConfig()
{
    static FontConfiguration configuration;
    return configuration.Get();
}

struct MatchedFile
{
    std::string path;
    int nIndex = 0;
    std::string family;
};

enum class Spacing
{
    Any,
    Mono
};

bool AskFontconfig(const std::string& family, Spacing spacing, MatchedFile& out)
{
    FcConfig* pConfig = FontConfig();
    FcPattern* pPattern = FcPatternCreate();
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (spacing == Spacing::Mono)
        FcPatternAddInteger(pPattern, FC_SPACING, FC_MONO);
    FcConfigSubstitute(pConfig, pPattern, FcMatchPattern);
    FcDefaultSubstitute(pPattern);
    FcResult result = FcResultNoMatch;
    FcPattern* pMatch = FcFontMatch(pConfig, pPattern, &result);
    FcPatternDestroy(pPattern);
    if (pMatch == nullptr)
        return false;
    FcChar8* pFile = nullptr;
    FcChar8* pFamily = nullptr;
    int nIndex = 0;
    const bool bFound = FcPatternGetString(pMatch, FC_FILE, 0, &pFile) == FcResultMatch;
    if (bFound)
    {
        out.path = reinterpret_cast<const char*>(pFile);
        if (FcPatternGetInteger(pMatch, FC_INDEX, 0, &nIndex) == FcResultMatch)
            out.nIndex = nIndex;
        if (FcPatternGetString(pMatch, FC_FAMILY, 0, &pFamily) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(pFamily);
    }
    FcPatternDestroy(pMatch);
    return bFound;
}

// The file fontconfig matches with a family and spacing, asked once: a match scores every
// installed font, a millisecond or two each time, and the configuration never changes while
// the program runs. Called under the library's lock.
bool MatchFace(const std::string& family, Spacing spacing, MatchedFile& out)
{
    static std::map<std::pair<std::string, Spacing>, std::optional<MatchedFile>, std::less<>> matches;
    auto found = matches.find(std::pair{family, spacing});
    if (found == matches.end())
    {
        MatchedFile matched;
        const bool bFound = AskFontconfig(family, spacing, matched);
        found =
            matches.emplace(std::pair{family, spacing}, bFound ? std::optional(matched) : std::nullopt).first;
    }
    if (!found->second)
        return false;
    out = *found->second;
    return true;
}

void Plot(u32* pPixels, int nWidth, int nHeight, int nX, int nY, u32 nCoverage)
{
    if (nX < 0 || nY < 0 || nX >= nWidth || nY >= nHeight || nCoverage == 0)
        return;
    u32& pixel = pPixels[static_cast<std::size_t>(nY) * static_cast<std::size_t>(nWidth) + nX];
    const u32 nOld = pixel & 0xFF;
    const u32 nValue = std::max(nOld, std::min<u32>(nCoverage, 255));
    pixel = nValue | (nValue << 8) | (nValue << 16);
}

// The row of the cell's baseline at that size.
int CellBaseline(FT_Face face, int nSize)
{
    // The cell is exactly the character height. A face's ascender and descender span more than
    // its ideographs do, so dividing the cell as they divide the em set the characters a row
    // high and cut their top strokes; the ideograph's own box, centred, sets them in the cell.
    if (const FT_UInt nGlyph = FT_Get_Char_Index(face, CELL_REFERENCE_CHARACTER);
        nGlyph != 0 && FT_Load_Glyph(face, nGlyph, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0 && face->glyph->bitmap.rows > 0)
        return face->glyph->bitmap_top + (nSize - static_cast<int>(face->glyph->bitmap.rows)) / 2;
    const long nSpan = static_cast<long>(face->ascender) - face->descender;
    return nSpan > 0 ? static_cast<int>((nSize * static_cast<long>(face->ascender) + nSpan / 2) / nSpan)
                     : nSize * 4 / 5;
}

bool HasStrikeOf(FT_Face face, int nSize)
{
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (face->available_sizes[i].height == nSize)
            return true;
    return false;
}

// The matched face, opened when no font holds it open. Called under the library's lock, as
// everything that takes or lets go of a shared face is.
std::shared_ptr<SharedFace> ShareFace(const MatchedFile& matched)
{
    static std::map<std::pair<std::string, int>, std::weak_ptr<SharedFace>, std::less<>> faces;
    std::weak_ptr<SharedFace>& kept = faces[std::pair{matched.path, matched.nIndex}];
    if (std::shared_ptr<SharedFace> shared = kept.lock())
        return shared;
    auto shared = std::make_shared<SharedFace>();
    if (FT_New_Face(Library(), matched.path.c_str(), matched.nIndex, &shared->face) != 0)
        return nullptr;
    kept = shared;
    return shared;
}

// The matched face at that size; an empty face when it cannot be opened. Called under the
// library's lock.
SizedFace OpenFace(const MatchedFile& matched, int nSize)
{
    SizedFace opened;
    opened.shared = ShareFace(matched);
    if (!opened.shared)
        return {};
    const std::lock_guard faceGuard(opened.shared->lock);
    FT_Face face = opened.shared->face;
    if (FT_New_Size(face, &opened.size) != 0)
        return {};
    if (FT_Activate_Size(opened.size) != 0 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(nSize)) != 0)
    {
        FT_Done_Size(opened.size);
        return {};
    }
    // Worked out once per file, face and size: it draws a glyph, and the same face at the same
    // size is opened again for each weight and for each renderer.
    static std::map<std::tuple<std::string, int, int>, int, std::less<>> baselines;
    const std::tuple<std::string, int, int> key{matched.path, matched.nIndex, nSize};
    auto found = baselines.find(key);
    if (found == baselines.end())
        found = baselines.emplace(key, CellBaseline(face, nSize)).first;
    opened.nBaseline = found->second;
    return opened;
}

// Gives the size back, and the face with it when no other font holds it. Called under the
// library's lock.
void CloseSizedFace(SizedFace& sized)
{
    if (!sized.shared)
        return;
    {
        const std::lock_guard faceGuard(sized.shared->lock);
        FT_Done_Size(sized.size);
    }
    sized.shared.reset();
}

} // namespace

struct FontFace::State
{
    SizedFace main;
    // Single-byte characters advance half a character; where the family's own face draws them
    // wider (proportional letters), a face whose letters fit draws them, so none is cut.
    SizedFace halfWidth;
    std::string family;
    int nSize = 0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;

    ~State()
    {
        const std::lock_guard guard(LibraryLock());
        CloseSizedFace(halfWidth);
        CloseSizedFace(main);
    }

    [[nodiscard]] const SizedFace& For(u32 nCode) const
    {
        return nCode < 0x100 && halfWidth.IsOpen() ? halfWidth : main;
    }
};

FontFace::FontFace(std::unique_ptr<State> pState) : m_pState(std::move(pState)) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Create(std::string_view faceName, int nSize, int nWeight,
                                           FontItalic italic, FontUnderline underline)
{
    if (nSize <= 0)
        return nullptr;
    auto pState = std::make_unique<State>();
    {
        const std::lock_guard guard(LibraryLock());
        const std::string family = GbkToUtf8(faceName);
        MatchedFile matched;
        if (Library() == nullptr || !MatchFace(family, Spacing::Any, matched))
            return nullptr;
        pState->main = OpenFace(matched, nSize);
        if (!pState->main.IsOpen())
            return nullptr;
        pState->family = matched.family;
        MatchedFile halfWidth;
        if (MatchFace(family, Spacing::Mono, halfWidth) &&
            (halfWidth.path != matched.path || halfWidth.nIndex != matched.nIndex))
            pState->halfWidth = OpenFace(halfWidth, nSize);
        // Letters beside the crisp strikes of the ideographs are drawn as crisply.
        pState->halfWidth.bTwoLevels =
            pState->halfWidth.IsOpen() && HasStrikeOf(pState->main.shared->face, nSize);
    }
    pState->nSize = nSize;
    pState->bBold = nWeight >= WEIGHT_BOLD_FROM;
    pState->bItalic = italic == FontItalic::Yes;
    pState->bUnderline = underline == FontUnderline::Yes;
    return std::unique_ptr<FontFace>(new FontFace(std::move(pState)));
}

const std::string& FontFace::GetFamily() const
{
    return m_pState->family;
}

bool FontFace::DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight, int nCellX,
                         int nCellY)
{
    State& state = *m_pState;
    bool bDrawn = false;
    const SizedFace& sized = state.For(nCode);
    if (!sized.IsOpen())
        return false;
    const std::lock_guard faceGuard(sized.shared->lock);
    FT_Face face = sized.shared->face;
    FT_Activate_Size(sized.size);
    const u32 nCodePoint = GbkCodeToCodePoint(nCode);
    const FT_UInt nGlyph = nCodePoint != 0 ? FT_Get_Char_Index(face, nCodePoint) : 0;
    // Emboldening and slanting work on outlines, so those styles skip the bitmap strikes.
    const bool bOutline = state.bBold || state.bItalic;
    FT_Matrix shear{0x10000, state.bItalic ? 0x3800 : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    const bool bTwoLevels = sized.bTwoLevels && !bOutline;
    const FT_Int32 nLoad =
        (bOutline ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) | (bTwoLevels ? FT_LOAD_TARGET_MONO : 0);
    if (nGlyph != 0 && FT_Load_Glyph(face, nGlyph, nLoad) == 0)
    {
        FT_GlyphSlot slot = face->glyph;
        if (state.bBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_EmboldenXY(&slot->outline, std::max(64, state.nSize * 64 / 16), 0);
        if (FT_Render_Glyph(slot, bTwoLevels ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& bitmap = slot->bitmap;
            const int nLeft = nCellX + slot->bitmap_left;
            const int nTop = nCellY + sized.nBaseline - slot->bitmap_top;
            for (unsigned nRow = 0; nRow < bitmap.rows; ++nRow)
            {
                const unsigned char* pRow = bitmap.buffer + static_cast<long>(nRow) * bitmap.pitch;
                for (unsigned nColumn = 0; nColumn < bitmap.width; ++nColumn)
                {
                    u32 nCoverage = 0;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                        nCoverage = (pRow[nColumn / 8] & (0x80 >> (nColumn % 8))) != 0 ? 255 : 0;
                    else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                        nCoverage = pRow[nColumn];
                    Plot(pPixels, nWidth, nHeight, nLeft + static_cast<int>(nColumn),
                         nTop + static_cast<int>(nRow), nCoverage);
                    bDrawn = bDrawn || nCoverage != 0;
                }
            }
        }
    }
    if (state.bUnderline)
    {
        const int nThickness = std::max(1, state.nSize / 14);
        const int nTop = nCellY + std::min(state.main.nBaseline + 1, state.nSize - nThickness);
        for (int nRow = nTop; nRow < nTop + nThickness; ++nRow)
            for (int nColumn = nCellX; nColumn < nCellX + nCellWidth; ++nColumn)
                Plot(pPixels, nWidth, nHeight, nColumn, nRow, 255);
        bDrawn = bDrawn || nCellWidth > 0;
    }
    return bDrawn;
}

} // namespace host
