#pragma once

#include "engine/core/FontStyle.h"
#include "engine/core/ImageRecord.h"
#include "engine/core/Picture.h"
#include "engine/core/Rect.h"
#include "engine/objects/EngineNode.h"
#include "host/Types.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine
{

class TextRenderer;
class TextPrimitive;

// What a test watches of the texts drawn on canvases: where each text put its ink and in which
// pen colour, and when a canvas's texts are gone (cleared, made anew or destroyed).
class TextDrawObserver
{
public:
    virtual ~TextDrawObserver() = default;
    // inked: the smallest canvas rectangle holding every pixel the text changed; changed: one
    // byte a pixel of that rectangle, row by row, non-zero where the text changed the pixel.
    virtual void OnTextDrawn(const TextPrimitive& canvas, const Rect& inked, u32 nPenColour,
                             std::span<const u8> changed, std::string_view text) = 0;
    virtual void OnCanvasReset(const TextPrimitive& canvas) = 0;
};

// A node with a 32-bit canvas of its own (blue, green, red, alpha, top row first) shown
// through its picture. Text goes through the engine's one text renderer; lines, rectangles,
// borders and other pictures are drawn into the canvas directly.
class TextPrimitive : public EngineNode
{
public:
    static constexpr u32 TRANSPARENT_COLOR = 0xFF00FF;
    static constexpr u32 CANVAS_IMAGE_FLAGS = IMG_COLORKEY | IMG_ALPHA;
    static constexpr u32 CANVAS_KIND = 1;

    enum class Fill
    {
        Outline,
        Solid
    };

    // Plain: the text is shown as the characters it holds, tags included; for every text of
    // another player or of a server record.
    enum class Markup
    {
        Apply,
        Plain
    };

    TextPrimitive() = default;
    ~TextPrimitive() override;

    // The one observer of every canvas's texts, or none (null); without one, drawing pays for
    // nothing more than the check that there is none.
    static void SetDrawObserver(TextDrawObserver* pObserver);

    [[nodiscard]] u32 GetType() const override { return NODE_TYPE_TEXT; }
    [[nodiscard]] Picture* GetPicture() override { return &m_picture; }

    void Init(i32 nWidth, i32 nHeight, u32 nBackColor, TextRenderer* pRenderer);

    // A canvas pixel of a colour (red in the low byte): transparent when it is the key.
    [[nodiscard]] static u32 ColorToPixel(u32 nColor, u32 nKey);
    void FillRect(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom);
    void Clear();
    void SetPixel(i32 x, i32 y, u32 nColor);
    void SetPixelAlpha(i32 x, i32 y, double fAlpha);
    void DrawBorder(u32 nColor, i32 nThickness);
    void DrawDottedBorder(u32 nColor);
    void DrawLine(i32 x1, i32 y1, i32 x2, i32 y2);
    void DrawRect(i32 x1, i32 y1, i32 x2, i32 y2, Fill fill);
    void DrawDottedRect(i32 x1, i32 y1, i32 x2, i32 y2);

    // Draws the record's shown part stretched to w x h at (x, y); 0 means the canvas size,
    // a negative size the record's.
    void DrawPicture(const ResourceRecord& record, i32 x, i32 y, i32 w, i32 h);
    void DrawThreeParts(const ResourceRecord& top, const ResourceRecord& middle,
                        const ResourceRecord& bottom);
    // Three slices along the height (or width): two caps copied, the middle stretched.
    void DrawStretchedVertical(const ResourceRecord& record);
    void DrawStretchedHorizontal(const ResourceRecord& record);

    void InvertRect(i32 x1, i32 y1, i32 x2, i32 y2);
    void FitToText(std::string_view text, i32 nWidth);
    void ResizeCanvas(i32 nWidth, i32 nHeight);
    void MakeKeyTransparent();
    void Tint(u32 nColor, double fAmount);
    // Keeps a canvas pixel's alpha only where the record's image is opaque at that point.
    void MaskAlpha(const ResourceRecord& record);
    void HalveBrightness();

    void SetBackColor(u32 nColor) { m_nBackColor = nColor; }
    void SetColorKey(u32 nKey) { m_picture.SetColorKey(nKey); }
    void SetImageColorKey(u32 nKey);
    void SetPenColor(u32 nColor, double fAlpha);
    void SetFont(i32 nSize, i32 nWeight, std::string_view face);
    void SetSpacing(i32 nPitch, i32 nRowSpace);
    void SetItalic(Toggle on) { m_font.m_nItalic = on == Toggle::On ? 1 : 0; }
    void SetUnderline(Toggle on) { m_font.m_nUnderline = on == Toggle::On ? 1 : 0; }
    void SetMargins(i32 nLeft, i32 nRight);
    void SetFontBlock(const FontStyle& font) { m_font = font; }

    void DrawText(i32 x, i32 y, std::string_view text, Markup markup = Markup::Apply);
    void DrawTextCentered(i32 cx, i32 cy, std::string_view text, Markup markup = Markup::Apply);
    // Breaks the text into centred lines from y down; a text that does not fit ends in "...".
    void DrawTextLines(std::string_view text, i32 y, Markup markup = Markup::Apply);
    // Lets the renderer fit the text into the canvas (size 0: its choice; margins 0: its own).
    void DrawFittedText(std::string_view text, i32 nSize, i32 nMarginX, i32 nMarginY);
    // The width DrawTextCentered gives a text in the current font.
    [[nodiscard]] i32 MeasureCenteredWidth(std::string_view text) const;

    [[nodiscard]] u32 GetPenColor() const { return m_font.m_nColour; }
    [[nodiscard]] i32 MeasureTextHeight(std::string_view text, i32 nWidth, Markup markup = Markup::Apply);
    [[nodiscard]] u32 GetImageColorKey() const { return m_picture.GetImageColorKey(); }
    [[nodiscard]] u32 GetBackColor() const { return m_nBackColor; }
    [[nodiscard]] u32 GetColorKey() const { return m_picture.GetColorKey(); }
    [[nodiscard]] u32 GetPixelColor(i32 x, i32 y) const;
    [[nodiscard]] u32 GetPixelAlpha(i32 x, i32 y) const;
    [[nodiscard]] i32 GetCanvasWidth() const { return m_pCanvas ? m_pCanvas->width : 0; }
    [[nodiscard]] i32 GetCanvasHeight() const { return m_pCanvas ? m_pCanvas->height : 0; }
    [[nodiscard]] const ResourceRecord& GetPictureRecord() const { return m_picture.GetRecord(); }
    [[nodiscard]] u8* GetPixels() const { return m_pCanvas ? m_pCanvas->pixels.get() : nullptr; }
    [[nodiscard]] const FontStyle& GetFontBlock() const { return m_font; }

private:
    [[nodiscard]] u8* PixelAt(i32 x, i32 y) const;
    void WritePixel(i32 x, i32 y, u32 nPixel);
    // Calls the visitor with each pixel of that part of the canvas (clamped to it), row by row
    // through a plain pointer: the canvases are redrawn at every layout, so the per-pixel bounds
    // checks of PixelAt are kept out of their loops.
    template <typename TVisit>
    void ForEachPixel(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom, TVisit visit);
    void SetCanvas(std::unique_ptr<u8[]> pPixels, i32 nWidth, i32 nHeight);
    // Orders the corners and clamps them into the canvas; false for an empty canvas.
    [[nodiscard]] bool OrderAndClamp(i32& x1, i32& y1, i32& x2, i32& y2) const;
    // Draws the source rectangle (inside the record's frame) stretched into the target one.
    void BlitRecordPart(const ResourceRecord& record, i32 srcX, i32 srcY, i32 srcW, i32 srcH, i32 dstX,
                        i32 dstY, i32 dstW, i32 dstH);
    void DrawStretched(const ResourceRecord& record, bool bVertical);
    // With the renderer locked and this font set.
    void DrawTextLocked(i32 x, i32 y, std::string_view text, Markup markup);
    // The colour key's pixels of that part of the canvas (clamped to it) become transparent.
    void MakeKeyTransparentIn(i32 nLeft, i32 nTop, i32 nRight, i32 nBottom);
    void DrawLineCentred(i64 cy, std::string_view line, Markup markup);
    // The part of the canvas a text drawn at (x, y) can change: around its one line, or all of it.
    [[nodiscard]] Rect ReachOf(i32 x, i32 y, std::string_view text, Markup markup) const;
    [[nodiscard]] std::vector<u8> CopyPixels(const Rect& area) const;
    // Tells the observer what the text changed in the band against the band's pixels before it.
    void ReportText(TextDrawObserver& observer, const Rect& band, std::span<const u8> before,
                    std::string_view text) const;
    static void ReportReset(const TextPrimitive& canvas);

    Picture m_picture;
    std::unique_ptr<ImageRecord> m_pCanvas;
    FontStyle m_font;
    TextRenderer* m_pRenderer = nullptr;
    u32 m_nBackColor = TRANSPARENT_COLOR;
};

} // namespace engine
