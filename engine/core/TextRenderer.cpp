/*
 * Lays out and draws text with inline markup into a 32-bit target, measures wrapped text and fits
 * short texts into a box. When drawing, DrawText takes each line twice: the first pass moves the
 * pen and finds the line's height, then RewindLine restores the style of the line's start and the
 * second pass draws. WalkTag and WalkCharacter report through a WalkStep when a line or the text
 * ends. Tags change m_style, and closing tags restore from m_textStartStyle. Create must come
 * before drawing, as it allocates the pixels glyphs are drawn into.
 */
#include "engine/core/TextRenderer.h"

#include "engine/core/FileNames.h"
#include "engine/core/FontGlyphSource.h"
#include "engine/core/StringToken.h"

#include <algorithm>
#include <cstring>

namespace engine
{

namespace
{

constexpr int DEFAULT_BOLD_WEIGHT = 700;
// The target height DrawText gets while measuring, when there is no target to bound the text.
constexpr int MEASURE_HEIGHT = 999999;
// Bytes from 0x81 up open a two-byte character; 0x80 is taken as a single one.
constexpr u8 FIRST_DOUBLE_BYTE = 129;

host::FontItalic ToItalic(int nItalic)
{
    return nItalic != 0 ? host::FontItalic::Yes : host::FontItalic::No;
}

host::FontUnderline ToUnderline(int nUnderline)
{
    return nUnderline != 0 ? host::FontUnderline::Yes : host::FontUnderline::No;
}

// The length is bounded by the field, so a name without a terminator is not read past its end. The
// view points into the style and changes with it.
std::string_view FaceNameOf(const FontStyle& style)
{
    return std::string_view(style.m_szFaceName, strnlen(style.m_szFaceName, FontStyle::FACE_NAME_SIZE));
}

} // namespace

TextRenderer::TextRenderer() : TextRenderer(std::make_unique<FontGlyphSource>()) {}

TextRenderer::TextRenderer(std::unique_ptr<GlyphSource> pGlyphs) : m_pGlyphs(std::move(pGlyphs)) {}

TextRenderer::~TextRenderer()
{
    Destroy();
}

int TextRenderer::Create()
{
    m_style = FontStyle{};
    // Cleared so that the next SelectFont reaches the glyph source even when its request equals
    // the fresh style.
    m_bHasFont = false;
    m_pGlyphPixels =
        host::AllocatePixels(static_cast<std::size_t>(GLYPH_SECTION_SIZE) * GLYPH_SECTION_SIZE * 4);
    SetTextColor(DEFAULT_COLOUR);
    m_style.m_nPitch = 0;
    m_style.m_nRowSpace = 0;
    ClearScripts();
    m_lineStartStyle = FontStyle{};
    return 0;
}

void TextRenderer::Destroy()
{
    m_bHasFont = false;
    // DrawGlyph checks for these pixels before it draws, so the pen still moves and text can be
    // measured without them.
    m_pGlyphPixels.reset();
}

void TextRenderer::SetFaceName(std::string_view faceName)
{
    // The face name field holds 31 bytes and its terminator; a longer name is cut before the
    // character that would not fit whole.
    std::size_t nLength = 0;
    while (nLength < faceName.size())
    {
        const std::size_t nCharacter = IsGbkLeadByte(faceName[nLength]) ? 2 : 1;
        // A double-byte character starting at byte 30 would end at 32, past the 31 available, and
        // is dropped whole.
        if (nLength + nCharacter > FontStyle::FACE_NAME_SIZE - 1 || faceName[nLength] == '\0')
            break;
        nLength += nCharacter;
    }
    // A lead byte at the very end of the name was counted as two, which can put the length one
    // past the name.
    nLength = std::min(nLength, faceName.size());
    // Clearing the whole field also supplies the terminator.
    std::memset(m_style.m_szFaceName, 0, sizeof(m_style.m_szFaceName));
    std::memcpy(m_style.m_szFaceName, faceName.data(), nLength);
}

int TextRenderer::SelectFont(int nSize, int nWeight, std::string_view faceName, int nItalic, int nUnderline)
{
    nSize = std::clamp(nSize, MIN_FONT_SIZE, MAX_FONT_SIZE);
    // The request is compared with the stored name, so a face name too long for the field does not
    // match its cut form and is selected again. The result 0 means that nothing changed.
    if (m_bHasFont && nSize == m_style.m_nSize && nWeight == m_style.m_nWeight &&
        nItalic == m_style.m_nItalic && nUnderline == m_style.m_nUnderline && faceName == FaceNameOf(m_style))
        return 0;
    m_style.m_nSize = nSize;
    m_style.m_nAdvance = nSize;
    m_style.m_nWeight = nWeight;
    m_style.m_nItalic = nItalic;
    m_style.m_nUnderline = nUnderline;
    // The name may be a view of m_style's own field, which SetFaceName clears before it copies.
    const std::string face(faceName);
    SetFaceName(face);
    // When the selection fails, glyphs are left out but the pen still advances, and the next call
    // tries again.
    m_bHasFont = m_pGlyphs->SelectFont(FaceNameOf(m_style), nSize, nWeight, ToItalic(nItalic),
                                       ToUnderline(nUnderline));
    // A single-byte character takes half the size, rounded up: size 15 gives 8.
    m_nHalfAdvance = (nSize + 1) / 2;
    return 1;
}

void TextRenderer::SetFontStyle(const FontStyle& style)
{
    SelectFont(style.m_nSize, style.m_nWeight, FaceNameOf(style), style.m_nItalic, style.m_nUnderline);
    SetTextColor(style.m_nColour);
    // Assigned last, because SelectFont has to compare with the style still in force. This brings
    // in the margins, pitch, row space and alpha, which SelectFont does not set.
    m_style = ClampStyle(style);
}

// The parameter has 64 bits so that callers can add several layout values without overflow before
// they are clamped.
int TextRenderer::ClampLayout(i64 nValue)
{
    return static_cast<int>(std::clamp<i64>(nValue, -MAX_LAYOUT_VALUE, MAX_LAYOUT_VALUE));
}

FontStyle TextRenderer::ClampStyle(FontStyle style)
{
    // The font selected for a style has the clamped size, and a double-byte character advances
    // by it.
    style.m_nSize = std::clamp(style.m_nSize, MIN_FONT_SIZE, MAX_FONT_SIZE);
    style.m_nAdvance = style.m_nSize;
    style.m_nPitch = ClampLayout(style.m_nPitch);
    style.m_nRowSpace = ClampLayout(style.m_nRowSpace);
    style.m_nLeftMargin = ClampLayout(style.m_nLeftMargin);
    style.m_nRightMargin = ClampLayout(style.m_nRightMargin);
    style.m_nAlpha = std::clamp(style.m_nAlpha, 0, 255);
    return style;
}

// Blue is the third byte and red the lowest: 0x00FF8000 gives blue 255, green 128 and red 0.
void TextRenderer::SetTextColor(u32 nColour)
{
    m_nColour = nColour;
    m_style.m_nColour = nColour;
    m_nBlue = static_cast<u8>(nColour >> 16);
    m_nGreen = static_cast<u8>(nColour >> 8);
    m_nRed = static_cast<u8>(nColour);
    m_nTop = static_cast<u8>(nColour >> 24);
}

void TextRenderer::BeginText(int nX, int nY)
{
    // Closing tags return to this style, and so does a text that ends early.
    m_textStartStyle = m_style;
    m_nPenX = nX;
    m_nLineTop = nY;
    // The margin can move the start to the right but not to the left: with a margin of 20, a start
    // at 5 becomes 20 and one at 30 stays.
    if (m_style.m_nLeftMargin >= 1 && nX < m_style.m_nLeftMargin)
        m_nPenX = m_style.m_nLeftMargin;
    m_nLineStartX = m_nPenX;
    m_nLineFirstX = m_nPenX;
    m_lineStartStyle = m_style;
    // DrawGlyph raises the height to the largest font size it meets on the line.
    m_nLineHeight = 1;
    m_nLineBottom = nY + 1;
    m_nIndex = 0;
    m_nLineStartIndex = 0;
    m_bDrawingPass = false;
    m_nWidestX = 0;
    m_nTextBottom = 0;
}

void TextRenderer::DrawText(u32* pTarget, int nWidth, int nHeight, int nX, int nY, std::string_view text,
                            u32 nFlags)
{
    const bool bMarkup = (nFlags & TEXT_NO_MARKUP) == 0;
    if (m_style.m_nSize >= MAX_FONT_SIZE)
        return;
    m_pTarget = pTarget;
    m_nTargetWidth = ClampLayout(nWidth);
    m_nTargetHeight = ClampLayout(nHeight);
    BeginText(ClampLayout(nX), ClampLayout(nY));
    bool bEndedEarly = false;
    for (;;)
    {
        if (m_nIndex >= text.size())
        {
            // The last line still has to be drawn.
            if (IsFirstPassOfDrawing())
            {
                // The index goes back to the line's start. When the end is reached again the
                // drawing pass is on, and the loop finishes.
                RewindLine();
                continue;
            }
            m_nTextBottom = m_nLineBottom;
            break;
        }
        WalkStep step = WalkStep::Continue;
        if (text[m_nIndex] == '\n')
        {
            // On the first pass EndLine takes the index back, so the newline is met again after
            // the line is drawn and opens the next line then.
            ++m_nIndex;
            step = WalkStep::EndLine;
        }
        else if (text[m_nIndex] == '<' && bMarkup)
        {
            step = WalkTag(text);
            // A '<' that begins no known tag is drawn like other characters.
            if (step == WalkStep::NotTag)
                step = WalkCharacter(text);
        }
        else
            step = WalkCharacter(text);

        if (step == WalkStep::EndLine)
            EndLine();
        else if (step == WalkStep::EndText)
        {
            // Each line is laid out before it is drawn, so the line the text ends on is drawn
            // first. A line with nothing on it has nothing to draw: going back to its start
            // would only end the text there again.
            if (IsFirstPassOfDrawing() && m_nIndex != m_nLineStartIndex)
            {
                RewindLine();
                continue;
            }
            bEndedEarly = true;
            break;
        }
    }
    // A text walked to its end leaves the style set by its tags in force. One that ends early may
    // not have reached its closing tags, so the style is put back.
    if (bEndedEarly)
        SetFontStyle(m_textStartStyle);
    // The target belongs to the caller and is not kept beyond the call.
    m_pTarget = nullptr;
}

TextRenderer::WalkStep TextRenderer::WalkTag(std::string_view text)
{
    // Only the tag's longest reach is searched: a text of many '<' and no near '>' would
    // otherwise be searched to its end from each of them.
    const std::size_t nFound = text.substr(m_nIndex + 1, MAX_TAG_LENGTH).find('>');
    // An empty pair "<>" is text as well.
    if (nFound == std::string_view::npos || nFound == 0)
        return WalkStep::NotTag;
    const std::size_t nClose = m_nIndex + 1 + nFound;
    if (ApplyMarkup(text.substr(m_nIndex + 1, nClose - m_nIndex - 1)) == 0)
        return WalkStep::NotTag;
    m_nIndex = nClose + 1;
    // The break tag puts the pen exactly on this limit, so it ends the line here, or the whole
    // text when wrapping is off.
    if (m_nPenX >= m_nTargetWidth - m_style.m_nRightMargin)
        return m_style.m_nWrap != 0 ? WalkStep::EndLine : WalkStep::EndText;
    return WalkStep::Continue;
}

// Places the character at the index if it fits before the right margin. Otherwise the index stays
// put and the result says whether the line or the text ends, or a new line is opened for the same
// character.
TextRenderer::WalkStep TextRenderer::WalkCharacter(std::string_view text)
{
    const u8 nLead = static_cast<u8>(text[m_nIndex]);
    // A lead byte without its trail at the very end is taken as a character of its own.
    const bool bWide = nLead >= FIRST_DOUBLE_BYTE && m_nIndex + 1 < text.size();
    // The lead byte is the high one: 0xB0 followed by 0xA1 gives 0xB0A1.
    const u32 nCode = bWide ? nLead * 256u + static_cast<u8>(text[m_nIndex + 1]) : nLead;
    const int nAdvance = bWide ? m_style.m_nAdvance : m_nHalfAdvance;
    // The pitch counts per half-width unit, so a double-byte character takes it twice.
    // FitTextToBox counts its gaps the same way.
    const int nPitch = bWide ? 2 * m_style.m_nPitch : m_style.m_nPitch;
    const int nLimit = m_nTargetWidth - m_style.m_nRightMargin;
    if (m_nPenX + nPitch + nAdvance <= nLimit)
    {
        // The pitch separates characters, so the first one on a line gets none.
        if (m_nPenX != m_nLineStartX)
            m_nPenX = ClampLayout(i64{m_nPenX} + nPitch);
        DrawGlyph(nCode, nAdvance);
        m_nWidestX = std::max(m_nWidestX, m_nPenX + m_style.m_nRightMargin);
        m_nIndex += bWide ? 2 : 1;
        return WalkStep::Continue;
    }
    if (m_style.m_nWrap == 0)
        return WalkStep::EndText;
    // The line is drawn first. Its second pass overruns at the same character, gets past this test
    // and goes on to the next line.
    if (IsFirstPassOfDrawing())
        return WalkStep::EndLine;
    // The next line starts at line top plus row space plus line height and needs one font size of
    // rows. With top 0, row space 4 and both heights 16 that is 36, so a target 35 rows high ends
    // the text.
    if (m_bDrawingPass &&
        (m_style.m_nRowSpace + m_nLineTop + m_style.m_nSize + m_nLineHeight > m_nTargetHeight ||
         IsNextLineThisOne()))
        return WalkStep::EndText;
    StartNextLine();
    // A character that fits no line at all ends the text instead of opening lines for ever.
    if (m_nPenX + nAdvance > m_nTargetWidth || m_nPenX + nPitch + nAdvance > nLimit)
        return WalkStep::EndText;
    // The loop meets the same character again, now at the start of the new line.
    return WalkStep::Continue;
}

bool TextRenderer::IsNextLineThisOne() const
{
    // A <leftmargin> tag of the line can move its drawing to the right of where it was laid
    // out, so that its first character no longer fits. When nothing of the line was drawn and
    // the next line would begin as this one did, it would be laid out and drawn the same way,
    // line after line.
    return m_nIndex == m_nLineStartIndex && m_nLineFirstX == m_style.m_nLeftMargin;
}

// Reached at the end of either pass: after layout the line is walked again for drawing, and
// otherwise the next line begins.
void TextRenderer::EndLine()
{
    if (IsFirstPassOfDrawing())
        RewindLine();
    else
        StartNextLine();
}

// The tags of the line are applied again on the second walk, so the style must return to what it
// was at the line's start. The line height is kept on purpose: it already holds the tallest size,
// which puts smaller glyphs on the common bottom.
void TextRenderer::RewindLine()
{
    m_bDrawingPass = true;
    m_nIndex = m_nLineStartIndex;
    SetFontStyle(m_lineStartStyle);
    // A leftmargin tag met during layout can have raised m_nLineStartX, and the drawing pass then
    // begins at the raised value.
    m_nPenX = m_nLineStartX;
}

void TextRenderer::StartNextLine()
{
    m_nLineTop = ClampLayout(i64{m_nLineTop} + m_style.m_nRowSpace + m_nLineHeight);
    m_nPenX = m_style.m_nLeftMargin;
    m_nLineStartX = m_style.m_nLeftMargin;
    m_nLineFirstX = m_style.m_nLeftMargin;
    // While measuring, the height starts at one row and grows with the glyphs, so a line without
    // characters measures one row.
    m_nLineHeight = m_bMeasureOnly ? 1 : m_style.m_nSize;
    m_nLineBottom = m_nLineTop + m_nLineHeight;
    m_nLineStartIndex = m_nIndex;
    m_bDrawingPass = false;
    // Tags before this point belong to the earlier line, so their effect is part of what a rewind
    // restores.
    m_lineStartStyle = m_style;
}

void TextRenderer::DrawGlyph(u32 nCode, int nAdvance)
{
    // This runs in the layout pass too, before the skip below, so the final height is known when
    // drawing starts.
    if (m_style.m_nSize > m_nLineHeight)
    {
        m_nLineHeight = m_style.m_nSize;
        m_nLineBottom = m_nLineTop + m_style.m_nSize;
    }
    // A space leaves no pixels unless it is underlined.
    const bool bSkip = (nCode == ' ' && m_style.m_nUnderline == 0) || !m_bDrawingPass;
    if (!bSkip && m_bHasFont && m_pGlyphPixels != nullptr && m_pTarget != nullptr)
    {
        // The glyph is drawn into the section's first rows with room around its cell for what
        // overhangs it, so only those rows need clearing afterwards.
        const GlyphSection section = MakeGlyphSection(nAdvance);
        const int nX = m_nPenX - section.nCellX;
        // Glyphs stand on the line's bottom: with a bottom of 40 and size 16 the cell begins at
        // row 24, and the section begins nCellY rows above that.
        const int nY = m_nLineBottom - m_style.m_nSize - section.nCellY;
        // A kept glyph is blended from its coverage without touching the section, so nothing has
        // to be cleared after it.
        if (const GlyphCache::Glyph* pKept = m_pGlyphs->FindKeptGlyph(nCode, section))
        {
            BlendKeptGlyph(*pKept, nX, nY, section);
        }
        else
        {
            m_pGlyphs->DrawGlyph(nCode, section);
            BlendGlyph(nX, nY, section);
            // BlendCells takes zero as a clear cell, so remains of this glyph would show up in the
            // next one.
            std::fill_n(GlyphPixels(), static_cast<std::size_t>(section.nHeight) * GLYPH_SECTION_SIZE, 0u);
        }
    }
    // The pen moves whether or not the glyph was drawn, which keeps both passes at the same
    // positions.
    m_nPenX = ClampLayout(i64{m_nPenX} + nAdvance);
}

GlyphSection TextRenderer::MakeGlyphSection(int nAdvance)
{
    GlyphSection section;
    section.pPixels = GlyphPixels();
    section.nCellHeight = std::clamp(m_style.m_nSize, 0, GLYPH_SECTION_SIZE);
    section.nCellWidth = std::clamp(nAdvance, 0, GLYPH_SECTION_SIZE);
    const int nOverhang = GlyphOverhang(section.nCellHeight);
    // The inset is at most half of the free space, so the cell and its room on both sides stay
    // within the section.
    section.nCellX = std::min(nOverhang, (GLYPH_SECTION_SIZE - section.nCellWidth) / 2);
    section.nCellY = std::min(nOverhang, (GLYPH_SECTION_SIZE - section.nCellHeight) / 2);
    section.nWidth = GLYPH_SECTION_SIZE;
    section.nHeight = section.nCellHeight + 2 * section.nCellY;
    return section;
}

void TextRenderer::BlendGlyph(int nX, int nY, const GlyphSection& section)
{
    // The columns cover the cell and the room on both sides of it, so parts that overhang the cell
    // are blended too.
    BlendCells(nX, nY, 0, section.nHeight, 0, section.nCellWidth + 2 * section.nCellX,
               [this](int nRow, int nColumn)
               { return GlyphPixels()[static_cast<std::size_t>(nRow) * GLYPH_SECTION_SIZE + nColumn]; });
}

void TextRenderer::BlendKeptGlyph(const GlyphCache::Glyph& glyph, int nX, int nY, const GlyphSection& section)
{
    // Only the cells the coverage covers can be other than clear; each is what the face's
    // drawing leaves in the section: the coverage in all three channels.
    const int nRowTo = std::min(section.nHeight, glyph.nTop + glyph.nHeight);
    const int nColumnTo = std::min(section.nWidth, glyph.nLeft + glyph.nWidth);
    BlendCells(nX, nY, std::max(glyph.nTop, 0), nRowTo, std::max(glyph.nLeft, 0), nColumnTo,
               [&glyph](int nRow, int nColumn)
               {
                   // Coverage is stored from its own corner, which lies at nTop and nLeft of the
                   // section, so both are subtracted before indexing.
                   const u32 nCoverage = glyph.coverage[static_cast<std::size_t>(nRow - glyph.nTop) *
                                                            static_cast<std::size_t>(glyph.nWidth) +
                                                        static_cast<std::size_t>(nColumn - glyph.nLeft)];
                   return nCoverage | (nCoverage << 8) | (nCoverage << 16);
               });
}

// Blends a block of section cells onto the target. The section's corner lies at nX, nY, which may
// be negative, as each cell is clipped on its own. cellAt gives the colour of a cell, and zero
// leaves the target pixel alone.
template <typename TCellAt>
void TextRenderer::BlendCells(int nX, int nY, int nRowFrom, int nRowTo, int nColumnFrom, int nColumnTo,
                              TCellAt cellAt)
{
    const int nAlpha = m_style.m_nAlpha;
    for (int nRow = nRowFrom; nRow < nRowTo; ++nRow)
    {
        const int nTargetY = nY + nRow;
        if (nTargetY < 0 || nTargetY >= m_nTargetHeight)
            continue;
        for (int nColumn = nColumnFrom; nColumn < nColumnTo; ++nColumn)
        {
            const int nTargetX = nX + nColumn;
            if (nTargetX < 0 || nTargetX >= m_nTargetWidth)
                continue;
            const u32 nGlyph = cellAt(nRow, nColumn);
            if (nGlyph == 0)
                continue;
            int nCoverage = static_cast<int>((nGlyph >> 16) & 0xFF);
            // Full alpha skips the scaling, which would turn a coverage of 255 into 255 * 255 /
            // 256 = 254.
            if (nAlpha != 255)
                nCoverage = nCoverage * nAlpha / 256;
            u8* pPixel = reinterpret_cast<u8*>(
                &m_pTarget[static_cast<std::size_t>(nTargetY) * static_cast<std::size_t>(m_nTargetWidth) +
                           nTargetX]);
            // A fully clear pixel has no colour worth mixing, so it takes the text colour whole
            // and the coverage becomes its alpha.
            if (pPixel[3] == 0)
            {
                pPixel[0] = m_nBlue;
                pPixel[1] = m_nGreen;
                pPixel[2] = m_nRed;
                pPixel[3] = static_cast<u8>(nCoverage);
                continue;
            }
            // The weights add up to 255 but the sum is divided by 256, so a channel of 255 at full
            // coverage ends as 254.
            const auto blend = [nCoverage](u8 nColour, u8 nOld)
            { return static_cast<u8>((nColour * nCoverage + nOld * (255 - nCoverage)) / 256); };
            pPixel[0] = blend(m_nBlue, pPixel[0]);
            pPixel[1] = blend(m_nGreen, pPixel[1]);
            pPixel[2] = blend(m_nRed, pPixel[2]);
            // Alpha can rise but not fall, so text does not make an opaque picture see-through.
            pPixel[3] = std::max(pPixel[3], static_cast<u8>(nCoverage));
        }
    }
}

// Walks the text without a target and takes the bottom of the last line. That is read from
// m_nLineBottom because DrawText sets m_nTextBottom only when it reaches the end of the text.
int TextRenderer::MeasureTextHeight(int nWidth, std::string_view text, u32 nFlags)
{
    m_bMeasureOnly = true;
    // DrawText returns at once for a font size at the limit, and the result is then this 1 instead
    // of an earlier text's bottom.
    m_nLineBottom = 1;
    DrawText(nullptr, nWidth, MEASURE_HEIGHT, 0, 0, text, nFlags);
    m_bMeasureOnly = false;
    // Negative row spaces can lift the last line above the text's top.
    m_nTextBottom = std::max(m_nLineBottom, 0);
    return m_nTextBottom;
}

void TextRenderer::ClearScripts()
{
    m_scripts.clear();
    // Stays -1 until ApplyMarkup meets a script tag and sets it to 0.
    m_nScriptIndex = -1;
}

int TextRenderer::ApplyMarkup(std::string_view tag)
{
    // The tag is read from a copy of at most 255 bytes, as the fixed tag buffer holds.
    std::string text(tag.substr(0, std::min<std::size_t>(tag.size(), MAX_TAG_LENGTH - 1)));
    // Values are lowered along with the names, so a face name such as "Arial" is selected as
    // "arial".
    LowerCaseAscii(text);
    const std::size_t nHeadStart = std::min(text.find_first_not_of(' '), text.size());
    const std::size_t nHeadEnd = std::min(text.find_first_of(":>", nHeadStart), text.size());
    const std::string_view head = std::string_view(text).substr(nHeadStart, nHeadEnd - nHeadStart);
    if (head == "script")
    {
        // Beyond the limit a script is dropped, but its tag still counts as applied and does not
        // appear as text.
        if (m_scripts.size() < MAX_SCRIPTS)
            m_scripts.push_back(text);
        m_nScriptIndex = 0;
        return 1;
    }
    // A tag that starts with two slashes is a remark: it is consumed and changes nothing.
    if (head.starts_with("//"))
        return 1;

    const std::string_view rest(text);
    std::size_t nPos = 0;
    int nApplied = 0;
    // Takes name and value pairs separated by semicolons: "size=20;bold" applies size with "20"
    // and then bold with an empty value.
    while (nPos < rest.size())
    {
        while (nPos < rest.size() && (rest[nPos] == ' ' || rest[nPos] == ';'))
            ++nPos;
        if (nPos >= rest.size())
            break;
        std::size_t nNameEnd = nPos;
        while (nNameEnd < rest.size() && rest[nNameEnd] != '=' && rest[nNameEnd] != '>' &&
               !(rest[nNameEnd] == ';' && nNameEnd > nPos))
            ++nNameEnd;
        // Spaces before the equals sign stay in the name, so "size =20" gives "size " and matches
        // no tag.
        const std::string_view name = rest.substr(nPos, nNameEnd - nPos);
        nPos = nNameEnd;
        while (nPos < rest.size() && (rest[nPos] == ' ' || rest[nPos] == '='))
            ++nPos;
        std::size_t nValueEnd = nPos;
        while (nValueEnd < rest.size() && rest[nValueEnd] != ';' && rest[nValueEnd] != '>')
            ++nValueEnd;
        const std::string_view value = rest.substr(nPos, nValueEnd - nPos);
        nPos = nValueEnd;
        // An unknown name stops the walk, but pairs applied before it stay in force and the tag
        // still counts. Only a tag whose first pair fails is left to be drawn as text.
        if (ApplyMarkupTag(name, value) == 0)
            break;
        ++nApplied;
    }
    return nApplied > 0 ? 1 : 0;
}

int TextRenderer::ApplyMarkupTag(std::string_view name, std::string_view value)
{
    const int nValue = TextToInt(value);
    // Closing tags go back to the text's start and not to the enclosing tag, so nested sizes do
    // not unwind one by one.
    const FontStyle& start = m_textStartStyle;
    const std::string face(FaceNameOf(m_style));
    // A tag changes only the part of the font it names; the others stay as they are.
    const auto reselect = [&](int nSize, int nWeight, std::string_view faceName, int nItalic, int nUnderline)
    { SelectFont(nSize, nWeight, faceName, nItalic, nUnderline); };
    const FontStyle& now = m_style;
    if (name == "color" || name == "c")
    {
        // The colour in force becomes the one that /color returns to, which gives one level of
        // memory: after colours 1 and 2, /color returns to 1, and so does a second /color.
        m_textStartStyle.m_nColour = m_style.m_nColour;
        SetTextColor(static_cast<u32>(nValue));
    }
    else if (name == "rgb")
    {
        std::vector<std::string> parts;
        if (SplitCommaList(value, parts) != 3)
            return 0;
        // Components wrap at 256 because only their low byte is kept, so 256 counts as 0.
        const auto component = [](const std::string& part)
        { return static_cast<u32>(TextToInt(part)) & 0xFF; };
        m_textStartStyle.m_nColour = m_style.m_nColour;
        // Red is the lowest byte: "255,128,0" gives 255 + 256 * 128 = 33023.
        SetTextColor(component(parts[0]) + 256 * component(parts[1]) + 65536 * component(parts[2]));
    }
    else if (name == "/color")
        SetTextColor(start.m_nColour);
    else if (name == "size")
        reselect(nValue, now.m_nWeight, face, now.m_nItalic, now.m_nUnderline);
    else if (name == "/size")
        reselect(start.m_nSize, now.m_nWeight, face, now.m_nItalic, now.m_nUnderline);
    else if (name == "fontname")
        reselect(now.m_nSize, now.m_nWeight, StripQuotes(value), now.m_nItalic, now.m_nUnderline);
    else if (name == "/fontname")
        reselect(now.m_nSize, now.m_nWeight, FaceNameOf(start), now.m_nItalic, now.m_nUnderline);
    else if (name == "bold")
        reselect(now.m_nSize, value.empty() ? DEFAULT_BOLD_WEIGHT : nValue, face, now.m_nItalic,
                 now.m_nUnderline);
    else if (name == "/bold")
        reselect(now.m_nSize, start.m_nWeight, face, now.m_nItalic, now.m_nUnderline);
    else if (name == "underline" || name == "/underline")
        reselect(now.m_nSize, now.m_nWeight, face, now.m_nItalic, name == "underline" ? 1 : 0);
    else if (name == "italic" || name == "/italic")
        reselect(now.m_nSize, now.m_nWeight, face, name == "italic" ? 1 : 0, now.m_nUnderline);
    else if (name == "rowspace")
        m_style.m_nRowSpace = ClampLayout(nValue);
    else if (name == "/rowspace")
        m_style.m_nRowSpace = start.m_nRowSpace;
    else if (name == "pitch")
        m_style.m_nPitch = ClampLayout(nValue);
    else if (name == "/pitch")
        m_style.m_nPitch = start.m_nPitch;
    else if (name == "rightmargin")
        m_style.m_nRightMargin = ClampLayout(nValue);
    else if (name == "/rightmargin")
        m_style.m_nRightMargin = start.m_nRightMargin;
    else if (name == "leftmargin")
    {
        m_style.m_nLeftMargin = ClampLayout(nValue);
        // The start of the current line moves as well, so its drawing pass begins at the new
        // margin. The pen of the present pass stays where it is.
        m_nLineStartX = std::max(m_nLineStartX, m_style.m_nLeftMargin);
    }
    else if (name == "/leftmargin")
        m_style.m_nLeftMargin = start.m_nLeftMargin;
    else if (name == "break")
        m_nPenX = m_nTargetWidth - m_style.m_nRightMargin;
    else
        return 0;
    return 1;
}

void TextRenderer::ShortenText(std::string& text)
{
    const std::size_t nLength = text.size();
    // A text this short keeps its first character and gets no dots.
    if (nLength < 5)
    {
        text.resize(std::min<std::size_t>(nLength, IsGbkLeadByte(text[0]) ? 2 : 1));
        return;
    }
    int nHighBytes = 0;
    for (std::size_t nIndex = nLength - 4; nIndex < nLength; ++nIndex)
        nHighBytes += static_cast<u8>(text[nIndex]) >= 128 ? 1 : 0;
    // An odd number of high bytes among the last four drops three bytes, an even number drops
    // four: "abcdefgh" has none and keeps "abcd".
    std::size_t nKeep = (5 - nHighBytes) % 2 == 0 ? nLength - 3 : nLength - 4;
    // GBK trail bytes may lie below 128, so the count alone can miss a character: the cut
    // moves back to the character boundary at or before it.
    std::size_t nBoundary = 0;
    while (nBoundary < nKeep)
    {
        const std::size_t nNext = nBoundary + (IsGbkLeadByte(text[nBoundary]) ? 2 : 1);
        if (nNext > nKeep)
            break;
        nBoundary = nNext;
    }
    nKeep = nBoundary;
    text.resize(nKeep);
    // At least three bytes went and two come back, so a text of five or more bytes gets shorter
    // with each call, which lets the loops of FitTextToBox end.
    text += "..";
}

// Chooses font size, pitch, row space and position for a text centred in a box, and shortens the
// text in place when it would be too small or too wide. A fixed left, top or size of 0 means that
// the value is to be worked out.
TextOffset TextRenderer::FitTextToBox(int nBoxWidth, int nBoxHeight, std::string& text, FontStyle& style,
                                      int nFixedLeft, int nFixedTop, int nFixedSize)
{
    // The box's sums and products are taken in 64 bits over values held within the layout's
    // limit, so no box, margin, size or text length can overflow them.
    const i64 nWidth = ClampLayout(nBoxWidth);
    const i64 nHeight = ClampLayout(nBoxHeight);
    const i64 nLeft = ClampLayout(nFixedLeft);
    const i64 nTop = ClampLayout(nFixedTop);
    const i64 nSize = ClampLayout(nFixedSize);
    TextOffset offset;
    bool bShortened = false;
    while (!text.empty())
    {
        i64 n = static_cast<i64>(text.size());
        // A byte is half a font size wide and each side gets half a size of margin, so the width
        // is s * (n + 2) / 2. A width of 200 and 8 bytes give 400 / 10 = 40; a height of 48 then
        // limits s to 32.
        i64 s = nLeft != 0 ? (2 * nWidth - 4 * nLeft) / n : 2 * nWidth / (n + 2);
        const i64 t = nTop != 0 ? nHeight - 2 * nTop : nHeight * 2 / 3;
        s = std::min(s, t);
        i64 nMargin = nLeft != 0 ? nLeft : s / 2;
        // Rounded down to an even size, so that half of it is exact.
        i64 nSizeNow = (nSize != 0 ? nSize : s) / 2 * 2;
        const i64 nMinSize = std::max<i64>(12, std::min(nWidth, nHeight) / 5);
        if (nSize != 0)
        {
            // A fixed size cannot shrink, so the text is cut until it fits between the margins.
            while (nWidth - 2 * nMargin - nSizeNow * n / 2 < 0)
            {
                if (n < 3)
                {
                    // Not even one or two bytes fit: the caller gets an empty text and a zero
                    // offset, and the style stays untouched.
                    text.clear();
                    return TextOffset{};
                }
                ShortenText(text);
                bShortened = true;
                n = static_cast<i64>(text.size());
            }
        }

        i64 nNarrow = 0;
        i64 nWide = 0;
        for (std::size_t nIndex = 0; nIndex < text.size(); ++nIndex)
        {
            // Characters are told apart as WalkCharacter does it, so the widths counted here match
            // the drawing.
            if (static_cast<u8>(text[nIndex]) >= FIRST_DOUBLE_BYTE && nIndex + 1 < text.size())
            {
                ++nWide;
                ++nIndex;
            }
            else
                ++nNarrow;
        }
        // Taken before the first character is removed from the counts below.
        const bool bOnlyWide = nNarrow == 0;
        // The first character has no pitch before it, so from here on the counts stand for gaps.
        if (static_cast<u8>(text[0]) >= FIRST_DOUBLE_BYTE && text.size() > 1)
            --nWide;
        else
            --nNarrow;
        const i64 nUnits = nNarrow + 2 * nWide;
        i64 nTextWidth = nSizeNow * n / 2;
        const i64 nMarginFit = std::max(nMargin, (nWidth - nTextWidth) / (nNarrow + 2 + 2 * nWide));
        i64 nY = (nHeight - nSizeNow) / 2;
        i64 nPitch = 0;
        // The pitch needs at least two characters, and the test for zero units guards the
        // division. In the example of 200 x 48 with 8 single bytes, (200 - 32 - 128) / 7 gives 5.
        if ((n > 2 || (n > 1 && nNarrow > 0)) && nUnits != 0)
            nPitch = (nWidth - 2 * nMarginFit - nTextWidth) / nUnits;
        i64 nRowSpace = 0;
        // Centres the text with its gaps: (200 - 35 - 128) / 2 = 18 in the same example.
        i64 nX = (nWidth - nUnits * nPitch - nTextWidth) / 2;

        // Two rows are tried for an even number of double-byte characters, which divide into equal
        // halves. A shortened text or a fixed size stays on one row.
        if (bOnlyWide && n % 4 == 0 && !bShortened && nSize == 0)
        {
            // The same sum with half the bytes per row: 8 bytes in a box of 100 x 90 give 200 / 6
            // = 33, which the third of the height limits to 30.
            i64 s2 = nLeft != 0 ? (4 * nWidth - 8 * nLeft) / n : 2 * nWidth / (n / 2 + 2);
            const i64 t2 = nTop != 0 ? (nHeight - 2 * nTop) / 2 : nHeight / 3;
            s2 = std::min(s2, t2);
            nMargin = nLeft != 0 ? nLeft : s2 / 2;
            // Two rows are used when they allow a font at least as large as one row does; here 30
            // against 20.
            if (nSizeNow <= s2)
            {
                nSizeNow = s2 / 2 * 2;
                // The pitch units within one row: 4 characters have 3 gaps, so k is (6 - 2) / 2 =
                // 2, the single gap of a row counted twice.
                const i64 k = (nNarrow != 0 ? nNarrow - 1 : 2 * nWide - 2) / 2;
                nTextWidth = nSizeNow * n / 4;
                const i64 nMargin2 = std::max(nMargin, (nWidth - nTextWidth) / (k + 2));
                // The height left over is shared by the space above, between and below the rows:
                // (90 - 60) / 3 = 10.
                nY = std::max(nTop, (nHeight - 4 * (s2 / 2)) / 3);
                nPitch = (n < 5 || k == 0) ? 0 : (nWidth - 2 * nMargin2 - nTextWidth) / k;
                nX = (nWidth - k * nPitch - nTextWidth) / 2;
                // What remains after both rows and equal space at top and bottom: 90 - 2 * (30 +
                // 10) = 10.
                nRowSpace = nHeight - 2 * (nSizeNow + nY);
            }
        }
        offset = {ClampLayout(nX), ClampLayout(nY)};
        style.m_nSize = ClampLayout(nSizeNow);
        style.m_nPitch = ClampLayout(nPitch);
        style.m_nRowSpace = ClampLayout(nRowSpace);
        // With the left margin at the text's offset, a wrapped second row starts under the first.
        style.m_nLeftMargin = offset.nX;

        // A fixed size stays below the minimum however often it is tried again.
        if (nSizeNow >= nMinSize || n < 5 || nSize != 0)
            return offset;
        // Fewer bytes allow a larger font, so the whole calculation is repeated with the shorter
        // text.
        ShortenText(text);
        bShortened = true;
    }
    // Reached for an empty text, with a zero offset and the style unchanged.
    return offset;
}

} // namespace engine
