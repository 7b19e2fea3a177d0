#include "host/media/FontFace.h"

#include "host/GbkText.h"
#include "host/Paths.h"
#include "host/ToolkitState.h"

#include <algorithm>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <mutex>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace host
{

namespace
{

constexpr int WEIGHT_BOLD_FROM = 600;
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

bool MatchFace(const std::string& family, MatchedFile& out)
{
    FcConfig* pConfig = FontConfig();
    FcPattern* pPattern = FcPatternCreate();
    FcPatternAddString(pPattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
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

void Plot(u32* pPixels, int nWidth, int nHeight, int nX, int nY, u32 nCoverage)
{
    if (nX < 0 || nY < 0 || nX >= nWidth || nY >= nHeight || nCoverage == 0)
        return;
    u32& pixel = pPixels[static_cast<std::size_t>(nY) * static_cast<std::size_t>(nWidth) + nX];
    const u32 nOld = pixel & 0xFF;
    const u32 nValue = std::max(nOld, std::min<u32>(nCoverage, 255));
    pixel = nValue | (nValue << 8) | (nValue << 16);
}

} // namespace

struct FontFace::State
{
    FT_Face face = nullptr;
    std::string family;
    int nSize = 0;
    int nBaseline = 0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;

    ~State()
    {
        if (face != nullptr)
        {
            const std::lock_guard guard(LibraryLock());
            FT_Done_Face(face);
        }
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
        MatchedFile matched;
        if (Library() == nullptr || !MatchFace(GbkToUtf8(faceName), matched))
            return nullptr;
        if (FT_New_Face(Library(), matched.path.c_str(), matched.nIndex, &pState->face) != 0)
        {
            pState->face = nullptr;
            return nullptr;
        }
        pState->family = matched.family;
    }
    FT_Face face = pState->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(nSize)) != 0)
        return nullptr;
    pState->nSize = nSize;
    pState->bBold = nWeight >= WEIGHT_BOLD_FROM;
    pState->bItalic = italic == FontItalic::Yes;
    pState->bUnderline = underline == FontUnderline::Yes;
    // The cell is exactly the character height; its baseline divides it as the face's
    // ascender and descender divide the em.
    const long nSpan = static_cast<long>(face->ascender) - face->descender;
    pState->nBaseline =
        nSpan > 0 ? static_cast<int>((nSize * static_cast<long>(face->ascender) + nSpan / 2) / nSpan)
                  : nSize * 4 / 5;
    return std::unique_ptr<FontFace>(new FontFace(std::move(pState)));
}

const std::string& FontFace::GetFamily() const
{
    return m_pState->family;
}

bool FontFace::DrawGlyph(u32 nCode, int nCellWidth, u32* pPixels, int nWidth, int nHeight)
{
    State& state = *m_pState;
    bool bDrawn = false;
    const u32 nCodePoint = GbkCodeToCodePoint(nCode);
    const FT_UInt nGlyph = nCodePoint != 0 ? FT_Get_Char_Index(state.face, nCodePoint) : 0;
    // Emboldening and slanting work on outlines, so those styles skip the bitmap strikes.
    const bool bOutline = state.bBold || state.bItalic;
    FT_Matrix shear{0x10000, state.bItalic ? 0x3800 : 0, 0, 0x10000};
    FT_Set_Transform(state.face, &shear, nullptr);
    if (nGlyph != 0 && FT_Load_Glyph(state.face, nGlyph, bOutline ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT) == 0)
    {
        FT_GlyphSlot slot = state.face->glyph;
        if (state.bBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_Outline_EmboldenXY(&slot->outline, std::max(64, state.nSize * 64 / 16), 0);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0)
        {
            const FT_Bitmap& bitmap = slot->bitmap;
            const int nLeft = slot->bitmap_left;
            const int nTop = state.nBaseline - slot->bitmap_top;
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
        const int nTop = std::min(state.nBaseline + 1, state.nSize - nThickness);
        for (int nRow = nTop; nRow < nTop + nThickness; ++nRow)
            for (int nColumn = 0; nColumn < nCellWidth; ++nColumn)
                Plot(pPixels, nWidth, nHeight, nColumn, nRow, 255);
        bDrawn = bDrawn || nCellWidth > 0;
    }
    return bDrawn;
}

} // namespace host
