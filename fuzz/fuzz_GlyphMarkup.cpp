// Texts with glyph markup of any content, laid out on canvases of any small size with any font
// block: the renderer and the text primitive must end every draw, measure and fit, write only
// inside their targets and hand the glyph source only cells it can hold.
#include "engine/core/FontStyle.h"
#include "engine/core/GlyphSource.h"
#include "engine/core/TextRenderer.h"
#include "engine/objects/TextPrimitive.h"
#include "host/ByteReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace
{

using engine::FontStyle;
using engine::TextPrimitive;
using engine::TextRenderer;
using engine::Toggle;

// What the input sets before its text: the canvas, the font block, where to draw and how to fit.
struct FuzzHeader
{
    u8 nOperations;
    u8 nWidth;
    u8 nHeight;
    u8 nFlags; // bit 0 wrap, bit 1 underline, bit 2 italic
    i16 nSize;
    u8 nAlpha;
    u8 nWeight; // × 4
    i32 nPitch;
    i32 nRowSpace;
    i32 nLeftMargin;
    i32 nRightMargin;
    i16 nX;
    i16 nY;
    i16 nFitSize;
    i8 nFitLeft;
    i8 nFitTop;
    u32 nColour;
};
static_assert(sizeof(FuzzHeader) == 36);
static_assert(std::is_trivially_copyable_v<FuzzHeader>);

enum Operation : u8
{
    OP_RENDERER_DRAW = 1,
    OP_RENDERER_MEASURE = 2,
    OP_RENDERER_FIT = 4,
    OP_CANVAS_DRAW = 8,
    OP_CANVAS_CENTRED = 16,
    OP_CANVAS_LINES = 32,
    OP_CANVAS_FITTED = 64,
    OP_CANVAS_MEASURE = 128,
};

// A canvas taller than this is not grown to its measured text: the copy alone would cost more
// than every other step of a run.
constexpr int MAX_FITTED_HEIGHT = 512;

[[noreturn]] void Fault()
{
    std::abort();
}

// Draws each character as a block of its code's shade, and refuses any font or cell outside
// what the renderer promises its glyph source.
class BlockGlyphs final : public engine::GlyphSource
{
public:
    bool SelectFont(std::string_view faceName, int nSize, int, host::FontItalic, host::FontUnderline) override
    {
        if (nSize < TextRenderer::MIN_FONT_SIZE || nSize > TextRenderer::MAX_FONT_SIZE ||
            faceName.size() >= FontStyle::FACE_NAME_SIZE)
            Fault();
        m_nSize = nSize;
        return true;
    }

    void DrawGlyph(u32 nCode, const engine::GlyphSection& section) override
    {
        // The cell and the room around it lie inside the section.
        if (section.nCellWidth < 0 || section.nCellWidth > TextRenderer::MAX_FONT_SIZE ||
            section.nWidth != TextRenderer::GLYPH_SECTION_SIZE || section.nHeight < 0 ||
            section.nHeight > TextRenderer::GLYPH_SECTION_SIZE || section.nCellX < 0 || section.nCellY < 0 ||
            section.nCellX + section.nCellWidth > section.nWidth ||
            section.nCellY + section.nCellHeight > section.nHeight)
            Fault();
        const u32 nShade = (nCode * 0x9E3779B1u) | 0x010000u;
        for (int nRow = 0; nRow < std::min(section.nCellHeight, m_nSize); ++nRow)
            for (int nColumn = 0; nColumn < section.nCellWidth; ++nColumn)
                section.pPixels[static_cast<std::size_t>(section.nCellY + nRow) * section.nWidth +
                                section.nCellX + nColumn] = nShade;
    }

private:
    int m_nSize = 1;
};

FontStyle MakeStyle(const FuzzHeader& header)
{
    FontStyle style;
    std::memcpy(style.m_szFaceName, "face", 5);
    style.m_nColour = header.nColour;
    style.m_nSize = header.nSize;
    style.m_nAdvance = header.nSize;
    style.m_nWeight = header.nWeight * 4;
    style.m_nPitch = header.nPitch;
    style.m_nRowSpace = header.nRowSpace;
    style.m_nLeftMargin = header.nLeftMargin;
    style.m_nRightMargin = header.nRightMargin;
    style.m_nWrap = header.nFlags & 1;
    style.m_nUnderline = (header.nFlags >> 1) & 1;
    style.m_nItalic = (header.nFlags >> 2) & 1;
    style.m_nAlpha = header.nAlpha;
    return style;
}

bool SameStyle(const FontStyle& a, const FontStyle& b)
{
    return std::memcmp(&a, &b, sizeof(FontStyle)) == 0;
}

void RunRenderer(TextRenderer& renderer, const FuzzHeader& header, std::string_view text)
{
    const FontStyle style = MakeStyle(header);
    std::vector<u32> target(static_cast<std::size_t>(header.nWidth) * header.nHeight);
    if ((header.nOperations & OP_RENDERER_DRAW) != 0)
    {
        renderer.SetFontStyle(style);
        renderer.DrawText(target.data(), header.nWidth, header.nHeight, header.nX, header.nY, text, 0);
    }
    if ((header.nOperations & OP_RENDERER_MEASURE) != 0)
    {
        renderer.SetFontStyle(style);
        if (renderer.MeasureTextHeight(header.nWidth, text) < 0)
            Fault();
    }
    if ((header.nOperations & OP_RENDERER_FIT) != 0)
    {
        std::string fitted(text);
        FontStyle fit = style;
        const engine::TextOffset offset = renderer.FitTextToBox(
            header.nWidth, header.nHeight, fitted, fit, header.nFitLeft, header.nFitTop, header.nFitSize);
        if (fitted.size() > text.size())
            Fault();
        renderer.SetFontStyle(fit);
        renderer.DrawText(target.data(), header.nWidth, header.nHeight, offset.nX, offset.nY, fitted, 0);
    }
}

void SetCanvasFont(TextPrimitive& canvas, const FuzzHeader& header)
{
    canvas.SetFont(header.nSize, header.nWeight * 4, "face");
    canvas.SetSpacing(header.nPitch, header.nRowSpace);
    canvas.SetMargins(header.nLeftMargin, header.nRightMargin);
    canvas.SetPenColor(header.nColour, header.nAlpha / 255.0);
    canvas.SetUnderline((header.nFlags & 2) != 0 ? Toggle::On : Toggle::Off);
    canvas.SetItalic((header.nFlags & 4) != 0 ? Toggle::On : Toggle::Off);
    FontStyle font = canvas.GetFontBlock();
    font.m_nWrap = header.nFlags & 1;
    canvas.SetFontBlock(font);
}

// Each step of the canvas leaves the renderer's own style as it found it.
template <typename Step>
void RunOnCanvas(TextRenderer& renderer, Step step)
{
    FontStyle before;
    renderer.GetFontStyle(before);
    step();
    FontStyle after;
    renderer.GetFontStyle(after);
    if (!SameStyle(before, after))
        Fault();
}

void RunCanvas(TextRenderer& renderer, const FuzzHeader& header, std::string_view text)
{
    TextPrimitive canvas;
    canvas.Init(header.nWidth, header.nHeight, TextPrimitive::TRANSPARENT_COLOR, &renderer);
    SetCanvasFont(canvas, header);
    if ((header.nOperations & OP_CANVAS_DRAW) != 0)
        RunOnCanvas(renderer, [&] { canvas.DrawText(header.nX, header.nY, text); });
    if ((header.nOperations & OP_CANVAS_CENTRED) != 0)
        RunOnCanvas(renderer, [&] { canvas.DrawTextCentered(header.nX, header.nY, text); });
    if ((header.nOperations & OP_CANVAS_LINES) != 0)
        RunOnCanvas(renderer, [&] { canvas.DrawTextLines(text, header.nY); });
    if ((header.nOperations & OP_CANVAS_FITTED) != 0)
        RunOnCanvas(renderer,
                    [&] { canvas.DrawFittedText(text, header.nFitSize, header.nFitLeft, header.nFitTop); });
    if ((header.nOperations & OP_CANVAS_MEASURE) != 0)
        RunOnCanvas(renderer,
                    [&]
                    {
                        const i32 nHeight = canvas.MeasureTextHeight(text, header.nWidth);
                        if (nHeight < 0)
                            Fault();
                        if (nHeight <= MAX_FITTED_HEIGHT)
                            canvas.FitToText(text, header.nWidth);
                    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    host::ByteReader reader(std::span<const u8>(pData, nSize));
    FuzzHeader header{};
    if (!reader.ReadRecord(header))
        return 0;
    const std::span<const u8> rest = reader.GetRest();
    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());

    TextRenderer renderer(std::make_unique<BlockGlyphs>());
    if (renderer.Create() != 0)
        Fault();
    // The renderer starts from a style of its own, as the object module's does once a text
    // object has drawn.
    FontStyle own;
    std::memcpy(own.m_szFaceName, "own", 4);
    own.m_nSize = 12;
    own.m_nAlpha = 255;
    own.m_nWrap = 1;
    renderer.SetFontStyle(own);

    RunRenderer(renderer, header, text);
    renderer.SetFontStyle(own);
    RunCanvas(renderer, header, text);
    return 0;
}
