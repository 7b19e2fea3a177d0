/*
 * Draws the pieces of a window skin, from panels, strips and buttons to scroll bars, check boxes,
 * sliders and strips of glyphs, with the states or parts of a piece as frames of one canvas.
 * Handles tells which art kinds belong here and is the question to ask before Paint, which turns
 * any kind it has no case for into a glyph strip. Paint makes the canvas from the row and passes
 * both to the painter of that kind. Button faces, icons and titled boards are helpers of their
 * own. Tones are derived from the row's colour by shading and mixing, with fixed white, cream and
 * gold as accents.
 */
#include "tools/skingen/WidgetPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skingen
{

namespace
{

constexpr Argb WHITE = MakeRgb(0xFFFFFF);
constexpr Argb CREAM_LIGHT = MakeRgb(0xFCF8EC);
constexpr Argb CREAM = MakeRgb(0xEFE5CA);
constexpr Argb GOLD = MakeRgb(0xE8B53A);
// The upper limit of the title band in DrawBoard, and the line from which PaintTemplate cuts out
// its middle.
constexpr double TITLE_BAND = 28.0;

Argb StateColour(Argb colour, u32 nState)
{
    // The frame order of buttons and scroll thumbs: 0 normal, 1 under the mouse, 2 pressed, 3
    // disabled. A higher number keeps the plain colour.
    switch (nState)
    {
    case 1:
        return Shade(colour, 0.22);
    case 2:
        return Shade(colour, -0.18);
    case 3:
        // Loses its hue before it is lightened, so a disabled piece looks the same kind of pale
        // whatever the skin's colour.
        return Shade(Grey(colour), 0.25);
    default:
        return colour;
    }
}

void Triangle(Canvas& canvas, u32 nFrame, Point a, Point b, Point c, Argb colour)
{
    const std::array<Point, 3> points = {a, b, c};
    canvas.FillPolygon(nFrame, points, colour);
}

void Arc(Canvas& canvas, u32 nFrame, Point centre, double r, double fromDeg, double toDeg, double width,
         Argb colour)
{
    // Sixteen straight pieces stand in for the curve, enough for the small radii used here.
    constexpr int STEPS = 16;
    Point previous{};
    for (int i = 0; i <= STEPS; ++i)
    {
        // Degrees, with 0 to the right and 90 straight up: the sine is subtracted because y grows
        // downwards on the canvas.
        const double a = (fromDeg + (toDeg - fromDeg) * i / STEPS) * std::numbers::pi / 180.0;
        const Point point{centre.x + r * std::cos(a), centre.y - r * std::sin(a)};
        // The first point has no predecessor and is just remembered, so 17 points give 16 lines.
        if (i > 0)
            canvas.DrawLine(nFrame, previous, point, width, colour);
        previous = point;
    }
}

void Speaker(Canvas& canvas, u32 nFrame, const Box& box, Argb colour)
{
    const double x = box.x + box.w * 0.12;
    const double cy = box.CentreY();
    const double h = box.h * 0.5;
    // The box ends at 0.18 and the cone begins at 0.16, an overlap that hides the seam. The whole
    // figure stops at 0.54 of the width, which leaves the right side to the sound waves or the
    // cross.
    canvas.FillRect(nFrame, {x, cy - h * 0.3, box.w * 0.18, h * 0.6}, colour);
    const std::array<Point, 4> cone = {Point{x + box.w * 0.16, cy - h * 0.3}, Point{x + box.w * 0.42, cy - h},
                                       Point{x + box.w * 0.42, cy + h},
                                       Point{x + box.w * 0.16, cy + h * 0.3}};
    canvas.FillPolygon(nFrame, cone, colour);
}

// The characters of a glyph strip: its labels between '|', or else each of its characters.
std::vector<std::string> SplitGlyphs(std::string_view text)
{
    std::vector<std::string> glyphs;
    // A single bar anywhere switches the whole text to labels, so one label on its own needs a bar
    // too, or it is cut into characters.
    if (text.find('|') != std::string_view::npos)
    {
        std::size_t nStart = 0;
        for (std::size_t nBar = text.find('|'); nBar != std::string_view::npos; nBar = text.find('|', nStart))
        {
            glyphs.emplace_back(text.substr(nStart, nBar - nStart));
            nStart = nBar + 1;
        }
        // What follows the last bar counts even if it is empty, and so do empty labels between
        // bars: "a||b" gives three, the second one blank. The labels after a blank one thus keep
        // their frame numbers.
        glyphs.emplace_back(text.substr(nStart));
        return glyphs;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Walks the text as TextPainter::MeasureWidth does, so that a two-byte character stays
        // whole; a lead byte at the very end becomes a glyph by itself.
        const bool bWide = static_cast<u8>(text[i]) >= 0x81 && i + 1 < text.size();
        glyphs.emplace_back(text.substr(i, bWide ? 2 : 1));
        i += bWide ? 1 : 0;
    }
    return glyphs;
}

} // namespace

bool WidgetPainter::Handles(Art art)
{
    // Keep this list in step with Paint. Digits and Glyphs have no case there and reach their
    // painter through its default, so a kind added to Paint alone would be denied here, and one
    // added here alone would be drawn as glyphs.
    switch (art)
    {
    case Art::Panel:
    case Art::Strip:
    case Art::Pattern:
    case Art::Halo:
    case Art::Corner:
    case Art::Divider:
    case Art::Shadow:
    case Art::Glow:
    case Art::Label:
    case Art::Template:
    case Art::Caption:
    case Art::IconButton:
    case Art::PlainButton:
    case Art::ScrollTrack:
    case Art::ScrollThumb:
    case Art::ScrollGrip:
    case Art::CheckBox:
    case Art::RadioBox:
    case Art::SliderTrack:
    case Art::SliderThumb:
    case Art::SliderFill:
    case Art::ProgressBar:
    case Art::Rows:
    case Art::Digits:
    case Art::Glyphs:
        return true;
    default:
        return false;
    }
}

Canvas WidgetPainter::Paint(const SkinRow& row)
{
    // The row decides the number of frames, yet some painters write fixed ones: a template needs
    // two, a panel in three parts three, a progress bar two.
    Canvas canvas(row.nWidth, row.nHeight, row.nFrames);
    const Box box = canvas.GetBounds();
    switch (row.art)
    {
    case Art::Caption:
    case Art::IconButton:
    case Art::PlainButton:
        PaintButton(canvas, row);
        break;
    case Art::Panel:
        PaintPanel(canvas, row);
        break;
    case Art::Strip:
        PaintStrip(canvas, row);
        break;
    case Art::Pattern:
        PaintPattern(canvas, row);
        break;
    case Art::Halo:
        canvas.FillGlow(0, {box.CentreX(), box.CentreY()}, box.w / 2, box.h / 2, row.colour);
        break;
    case Art::Corner:
        PaintCorner(canvas, row);
        break;
    case Art::Divider:
        if (row.nVariant == DIVIDER_FRAME)
            canvas.StrokeRoundRect(0, box.Inset(1), 4, 1.5, row.colour);
        else if (box.h >= box.w)
        {
            // A dark half beside a light one reads as a groove. The shape of the row picks its
            // direction, with a square counting as upright, and each half is at least one pixel
            // wide so that a very thin divider still shows.
            canvas.FillRect(0, {0, 0, std::max(1.0, box.w / 2), box.h}, Shade(row.colour, -0.35));
            canvas.FillRect(0, {box.w / 2, 0, std::max(1.0, box.w / 2), box.h}, Shade(row.colour, 0.45));
        }
        else
        {
            canvas.FillRect(0, {0, 0, box.w, std::max(1.0, box.h / 2)}, Shade(row.colour, -0.35));
            canvas.FillRect(0, {0, box.h / 2, box.w, std::max(1.0, box.h / 2)}, Shade(row.colour, 0.45));
        }
        break;
    case Art::Shadow:
        // Black at a little over half alpha; the row's colour plays no part.
        canvas.FillGlow(0, {box.CentreX(), box.CentreY()}, box.w / 2, box.h / 2, MakeArgb(0x90, 0, 0, 0));
        break;
    case Art::Glow:
        canvas.FillGlow(0, {box.CentreX(), box.CentreY()}, box.w / 2, box.h / 2, row.colour);
        // Laid over the glow as a gold ring, set in by 16% of the width so that the light reaches
        // past it on both sides.
        canvas.StrokeRoundRect(0, box.Inset(box.w * 0.16), 6, 2, WithAlpha(GOLD, 0.8));
        break;
    case Art::Label:
        PaintLabel(canvas, row);
        break;
    case Art::Template:
        PaintTemplate(canvas, row);
        break;
    case Art::ScrollTrack:
    case Art::ScrollThumb:
    case Art::ScrollGrip:
        PaintScrollBar(canvas, row);
        break;
    case Art::CheckBox:
    case Art::RadioBox:
        PaintCheck(canvas, row);
        break;
    case Art::SliderTrack:
    case Art::SliderThumb:
    case Art::SliderFill:
    case Art::ProgressBar:
        PaintSlider(canvas, row);
        break;
    case Art::Rows:
        PaintRows(canvas, row);
        break;
    default:
        PaintGlyphs(canvas, row);
        break;
    }
    return canvas;
}

Box WidgetPainter::DrawButtonFace(Canvas& canvas, u32 nFrame, const Box& box, Argb colour, u32 nState)
{
    const double r = std::max(2.0, std::min(box.w, box.h) * 0.24);
    const Argb face = StateColour(colour, nState);
    // The full shape in a dark tone, of which the face, one pixel smaller, leaves just a rim. The
    // corner radius shrinks by the same pixel to keep that rim even.
    canvas.FillRoundRect(nFrame, box, r, Shade(face, -0.55));
    const Box inner = box.Inset(1.0);
    // Pressed, the gradient is turned over with its dark end on top and the shine is left out, so
    // the button looks sunk instead of raised.
    if (nState == 2)
        canvas.FillGradient(nFrame, inner, r - 1, Shade(face, -0.15), Shade(face, 0.15));
    else
        canvas.FillGradient(nFrame, inner, r - 1, Shade(face, 0.3), Shade(face, -0.12));
    if (nState != 2)
    {
        // A pale film over the upper 45% of the face that nearly fades out towards its lower edge.
        const Box shine{inner.x + 1, inner.y + 1, inner.w - 2, inner.h * 0.45};
        canvas.FillGradient(nFrame, shine, r - 2, WithAlpha(WHITE, 0.35), WithAlpha(WHITE, 0.05));
    }
    if (nState == 1)
        canvas.StrokeRoundRect(nFrame, box.Inset(1.0), r - 1, 1.0, WithAlpha(GOLD, 0.9));
    const double fShift = nState == 2 ? 1.0 : 0.0;
    // The room for an icon or caption. A button 80 by 30 loses the rim and a tenth of its height
    // on each side, which leaves 72 by 22. Pressed, it moves one pixel right and down, so the
    // content sinks with the face.
    return inner.Inset(std::max(1.0, std::min(box.w, box.h) * 0.1)).Moved(fShift, fShift);
}

void WidgetPainter::DrawIcon(Canvas& canvas, u32 nFrame, const Box& box, Icon icon, Argb colour)
{
    const double s = std::min(box.w, box.h);
    // Icons live in a centred square on the shorter side, so they keep their shape on wide
    // buttons; the cases below give their points as fractions of its side.
    const Box b{box.CentreX() - s / 2, box.CentreY() - s / 2, s, s};
    // Tiny icons keep a visible line: at a side of 20 the stroke is 2.8, at 8 it would be 1.12 and
    // is raised to 1.2.
    const double w = std::max(1.2, s * 0.14);
    const Point c{b.CentreX(), b.CentreY()};
    switch (icon)
    {
    case Icon::Close:
        canvas.DrawLine(nFrame, {b.x + s * 0.2, b.y + s * 0.2}, {b.x + s * 0.8, b.y + s * 0.8}, w, colour);
        canvas.DrawLine(nFrame, {b.x + s * 0.8, b.y + s * 0.2}, {b.x + s * 0.2, b.y + s * 0.8}, w, colour);
        break;
    case Icon::Minimise:
        canvas.DrawLine(nFrame, {b.x + s * 0.2, b.y + s * 0.72}, {b.x + s * 0.8, b.y + s * 0.72}, w, colour);
        break;
    case Icon::Maximise:
        canvas.StrokeRoundRect(nFrame, b.Inset(s * 0.22), 1, w * 0.8, colour);
        // A thicker line along the top of the outline stands for the title bar of a window.
        canvas.DrawLine(nFrame, {b.x + s * 0.22, b.y + s * 0.25}, {b.x + s * 0.78, b.y + s * 0.25}, w,
                        colour);
        break;
    case Icon::Restore:
        // Two outlines shifted against each other, the rear window up and to the right. Neither is
        // filled, so their edges cross in view.
        canvas.StrokeRoundRect(nFrame, {b.x + s * 0.34, b.y + s * 0.18, s * 0.46, s * 0.42}, 1, w * 0.7,
                               colour);
        canvas.StrokeRoundRect(nFrame, {b.x + s * 0.2, b.y + s * 0.38, s * 0.46, s * 0.42}, 1, w * 0.7,
                               colour);
        break;
    case Icon::Up:
        Triangle(canvas, nFrame, {c.x, b.y + s * 0.25}, {b.x + s * 0.8, b.y + s * 0.7},
                 {b.x + s * 0.2, b.y + s * 0.7}, colour);
        break;
    case Icon::Down:
        Triangle(canvas, nFrame, {b.x + s * 0.2, b.y + s * 0.3}, {b.x + s * 0.8, b.y + s * 0.3},
                 {c.x, b.y + s * 0.75}, colour);
        break;
    case Icon::Left:
        Triangle(canvas, nFrame, {b.x + s * 0.25, c.y}, {b.x + s * 0.7, b.y + s * 0.2},
                 {b.x + s * 0.7, b.y + s * 0.8}, colour);
        break;
    // The two icons share one triangle.
    case Icon::Right:
    case Icon::Play:
        Triangle(canvas, nFrame, {b.x + s * 0.3, b.y + s * 0.2}, {b.x + s * 0.78, c.y},
                 {b.x + s * 0.3, b.y + s * 0.8}, colour);
        break;
    case Icon::Stop:
        canvas.FillRect(nFrame, b.Inset(s * 0.27), colour);
        break;
    case Icon::Previous:
        // The bar ends at 0.32 and the tip of the triangle is at 0.34, a narrow gap that keeps
        // them apart; Next mirrors this with 0.66 and 0.68.
        canvas.FillRect(nFrame, {b.x + s * 0.2, b.y + s * 0.22, s * 0.12, s * 0.56}, colour);
        Triangle(canvas, nFrame, {b.x + s * 0.34, c.y}, {b.x + s * 0.78, b.y + s * 0.22},
                 {b.x + s * 0.78, b.y + s * 0.78}, colour);
        break;
    case Icon::Next:
        Triangle(canvas, nFrame, {b.x + s * 0.22, b.y + s * 0.22}, {b.x + s * 0.66, c.y},
                 {b.x + s * 0.22, b.y + s * 0.78}, colour);
        canvas.FillRect(nFrame, {b.x + s * 0.68, b.y + s * 0.22, s * 0.12, s * 0.56}, colour);
        break;
    case Icon::Reset:
        // Runs from the upper right over the top and the left side and leaves a quarter open at
        // the right. The triangle sits on the 60 degree end and points right, so the arrow reads
        // as turning clockwise.
        Arc(canvas, nFrame, c, s * 0.28, 60, 330, w, colour);
        Triangle(canvas, nFrame, {c.x + s * 0.1, b.y + s * 0.1}, {c.x + s * 0.34, b.y + s * 0.24},
                 {c.x + s * 0.1, b.y + s * 0.4}, colour);
        break;
    case Icon::Open:
        // A small tab behind a larger body makes a folder; they overlap between 0.34 and 0.4 of
        // the height, so they join into one shape.
        canvas.FillRoundRect(nFrame, {b.x + s * 0.16, b.y + s * 0.26, s * 0.3, s * 0.14}, 1, colour);
        canvas.FillRoundRect(nFrame, {b.x + s * 0.16, b.y + s * 0.34, s * 0.68, s * 0.42}, 2, colour);
        break;
    case Icon::Speaker:
    case Icon::Volume:
        Speaker(canvas, nFrame, b, colour);
        // Two waves of growing radius share a centre near the mouth of the cone and open to the
        // right.
        Arc(canvas, nFrame, {b.x + s * 0.5, c.y}, s * 0.18, -50, 50, w * 0.8, colour);
        Arc(canvas, nFrame, {b.x + s * 0.5, c.y}, s * 0.32, -50, 50, w * 0.8, colour);
        break;
    case Icon::SpeakerOff:
        Speaker(canvas, nFrame, b, colour);
        // The cross takes the place of the waves, to the right of the cone that ends at 0.54.
        canvas.DrawLine(nFrame, {b.x + s * 0.6, b.y + s * 0.36}, {b.x + s * 0.86, b.y + s * 0.64}, w, colour);
        canvas.DrawLine(nFrame, {b.x + s * 0.86, b.y + s * 0.36}, {b.x + s * 0.6, b.y + s * 0.64}, w, colour);
        break;
    case Icon::None:
        break;
    }
}

void WidgetPainter::PaintButton(Canvas& canvas, const SkinRow& row)
{
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        // Frames mean states only from four frames up. A shorter strip draws each of its frames in
        // the normal state, so a second frame there is not a mouse-over picture.
        const u32 nState = canvas.GetFrameCount() >= 4 ? nFrame : 0;
        const Box content = DrawButtonFace(canvas, nFrame, canvas.GetBounds(), row.colour, nState);
        const Argb ink = nState == 3 ? MakeRgb(0xE4E4E4) : WHITE;
        if (row.art == Art::IconButton)
            DrawIcon(canvas, nFrame, content, row.icon, ink);
        // A plain button is finished with its face, an icon button with its icon; what follows is
        // for captions.
        if (row.art != Art::Caption)
            continue;
        // Starts from 110% of the content height, at most 30, and shrinks to the width. On a
        // button 80 by 30 the content is 72 by 22, so it starts at 24; four wide characters would
        // need 96 where 74 are allowed, and the size drops to 18.
        const int nSize =
            TextPainter::FitSize(row.text, static_cast<int>(std::min(content.h * 1.1, 30.0)), content.w + 2);
        m_text.DrawCentred(canvas, nFrame, content, row.text,
                           {.face = "黑体",
                            .nSize = nSize,
                            .nWeight = 700,
                            .colour = ink,
                            .outline = WithAlpha(Shade(row.colour, -0.65), 0.8)});
    }
}

void WidgetPainter::DrawBoard(Canvas& canvas, u32 nFrame, const Box& box, Argb colour, std::string_view title,
                              Body body)
{
    // At most 8, less on small boards: one 20 high gets 5, so opposite corners cannot run into
    // each other.
    const double r = std::min({8.0, box.w / 4, box.h / 4});
    // The dark base shows as a rim of 1.5 pixels round the body laid over it.
    canvas.FillRoundRect(nFrame, box, r, Shade(colour, -0.5));
    if (body == Body::Dark)
        canvas.FillGradient(nFrame, box.Inset(1.5), r - 1, Shade(colour, -0.1), Shade(colour, -0.3));
    else
        canvas.FillGradient(nFrame, box.Inset(1.5), r - 1, Mix(colour, CREAM_LIGHT, 0.88),
                            Mix(colour, CREAM, 0.8));
    if (title.empty())
        return;
    // Too low for a band of its own, so the title goes in the middle of the whole board, in a dark
    // tone of its colour and without a rim.
    if (box.h < 60)
    {
        const int nSize = TextPainter::FitSize(title, static_cast<int>(box.h * 0.6), box.w - 8);
        m_text.DrawCentred(canvas, nFrame, box, title,
                           {.nSize = nSize, .nWeight = 700, .colour = Shade(colour, -0.55)});
        return;
    }
    // A fifth of the height within limits: a board 60 high gets the least band of 20, one of 120
    // gets 24, and from 140 up it stays at 28.
    const Box band{box.x + 1.5, box.y + 1.5, box.w - 3, std::clamp(box.h * 0.2, 20.0, TITLE_BAND)};
    canvas.FillGradient(nFrame, band, r - 1, Shade(colour, 0.2), Shade(colour, -0.15));
    // Lies on the last pixel row of the band and parts it from the body.
    canvas.FillRect(nFrame, {band.x, band.y + band.h - 1, band.w, 1}, Shade(colour, -0.5));
    // Twelve less than the band, so a title that has been shrunk to fit keeps about six pixels
    // free at each end.
    const int nSize = TextPainter::FitSize(title, static_cast<int>(band.h * 0.6), band.w - 12);
    m_text.DrawCentred(
        canvas, nFrame, band, title,
        {.nSize = nSize, .nWeight = 700, .colour = WHITE, .outline = WithAlpha(Shade(colour, -0.6), 0.7)});
}

void WidgetPainter::PaintPanel(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    if (row.layout == FrameLayout::ThreeParts)
    {
        // Top, middle and bottom pieces of a panel stretched along its height.
        const Argb edge = Shade(row.colour, -0.5);
        const Argb body = Mix(row.colour, CREAM, 0.75);
        // Twice as high as the frame, so the lower round corners fall outside and are cut off, and
        // the piece ends in straight sides that meet the middle one.
        canvas.FillRoundRect(0, {0, 0, box.w, box.h * 2}, 6, edge);
        canvas.FillRoundRect(0, {1.5, 1.5, box.w - 3, box.h * 2}, 5, body);
        canvas.FillRect(1, box, edge);
        // Inset at the sides but not above or below: a line there would repeat at the joints and
        // be drawn out by the stretching.
        canvas.FillRect(1, {1.5, 0, box.w - 3, box.h}, body);
        canvas.FillRoundRect(2, {0, -box.h, box.w, box.h * 2}, 6, edge);
        // Starts a full height above the frame, to hide the upper corners, and ends 1.5 above the
        // bottom, where the edge colour stays in view.
        canvas.FillRoundRect(2, {1.5, -box.h, box.w - 3, box.h * 2 - 1.5}, 5, body);
        return;
    }
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        if (row.nVariant == PANEL_EDIT)
        {
            canvas.FillRoundRect(nFrame, box, 3, Shade(row.colour, -0.35));
            canvas.FillGradient(nFrame, box.Inset(1), 2, MakeRgb(0xF4F4F0), WHITE);
        }
        else if (row.nVariant == PANEL_OUTLINE)
        {
            canvas.StrokeRoundRect(nFrame, box.Inset(1), 5, 1.5, row.colour);
            // A faint fill of the same colour inside the outline, thin enough for what lies behind
            // to show through.
            canvas.FillRoundRect(nFrame, box.Inset(2.5), 4, WithAlpha(row.colour, 0.12));
        }
        else if (row.nVariant == PANEL_DARK)
        {
            DrawBoard(canvas, nFrame, box, row.colour, row.text, Body::Dark);
        }
        else
        {
            DrawBoard(canvas, nFrame, box, row.colour, row.text);
        }
    }
}

void WidgetPainter::PaintStrip(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    // A text ground keeps to the light end of its colour, where the screens' dark and red texts read.
    const bool bTextGround = row.nVariant == STRIP_TOP_EDGE || row.nVariant == STRIP_TEXT_GROUND;
    const Argb light = Shade(row.colour, bTextGround ? 0.6 : 0.28);
    const Argb dark = Shade(row.colour, bTextGround ? 0.4 : -0.2);
    if (row.nVariant == STRIP_UPRIGHT)
    {
        // This strip changes from left to right, so it is built from columns one pixel wide.
        // Dividing by the width less one makes the last column reach the full dark tone, and the
        // lower limit of 1 keeps a strip of a single column from dividing by zero.
        for (i32 x = 0; x < canvas.GetWidth(); ++x)
            canvas.FillRect(0, {double(x), 0, 1, box.h},
                            Mix(light, dark, double(x) / std::max(1.0, box.w - 1)));
        return;
    }
    canvas.FillGradient(0, box, 0, light, dark);
    if (row.nVariant == STRIP_TOP_EDGE)
    {
        // Returns before the light and dark border lines below, which would cut into this edge.
        canvas.FillRect(0, {0, 0, box.w, 2}, Shade(row.colour, -0.55));
        return;
    }
    if (row.nVariant == STRIP_TEXT_GROUND)
        return;
    // A light line on top and a dark one at the bottom give the remaining variants a raised look.
    canvas.FillRect(0, {0, 0, box.w, 1}, WithAlpha(WHITE, 0.35));
    canvas.FillRect(0, {0, box.h - 1, box.w, 1}, Shade(row.colour, -0.5));
    if (row.nVariant == STRIP_FADE_RIGHT || row.nVariant == STRIP_FADE_LEFT)
    {
        // A strip 40 high has a step of 32, with diamonds at 16, 48, 80 and so on. They are 22.4
        // wide, which leaves 9.6 between them.
        const double step = std::max(8.0, box.h * 0.8);
        for (double x = step / 2; x < box.w; x += step)
        {
            const double fPlace = x / box.w;
            // The fade to the right starts near 0.45 at the left end and falls towards nothing at
            // the right; the other variant runs the opposite way.
            const double fAlpha = 0.45 * (row.nVariant == STRIP_FADE_RIGHT ? 1.0 - fPlace : fPlace);
            const double half = box.h * 0.28;
            const std::array<Point, 4> diamond = {Point{x, box.h / 2 - half}, Point{x + half, box.h / 2},
                                                  Point{x, box.h / 2 + half}, Point{x - half, box.h / 2}};
            canvas.FillPolygon(0, diamond, WithAlpha(GOLD, fAlpha));
        }
    }
    if (row.nVariant == STRIP_EMBLEM)
    {
        // Set in by 12% of the height on each side, with a radius of half its own height, so the
        // plate has round ends.
        const Box emblem = box.Inset(box.h * 0.12);
        canvas.FillGradient(0, emblem, emblem.h / 2, WithAlpha(Shade(GOLD, 0.2), 0.85),
                            WithAlpha(GOLD, 0.85));
        if (!row.text.empty())
        {
            // Ten narrower than the plate, which keeps words off its round ends.
            const int nSize =
                TextPainter::FitSize(row.text, static_cast<int>(emblem.h * 0.75), emblem.w - 10);
            m_text.DrawCentred(canvas, 0, emblem, row.text,
                               {.nSize = nSize, .nWeight = 700, .colour = Shade(row.colour, -0.5)});
            return;
        }
        // Without words, three diamonds mark the plate's middle.
        const double half = emblem.h * 0.3;
        // The centres lie three half-widths apart and each diamond is two wide, so one half-width
        // stays free between neighbours.
        for (const double fOffset : {-3.0 * half, 0.0, 3.0 * half})
        {
            const double x = emblem.x + emblem.w / 2 + fOffset;
            const double y = emblem.y + emblem.h / 2;
            const std::array<Point, 4> diamond = {Point{x, y - half}, Point{x + half, y}, Point{x, y + half},
                                                  Point{x - half, y}};
            canvas.FillPolygon(0, diamond, Shade(row.colour, -0.3));
        }
    }
}

void WidgetPainter::PaintPattern(Canvas& canvas, const SkinRow& row)
{
    // Felt with a faint lattice; the lattice's period divides the tile, so tiles join unseen.
    const i32 w = canvas.GetWidth();
    const i32 h = canvas.GetHeight();
    std::span<u32> pixels = canvas.Frame(0);
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
        {
            // The grain depends on the position alone, so the same row gives the same pixels at
            // each run.
            const u32 nHash = (static_cast<u32>(x) * 73856093u) ^ (static_cast<u32>(y) * 19349663u);
            // From -0.5 to 0.49, which the factor 0.08 below turns into a change of tone of at
            // most 4% either way.
            const double fNoise = ((nHash >> 7) % 100) / 100.0 - 0.5;
            // Zero on either diagonal marks a lattice line. The tile joins to its copies only if
            // both sides are multiples of 16. Adding 64, itself such a multiple, leaves the lines
            // in place and keeps the second value from going negative on tiles up to 64 high; a
            // negative remainder would win the minimum and hide a line of the other diagonal.
            const int nDiagonal = std::min((x + y) % 16, (x - y + 64) % 16);
            const double fLine = nDiagonal == 0 ? 0.08 : 0.0;
            pixels[static_cast<std::size_t>(y) * w + x] = Shade(row.colour, fNoise * 0.08 + fLine);
        }
    }
}

void WidgetPainter::PaintCorner(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    // A plain corner has no ornament and so needs no mirroring.
    if (row.nVariant == CORNER_PLAIN)
    {
        canvas.FillGradient(0, box, 0, Shade(row.colour, 0.2), Shade(row.colour, -0.2));
        return;
    }
    // Drawn for the top-left corner, then mirrored for the others.
    Canvas corner(canvas.GetWidth(), canvas.GetHeight());
    // The ornament is scaled by the width in both directions, so it suits a square piece.
    const double s = box.w;
    // Centred on the corner point itself; from -90 to 0 the arc runs from below it to its right,
    // which is the quarter that lies on the canvas.
    Arc(corner, 0, {0, 0}, s * 0.55, -90, 0, 3, WithAlpha(GOLD, 0.9));
    Arc(corner, 0, {0, 0}, s * 0.75, -90, 0, 1.5, WithAlpha(GOLD, 0.6));
    const std::array<Point, 4> diamond = {Point{s * 0.18, s * 0.06}, Point{s * 0.3, s * 0.18},
                                          Point{s * 0.18, s * 0.3}, Point{s * 0.06, s * 0.18}};
    corner.FillPolygon(0, diamond, WithAlpha(GOLD, 0.95));
    corner.DrawLine(0, {s * 0.3, s * 0.06}, {s * 0.9, s * 0.06}, 2, WithAlpha(GOLD, 0.7));
    corner.DrawLine(0, {s * 0.06, s * 0.3}, {s * 0.06, s * 0.9}, 2, WithAlpha(GOLD, 0.7));
    const bool bRight = row.nVariant == CORNER_RIGHT_TOP || row.nVariant == CORNER_RIGHT_BOTTOM;
    const bool bBottom = row.nVariant == CORNER_LEFT_BOTTOM || row.nVariant == CORNER_RIGHT_BOTTOM;
    const i32 w = canvas.GetWidth();
    const i32 h = canvas.GetHeight();
    // Reads each pixel from the flipped place in the drawing: at a width of 32, column 0 of a
    // right corner takes column 31. The drawing needs a canvas of its own, since flipping in place
    // would read pixels already overwritten.
    for (i32 y = 0; y < h; ++y)
    {
        for (i32 x = 0; x < w; ++x)
            canvas.Frame(0)[static_cast<std::size_t>(y) * w + x] =
                corner.GetPixel(0, bRight ? w - 1 - x : x, bBottom ? h - 1 - y : y);
    }
}

void WidgetPainter::PaintTemplate(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    // The empty title stops DrawBoard from adding its band, whose height varies with the box. The
    // one below has a fixed height.
    DrawBoard(canvas, 0, box, row.colour, "");
    // Starts at 1.5 and ends exactly at TITLE_BAND, where the cut-out begins.
    const Box band{1.5, 1.5, box.w - 3, TITLE_BAND - 1.5};
    canvas.FillGradient(0, band, 7, Shade(row.colour, 0.2), Shade(row.colour, -0.15));
    // Four pixels in, so at the sides and the bottom it lies within the border of eight that the
    // erasing leaves standing.
    canvas.StrokeRoundRect(0, box.Inset(4), 5, 1, WithAlpha(Shade(row.colour, -0.3), 0.6));
    // The middle stays transparent: the box finds its nine parts by it.
    canvas.Erase(0, {8, TITLE_BAND, box.w - 16, box.h - TITLE_BAND - 8});
    // The second frame is the ground that goes with the frame: cream from edge to edge.
    canvas.FillGradient(1, box, 0, CREAM_LIGHT, CREAM);
    // Faint rules every 12 pixels, the first one 6 from the top.
    for (double y = 6; y < box.h; y += 12)
        canvas.FillRect(1, {0, y, box.w, 1}, WithAlpha(Shade(CREAM, -0.15), 0.25));
}

void WidgetPainter::PaintLabel(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        Argb ink = row.colour;
        Argb rim = WithAlpha(Shade(row.colour, -0.65), 0.9);
        if (row.nVariant == LABEL_BADGE)
        {
            // A disc, or a pill for a badge wider than it is high.
            const double r = std::min(box.w, box.h) / 2 - 0.5;
            // The radius is half the shorter side less the inset, so the ends are fully round, and
            // the second fill takes a further 1.2 off both.
            canvas.FillRoundRect(nFrame, box.Inset(0.5), r, Shade(row.colour, -0.35));
            canvas.FillGradient(nFrame, box.Inset(1.7), r - 1.2, Shade(row.colour, 0.2), row.colour);
            ink = WHITE;
            // Zero turns the rim off in the text painter, since white on the badge's own ground
            // needs none.
            rim = 0;
        }
        // A badge keeps more room for its round ends: one 20 by 20 starts at size 14 with 14.4 of
        // width, enough for two digits of 7 each.
        const double fInner = row.nVariant == LABEL_BADGE ? 0.72 : 0.92;
        const int nSize = TextPainter::FitSize(row.text, static_cast<int>(box.h * fInner), box.w * fInner);
        m_text.DrawCentred(canvas, nFrame, box, row.text,
                           {.nSize = nSize, .nWeight = 700, .colour = ink, .outline = rim});
    }
}

namespace
{

// A plus or minus as bold bars across the box, as tall in stroke as the digits beside it: the
// font's full-width signs stand small in their cell and read as specks next to bold digits.
bool PaintSign(Canvas& canvas, u32 nFrame, const Box& box, std::string_view glyph, Argb ink, Argb rim)
{
    // Compares with the full-width signs, so an ordinary one-byte plus or minus is not caught. For
    // anything else it returns false with nothing drawn, and the caller writes the glyph as text.
    const bool bPlus = glyph == "＋";
    if (!bPlus && glyph != "－")
        return false;
    // Leaves one pixel free at each end, which the rim pass fills when it grows the bars by one.
    const double fSpan = std::min(box.w, box.h) - 2;
    const double fStroke = std::max(3.0, fSpan * 0.26);
    const Box across{box.CentreX() - fSpan / 2, box.CentreY() - fStroke / 2, fSpan, fStroke};
    const Box upright{box.CentreX() - fStroke / 2, box.CentreY() - fSpan / 2, fStroke, fSpan};
    // The rim goes down for both bars before any ink does. Finishing one bar at a time would draw
    // the second bar's rim across the first where they cross.
    for (const auto& [fGrow, colour] : {std::pair{1.0, rim}, std::pair{0.0, ink}})
    {
        canvas.FillRoundRect(nFrame, across.Inset(-fGrow), 1.0, colour);
        if (bPlus)
            canvas.FillRoundRect(nFrame, upright.Inset(-fGrow), 1.0, colour);
    }
    return true;
}

} // namespace

void WidgetPainter::PaintGlyphs(Canvas& canvas, const SkinRow& row)
{
    // A digit strip ignores the row's text and has its ten figures in frames 0 to 9.
    const std::vector<std::string> glyphs = SplitGlyphs(row.art == Art::Digits ? "0123456789" : row.text);
    const Box box = canvas.GetBounds();
    const Argb rim = WithAlpha(Shade(row.colour, -0.7), 0.9);
    // Stops at whichever ends first: frames without a glyph stay blank, and glyphs without a frame
    // are dropped.
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount() && nFrame < glyphs.size(); ++nFrame)
    {
        const std::string& glyph = glyphs[nFrame];
        if (PaintSign(canvas, nFrame, box, glyph, row.colour, rim))
            continue;
        // Fitted glyph by glyph, so a long label may come out smaller than a short one in the same
        // strip.
        const int nSize = TextPainter::FitSize(glyph, static_cast<int>(box.h * 0.95), box.w - 1);
        m_text.DrawCentred(canvas, nFrame, box, glyph,
                           {.nSize = nSize, .nWeight = 700, .colour = row.colour, .outline = rim});
    }
}

void WidgetPainter::PaintRows(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        if (row.nVariant == ROWS_LIST)
        {
            // Frame 0 is the gold row; the others alternate between two tints of the row's colour,
            // so that neighbouring lines can be told apart.
            const Argb fill =
                nFrame == 0 ? Mix(GOLD, WHITE, 0.45) : Mix(row.colour, WHITE, nFrame % 2 ? 0.9 : 0.8);
            canvas.FillGradient(nFrame, box, 0, Shade(fill, 0.1), fill);
            canvas.FillRect(nFrame, {0, box.h - 1, box.w, 1}, WithAlpha(Shade(row.colour, -0.3), 0.5));
            continue;
        }
        if (row.nVariant == ROWS_SELECTABLE)
        {
            // Light grounds all, so that dark text reads on every state.
            const Argb fill = nFrame == 4   ? Mix(GOLD, WHITE, 0.45)
                              : nFrame >= 2 ? Mix(GOLD, WHITE, 0.75)
                                            : Mix(row.colour, WHITE, nFrame % 2 ? 0.6 : 0.2);
            // Frames 0 and 1 are the two alternating grounds, frames 2 and 3 share a gold tint,
            // and frame 4 has a gold of its own.
            canvas.FillGradient(nFrame, box, 0, Shade(fill, 0.1), fill);
            canvas.FillRect(nFrame, {0, box.h - 1, box.w, 1}, WithAlpha(Shade(row.colour, -0.3), 0.5));
            continue;
        }
        // A name board: plain, highlighted and under the mouse, each dark enough for the pale
        // name drawn on it.
        DrawBoard(canvas, nFrame, box, nFrame == 2 ? Shade(row.colour, 0.08) : row.colour, "", Body::Dark);
        // Drawn after the board, whose fills would cover it.
        if (nFrame == 1)
            canvas.StrokeRoundRect(nFrame, box.Inset(1.5), 6, 2.5, GOLD);
    }
}

void WidgetPainter::PaintScrollBar(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const bool bVertical = row.nVariant == BAR_VERTICAL;
    // Half the shorter side gives round ends to upright and lying bars alike.
    const double r = std::min(box.w, box.h) / 2;
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        if (row.art == Art::ScrollTrack)
        {
            canvas.FillRoundRect(nFrame, box, r, WithAlpha(Shade(row.colour, -0.45), 0.85));
            // The lighter groove leaves 1.5 pixels of the darker tone as a rim. It looks the same
            // in all frames, as a track has no states.
            canvas.FillRoundRect(nFrame, box.Inset(1.5), r - 1.5, WithAlpha(Shade(row.colour, -0.15), 0.7));
        }
        else if (row.art == Art::ScrollThumb)
        {
            // Here the frame number is the state itself, without the four-frame rule of
            // PaintButton.
            const Argb face = StateColour(row.colour, nFrame);
            canvas.FillRoundRect(nFrame, box.Inset(1), r - 1, Shade(face, -0.5));
            canvas.FillGradient(nFrame, box.Inset(2), r - 2, Shade(face, 0.3), Shade(face, -0.1));
        }
        else
        {
            for (int i = -1; i <= 1; ++i)
            {
                // Three lines across the direction of travel: on an upright grip 16 high they lie
                // at 3, 8 and 13. They have no ground of their own, so the grip can be laid over a
                // thumb.
                const double d = i * (bVertical ? box.h : box.w) / 3.2;
                if (bVertical)
                    canvas.DrawLine(nFrame, {1, box.CentreY() + d}, {box.w - 1, box.CentreY() + d}, 1.2,
                                    WithAlpha(WHITE, 0.8));
                else
                    canvas.DrawLine(nFrame, {box.CentreX() + d, 1}, {box.CentreX() + d, box.h - 1}, 1.2,
                                    WithAlpha(WHITE, 0.8));
            }
        }
    }
}

void WidgetPainter::PaintCheck(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const Point c{box.CentreX(), box.CentreY()};
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        if (row.art == Art::RadioBox)
        {
            // The outline is a dark disc of which a white one, 1.5 pixels smaller all round,
            // leaves a ring.
            canvas.FillEllipse(nFrame, c, box.w / 2 - 0.5, box.h / 2 - 0.5, Shade(row.colour, -0.4));
            canvas.FillEllipse(nFrame, c, box.w / 2 - 2, box.h / 2 - 2, WHITE);
            // Frame 1 is the chosen state; any other frame stays empty.
            if (nFrame == 1)
                canvas.FillEllipse(nFrame, c, box.w / 4, box.h / 4, row.colour);
            continue;
        }
        canvas.FillRoundRect(nFrame, box.Inset(0.5), 3, Shade(row.colour, -0.4));
        canvas.FillRoundRect(nFrame, box.Inset(2), 2, WHITE);
        if (nFrame == 1)
        {
            // The two strokes of the tick share the point at 0.43 and 0.74, so they meet without a
            // gap.
            canvas.DrawLine(nFrame, {box.w * 0.22, box.h * 0.52}, {box.w * 0.43, box.h * 0.74}, 2.2,
                            row.colour);
            canvas.DrawLine(nFrame, {box.w * 0.43, box.h * 0.74}, {box.w * 0.8, box.h * 0.28}, 2.2,
                            row.colour);
        }
    }
}

void WidgetPainter::PaintSlider(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const double r = std::min(box.w, box.h) / 2;
    // Track and bar are written once for two uses: a slider has them as separate rows, both in
    // frame 0, while a progress bar has them as frames 0 and 1 of one strip.
    const auto track = [&](u32 nFrame)
    {
        canvas.FillRoundRect(nFrame, box, r, Shade(row.colour, -0.5));
        canvas.FillGradient(nFrame, box.Inset(2), r - 2, Shade(row.colour, -0.3), Shade(row.colour, -0.1));
    };
    // The same inset as the groove of the track, so the gold fills it exactly and leaves the dark
    // rim in view.
    const auto bar = [&](u32 nFrame)
    { canvas.FillGradient(nFrame, box.Inset(2), r - 2, Shade(GOLD, 0.35), GOLD); };
    switch (row.art)
    {
    case Art::SliderTrack:
        track(0);
        break;
    case Art::SliderFill:
        bar(0);
        break;
    case Art::SliderThumb:
        canvas.FillRoundRect(0, box, r, Shade(row.colour, -0.5));
        canvas.FillGradient(0, box.Inset(1.5), r - 1.5, Shade(row.colour, 0.5), Shade(row.colour, 0.1));
        break;
    default:
        // The progress bar. It needs at least two frames, as the bar is painted without a check.
        track(0);
        bar(1);
        // The knob is optional and drawn only for a strip that has a third frame.
        if (row.nFrames > 2)
        {
            // The thumb: a knob as tall as the bar, in the square at the left of its frame.
            const Box knob{0, 0, box.h, box.h};
            // Measured by the height alone: in a strip 200 by 16 the knob is 16 by 16 and the rest
            // of its frame stays blank.
            canvas.FillRoundRect(2, knob, box.h / 2, Shade(row.colour, -0.5));
            canvas.FillGradient(2, knob.Inset(1.5), box.h / 2 - 1.5, Shade(GOLD, 0.5), GOLD);
        }
        break;
    }
}

} // namespace skingen
