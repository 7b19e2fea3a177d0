/*
 * Draws GBK text from pictures, one glyph record per character code, onto a text canvas that is
 * the object's body. AddGlyph and LoadGlyphs fill the glyph table. SetText then measures the
 * string, fits and clears the canvas, draws, and aligns the result to the object's position.
 * Measuring, drawing and loading all split text with ForEachChar, so they agree on where a
 * character begins and ends.
 */
#include "engine/objects/widgets/ImageFontText.h"

#include "engine/core/ImageRecord.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/TextPrimitive.h"

#include <algorithm>

namespace engine
{

namespace
{

constexpr u8 DOUBLE_BYTE_LEAD = 0x80; // a byte above it starts a two-byte character

// One character of a GBK text: its code, whether it took two bytes and whether it is the last.
struct GbkChar
{
    u32 nCode = 0;
    bool bDouble = false;
    bool bLast = false;
    std::string_view bytes;
};

// The text up to its terminating NUL.
std::string_view UpToNul(std::string_view text)
{
    // With no NUL, find gives npos, and the minimum turns that into the full length.
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// Calls op on every character. A lead byte with nothing after it stands alone as a one-byte
// character, so the walk never reads past the text.
template <class Op>
void ForEachChar(std::string_view text, Op op)
{
    text = UpToNul(text);
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto nLead = static_cast<u8>(text[i]);
        const bool bDouble = nLead > DOUBLE_BYTE_LEAD && i + 1 < text.size();
        const std::size_t nBytes = bDouble ? 2 : 1;
        // The lead byte is the high half: 0xB0 0xA1 gives 176 * 256 + 161 = 45217. The casts to u8
        // keep bytes above 0x7F from turning negative where char is signed.
        const u32 nCode = bDouble ? nLead * 256u + static_cast<u8>(text[i + 1]) : nLead;
        op(GbkChar{nCode, bDouble, i + nBytes >= text.size(), text.substr(i, nBytes)});
        i += nBytes;
    }
}

} // namespace

ImageFontText::~ImageFontText() = default;

void ImageFontText::MoveBy(double dx, double dy)
{
    Control::MoveBy(dx, dy);
    // Places the canvas again from the object's new position, with the offset its alignment flag
    // asks for.
    Align();
}

void ImageFontText::Create(i32 nCellWidth, i32 nHeight, u32 nFlags)
{
    m_nCellWidth = nCellWidth;
    m_nHeight = nHeight;
    m_nFlags = nFlags;
    if (TextPrimitive* pCanvas = CreateText(nCellWidth, nHeight, TextPrimitive::TRANSPARENT_COLOR))
        SetBody(pCanvas, LINK_ALL);
}

void ImageFontText::SetCellSize(i32 nCellWidth, i32 nHeight)
{
    TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
    {
        // Before there is a canvas this acts as Create, with the flags held so far.
        Create(nCellWidth, nHeight, m_nFlags);
        return;
    }
    m_nCellWidth = nCellWidth;
    m_nHeight = nHeight;
    pCanvas->ResizeCanvas(nCellWidth, nHeight);
    pCanvas->Resize(nCellWidth, nHeight);
}

TextPrimitive* ImageFontText::GetCanvas()
{
    return dynamic_cast<TextPrimitive*>(GetBody());
}

void ImageFontText::AddGlyph(std::string_view character, const ResourceRecord& record)
{
    if (character.empty())
        return;
    // Must give the same code as ForEachChar, or the glyph is not found. Pass a single character:
    // "AB" would be filed under 65 * 256 + 66 = 16706, which the walk does not produce because 65
    // is no lead byte.
    const u32 nCode = character.size() < 2
                          ? static_cast<u8>(character[0])
                          : static_cast<u8>(character[0]) * 256u + static_cast<u8>(character[1]);
    // emplace leaves an existing entry alone, so the old one goes first and the latest glyph wins.
    m_glyphs.erase(nCode);
    m_glyphs.emplace(nCode, record);
}

const ResourceRecord* ImageFontText::FindGlyph(u32 nCode) const
{
    const auto found = m_glyphs.find(nCode);
    // The pointer leads into the table and is dead once AddGlyph replaces this code.
    return found != m_glyphs.end() ? &found->second : nullptr;
}

void ImageFontText::LoadGlyphs(std::string_view characters, std::string_view pictureName)
{
    const ResourceRecord picture = FindResource(pictureName, 0);
    if (picture.image == nullptr)
        return;
    const u32 nFrames = picture.image->frameCount;
    u32 n = 0;
    ForEachChar(characters,
                [&](const GbkChar& c)
                {
                    // Characters beyond the last frame get no glyph from this picture.
                    if (n >= nFrames)
                        return;
                    ResourceRecord glyph = picture;
                    // With a picture 32 wide, a one-byte character gets 16 and a two-byte one 32,
                    // unless glyphs keep their own size.
                    glyph.width = c.bDouble || IsGlyphSize() ? picture.width : picture.width / 2;
                    // The order of the characters picks the frames: in "0123" the "2" gets frame
                    // 2.
                    glyph.frame = static_cast<i32>(n);
                    AddGlyph(c.bytes, glyph);
                    ++n;
                });
}

i32 ImageFontText::MeasureText(std::string_view text) const
{
    // Summed in 64 bits so that a long text cannot overflow before the clamp at the end.
    i64 nWidth = 0;
    ForEachChar(text,
                [&](const GbkChar& c)
                {
                    if (IsGlyphSize())
                    {
                        const ResourceRecord* pGlyph = FindGlyph(c.nCode);
                        nWidth +=
                            pGlyph != nullptr ? pGlyph->width : (c.bDouble ? m_nCellWidth : m_nCellWidth / 2);
                        nWidth += c.bLast ? 0 : m_nSpacing;
                    }
                    else if (c.bDouble)
                    {
                        nWidth += m_nCellWidth + (c.bLast ? 0 : m_nSpacing);
                    }
                    else
                    {
                        // One-byte characters take half a cell and half the spacing, with none
                        // after the last: cell 20 and spacing 2 make "AB" 10 + 1 + 10 = 21 wide.
                        nWidth += m_nCellWidth / 2 + (c.bLast ? 0 : m_nSpacing / 2);
                    }
                });
    // A negative spacing can pull the sum below zero, which is no canvas size.
    return static_cast<i32>(std::clamp<i64>(nWidth, 0, 0xFFFF));
}

void ImageFontText::SetText(std::string_view text)
{
    TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    const i32 nWidth = MeasureText(text);
    pCanvas->ResizeCanvas(nWidth, m_nHeight);
    pCanvas->Resize(nWidth, m_nHeight);
    pCanvas->Clear();
    DrawString(*pCanvas, 0.0, 0.0, text, IMAGEFONT_DRAW_FROM_X);
    // Comes after the resize because the offset is half of the new width.
    Align();
}

void ImageFontText::DrawString(TextPrimitive& canvas, double x, double y, std::string_view text, u32 nMode)
{
    text = UpToNul(text);
    double fPen = x;
    if ((nMode & IMAGEFONT_DRAW_FROM_X) == 0)
    {
        // Counts bytes at a full cell each, while a byte fills only about half a cell, so the
        // estimate is near twice the drawn width. A quarter of it therefore centres the text on x
        // and a half ends the text there: 4 bytes with cell 20 and no spacing give 80, and the 40
        // wide text starts at x - 20 or x - 40.
        const i64 nEstimate = (i64{m_nCellWidth} + m_nSpacing) * static_cast<i64>(text.size());
        fPen = x - static_cast<double>((nMode & IMAGEFONT_DRAW_QUARTER) != 0 ? nEstimate / 4 : nEstimate / 2);
    }
    const auto draw = [&](const ResourceRecord& glyph, double fTop, i32 w, i32 h)
    {
        // A glyph of no size would be stretched to the whole canvas.
        if (w > 0 && h > 0)
            canvas.DrawPicture(glyph, static_cast<i32>(fPen), static_cast<i32>(fTop), w, h);
    };
    ForEachChar(
        text,
        [&](const GbkChar& c)
        {
            const ResourceRecord* pGlyph = FindGlyph(c.nCode);
            const i32 nRoom = c.bDouble ? m_nCellWidth + m_nSpacing : m_nCellWidth / 2 + m_nSpacing / 2;
            if (pGlyph == nullptr)
            {
                // A character without a glyph, such as an unloaded space, leaves a gap instead of
                // closing up.
                fPen += nRoom;
            }
            else if (IsGlyphSize())
            {
                // Centres the glyph in the line: height 20 and glyph height 11 give 10 - 5, so it
                // starts 5 below y. A glyph taller than the line starts above y.
                draw(*pGlyph, y + (m_nHeight / 2 - pGlyph->height / 2), pGlyph->width, pGlyph->height);
                fPen += pGlyph->width + m_nSpacing;
            }
            else
            {
                // Here the glyph is stretched to its cell, whatever its own size.
                draw(*pGlyph, y, c.bDouble ? m_nCellWidth : m_nCellWidth / 2, m_nHeight);
                fPen += nRoom;
            }
        });
    canvas.Invalidate();
}

void ImageFontText::Align()
{
    TextPrimitive* pCanvas = GetCanvas();
    if (pCanvas == nullptr)
        return;
    // The object's own position, not its body's.
    const double x = EngineNode::GetX();
    const double y = EngineNode::GetY();
    // MoveTo sets the centre, so a left-aligned canvas 60 wide at x 100 goes to 130 and a
    // right-aligned one to 70. With both flags set, left wins.
    const double fHalf = pCanvas->GetWidth() / 2;
    if ((m_nFlags & IMAGEFONT_LEFT) != 0)
        pCanvas->MoveTo(x + fHalf, y);
    else if ((m_nFlags & IMAGEFONT_RIGHT) != 0)
        pCanvas->MoveTo(x - fHalf, y);
    else
        pCanvas->MoveTo(x, y);
    pCanvas->Invalidate();
}

void ImageFontText::SetSpacing(i32 nSpacing)
{
    // Only stored; text already on the canvas keeps its look until it is drawn again.
    m_nSpacing = nSpacing;
}

} // namespace engine
