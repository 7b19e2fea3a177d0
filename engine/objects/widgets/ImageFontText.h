#pragma once

#include "engine/core/ResourceRecord.h"
#include "engine/objects/Control.h"
#include "host/Types.h"

#include <map>
#include <string_view>

namespace engine
{

// Layout flags of an image-font text.
constexpr u32 IMAGEFONT_LEFT = 0x1;   // the text starts at the object's x
constexpr u32 IMAGEFONT_RIGHT = 0x4;  // it ends there (IMAGEFONT_LEFT wins when both are set)
constexpr u32 IMAGEFONT_SUFFIX = 0x8; // a number text shows its suffix
// Each known character takes its own picture's size, centred in the height; without it every
// character is stretched to its cell (a two-byte character the cell width, a one-byte one half).
constexpr u32 IMAGEFONT_GLYPH_SIZE = 0x10;

// DrawString modes: where the text starts relative to x.
constexpr u32 IMAGEFONT_DRAW_FROM_X = 0x1;
// Without IMAGEFONT_DRAW_FROM_X: start a quarter, not half, of the estimated width left of x.
constexpr u32 IMAGEFONT_DRAW_QUARTER = 0x2;

// A line of text drawn with pictures instead of a font: each character it knows (GBK, a byte
// above 0x80 starting a two-byte one) maps to one frame of a picture, and the text is put
// together from those frames on its canvas. A character it does not know only takes its room.
// Made by: construct, register under the owner, Create, load glyphs, then SetText.
class ImageFontText : public Control
{
public:
    using EngineNode::Create;

    ~ImageFontText() override;

    // Moves the object and keeps the text's alignment to its new position.
    void MoveBy(double dx, double dy) override;

    virtual void Create(i32 nCellWidth, i32 nHeight, u32 nFlags);
    // The character is the first byte of a text shorter than two bytes, else its first two.
    virtual void AddGlyph(std::string_view character, const ResourceRecord& record);
    // The n-th character of the text shows frame n of the picture; characters past the
    // picture's frames are not loaded, and a character named twice keeps its later frame.
    virtual void LoadGlyphs(std::string_view characters, std::string_view pictureName);
    // Sizes the canvas to the text, draws it and aligns it.
    virtual void SetText(std::string_view text);
    virtual void DrawString(TextPrimitive& canvas, double x, double y, std::string_view text, u32 nMode);
    virtual void Align();
    virtual void SetSpacing(i32 nSpacing);

    [[nodiscard]] TextPrimitive* GetCanvas();
    [[nodiscard]] u32 GetLayoutFlags() const { return m_nFlags; }
    [[nodiscard]] i32 GetCellWidth() const { return m_nCellWidth; }
    [[nodiscard]] i32 GetSpacing() const { return m_nSpacing; }
    // The width SetText gives the canvas for the text.
    [[nodiscard]] i32 MeasureText(std::string_view text) const;
    [[nodiscard]] const ResourceRecord* FindGlyph(u32 nCode) const;

protected:
    void SetLayoutFlags(u32 nFlags) { m_nFlags = nFlags; }
    // Forgets every character's picture.
    void ClearGlyphs() { m_glyphs.clear(); }
    // A new cell size, the canvas sized to one cell (made first when there is none yet).
    void SetCellSize(i32 nCellWidth, i32 nHeight);

private:
    [[nodiscard]] bool IsGlyphSize() const { return (m_nFlags & IMAGEFONT_GLYPH_SIZE) != 0; }

    std::map<u32, ResourceRecord> m_glyphs;
    u32 m_nFlags = 0;
    i32 m_nCellWidth = 0;
    i32 m_nHeight = 0;
    i32 m_nSpacing = 0;
};

} // namespace engine
