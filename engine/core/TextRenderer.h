#pragma once

#include "engine/core/FontStyle.h"
#include "engine/core/GlyphSource.h"
#include "host/Types.h"
#include "host/media/PixelSection.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Where FitTextToBox places a text in its box.
struct TextOffset
{
    int nX = 0;
    int nY = 0;

    bool operator==(const TextOffset&) const = default;
};

// Draws GBK text into 32-bit pixel buffers: one character at a time into a private glyph
// section, blended into the target in the current colour. Lays text out in lines (margins,
// pitch, row space, wrapping at the right edge, line feeds), understands a small markup of
// tags inside the text (<size=20>, <color=255>, <break>, ...), measures text height and fits
// short texts into boxes. Text objects lock it around every style change and drawing.
class TextRenderer
{
public:
    static constexpr int GLYPH_SECTION_SIZE = 300;
    // The rows and columns kept around a character's cell: the faces' glyphs reach a row or two
    // (up to five at 48 pixels) above, below and beside their cells, and lose nothing in this.
    [[nodiscard]] static constexpr int GlyphOverhang(int nSize) { return nSize / 4 + 2; }
    static constexpr int MIN_FONT_SIZE = 1;
    static constexpr int MAX_FONT_SIZE = 300;
    // Markup and style values, the target's size and every coordinate of the layout are held
    // within this, so that no sum the walk or the fitting makes can overflow.
    static constexpr int MAX_LAYOUT_VALUE = 1 << 28;
    static constexpr u32 DEFAULT_COLOUR = 0xFF7D327D;
    static constexpr int MAX_TAG_LENGTH = 256;
    // The script tags kept until their owner clears them: a text is walked again at every redraw,
    // and one the server or a player sent must not grow the list for the whole session.
    static constexpr std::size_t MAX_SCRIPTS = 256;
    // DrawText's flag for text from outside (a player's name, a server's text): every '<' is a
    // character, so no tag in it can change the style.
    static constexpr u32 TEXT_NO_MARKUP = 0x1;

    TextRenderer();
    explicit TextRenderer(std::unique_ptr<GlyphSource> pGlyphs);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // A layout value held within MAX_LAYOUT_VALUE.
    [[nodiscard]] static int ClampLayout(i64 nValue);
    // The style as the renderer draws it: a size of 1 to 300 that is also the advance, spacing
    // and margins within the layout's limit, an alpha of 0 to 255.
    [[nodiscard]] static FontStyle ClampStyle(FontStyle style);

    int Create();
    void Destroy();
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // 0 when the cached font already matches, 1 when a font was selected.
    int SelectFont(int nSize, int nWeight, std::string_view faceName, int nItalic, int nUnderline);
    void SetFontStyle(const FontStyle& style);
    void GetFontStyle(FontStyle& out) const { out = m_style; }
    void SetTextColor(u32 nColour);

    // Lays out and draws the text into a target of nWidth × nHeight BGRA pixels; nFlags takes
    // TEXT_NO_MARKUP.
    void DrawText(u32* pTarget, int nWidth, int nHeight, int nX, int nY, std::string_view text, u32 nFlags);
    // The bottom of the last line of the text laid out in nWidth pixels; never negative.
    [[nodiscard]] int MeasureTextHeight(int nWidth, std::string_view text, u32 nFlags = 0);

    // The text between "<" and ">"; 1 when the tag was applied.
    int ApplyMarkup(std::string_view tag);
    int ApplyMarkupTag(std::string_view name, std::string_view value);

    // Chooses size, pitch, row space and left margin for a short text in a box of nBoxWidth ×
    // nBoxHeight, writes them into the style and answers the text's offset. Non-zero
    // nFixedLeft, nFixedTop and nFixedSize fix the side margin, the top margin and the size.
    // The text may be shortened.
    TextOffset FitTextToBox(int nBoxWidth, int nBoxHeight, std::string& text, FontStyle& style,
                            int nFixedLeft, int nFixedTop, int nFixedSize);

    // The characters the glyph source loaded from the font files so far.
    [[nodiscard]] u64 GetGlyphLoadCount() const { return m_pGlyphs->GetGlyphLoadCount(); }
    // The bytes of glyphs kept for drawing again (GlyphCache::DEFAULT_CAPACITY_BYTES unless
    // set); 0 loads every character from its font each time it is drawn.
    void SetGlyphCacheCapacity(std::size_t nBytes) { m_pGlyphs->SetGlyphCacheCapacity(nBytes); }
    [[nodiscard]] std::size_t GetGlyphCacheCapacity() const { return m_pGlyphs->GetGlyphCacheCapacity(); }

    void ClearScripts();
    [[nodiscard]] const std::vector<std::string>& GetScripts() const { return m_scripts; }
    [[nodiscard]] int GetScriptIndex() const { return m_nScriptIndex; }

    // The widest x (plus the right margin) and the bottom the last DrawText reached.
    [[nodiscard]] int GetWidestX() const { return m_nWidestX; }
    [[nodiscard]] int GetTextBottom() const { return m_nTextBottom; }

private:
    enum class WalkStep
    {
        Continue,
        EndLine,
        EndText,
        NotTag
    };

    void BeginText(int nX, int nY);
    [[nodiscard]] WalkStep WalkTag(std::string_view text);
    [[nodiscard]] WalkStep WalkCharacter(std::string_view text);
    // A line's end: the first pass of a drawing goes back to draw the line; otherwise the next
    // line starts.
    void EndLine();
    // True when the line ending in a drawing pass would be followed by its own repetition.
    [[nodiscard]] bool IsNextLineThisOne() const;
    void StartNextLine();
    void RewindLine();
    void DrawGlyph(u32 nCode, int nAdvance);
    // The glyph section for a character of the current size and that advance.
    [[nodiscard]] GlyphSection MakeGlyphSection(int nAdvance);
    [[nodiscard]] u32* GlyphPixels() const { return reinterpret_cast<u32*>(m_pGlyphPixels.get()); }
    // Blends the glyph's cells from the section, or from the glyph source's kept coverage, the
    // section's corner at (nX, nY).
    void BlendGlyph(int nX, int nY, const GlyphSection& section);
    void BlendKeptGlyph(const GlyphCache::Glyph& glyph, int nX, int nY, const GlyphSection& section);
    // The cells of rows [nRowFrom, nRowTo) and columns [nColumnFrom, nColumnTo) of a glyph whose
    // cell's corner is at (nX, nY); cellAt(row, column) gives a cell as the section holds it.
    template <typename TCellAt>
    void BlendCells(int nX, int nY, int nRowFrom, int nRowTo, int nColumnFrom, int nColumnTo, TCellAt cellAt);
    [[nodiscard]] bool IsFirstPassOfDrawing() const { return !m_bMeasureOnly && !m_bDrawingPass; }
    void SetFaceName(std::string_view faceName);
    static void ShortenText(std::string& text);

    std::unique_ptr<GlyphSource> m_pGlyphs;
    int m_nHalfAdvance = 0;
    FontStyle m_style;
    FontStyle m_textStartStyle;
    // The glyph being drawn, all 0 between glyphs: zeroed memory the system hands out untouched,
    // so that only the rows glyphs are drawn in are ever paid for.
    host::PixelMemory m_pGlyphPixels;
    bool m_bHasFont = false;
    u32 m_nColour = 0;
    u8 m_nBlue = 0;
    u8 m_nGreen = 0;
    u8 m_nRed = 0;
    u8 m_nTop = 0;

    // Layout state of the text being walked.
    int m_nTargetWidth = 0;
    int m_nTargetHeight = 0;
    u32* m_pTarget = nullptr;
    int m_nPenX = 0;
    int m_nLineTop = 0;
    int m_nLineHeight = 0;
    int m_nLineBottom = 0;
    std::size_t m_nIndex = 0;
    std::size_t m_nLineStartIndex = 0;
    int m_nLineStartX = 0; // where the line is drawn from; a <leftmargin> tag may move it right
    int m_nLineFirstX = 0; // where the line was begun
    bool m_bDrawingPass = false;
    bool m_bMeasureOnly = false;
    FontStyle m_lineStartStyle;
    int m_nWidestX = 0;
    int m_nTextBottom = 0;

    std::mutex m_lock;
    std::vector<std::string> m_scripts;
    int m_nScriptIndex = -1;
};

} // namespace engine
