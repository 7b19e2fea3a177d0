/*
 * Paints the animated and decorative pictures of a skin: one row in, one finished canvas out.
 * Paint sizes the canvas from the row and hands both to the painter for the row's art kind, which
 * draws back to front, since later shapes cover earlier ones. Animated painters turn the frame
 * number into a phase, an angle or a bounce, so a frame depends on nothing but its number and the
 * row. Shapes are sized mainly as fractions of the canvas, so one painter serves many picture
 * sizes. The helpers at the top draw faces, stars and dice, and text and tile faces come from the
 * m_text and m_tiles members.
 */
#include "tools/skingen/EffectPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace skingen
{

namespace
{

constexpr Argb WHITE = MakeRgb(0xFFFFFF);
constexpr Argb BLACK = MakeRgb(0x000000);
constexpr Argb GOLD = MakeRgb(0xF0C040);
constexpr double PI = std::numbers::pi;
// The index of the red dragon in the tile face strip.
constexpr u32 RED_DRAGON_FACE = 31;
// The faces of the advert's tiles, and what it calls the player to.
constexpr std::array<u32, 3> ADVERT_FACES = {0, 13, RED_DRAGON_FACE};
constexpr std::string_view ADVERT_CALL = "血战到底 快来开局";

double Radians(double degrees)
{
    return degrees * PI / 180.0;
}

// The eye shapes DrawEyes can draw; a new value needs its own case there, or the face is left
// without eyes.
enum class EmoteEyes
{
    Dots,
    Happy,  // arcs bent up, the eyes of a laugh
    Closed, // a line
    Wide    // white round eyes with a pupil
};

// The mouth shapes DrawMouth can draw. Smile and Tongue share one curve, while Laugh and Wail are
// filled half ellipses facing opposite ways.
enum class EmoteMouth
{
    Smile,  // a curve bent up
    Laugh,  // open and wide, bent up
    Frown,  // a curve bent down
    Open,   // a round O
    Flat,   // a straight line
    Tongue, // a smile with the tongue out
    Wail    // open and bent down
};

// What an emote's face shows, after the emote's name.
struct EmoteLook
{
    // Matched against the end of the picture's name, so it must be spelt and encoded exactly as
    // the name's ending is.
    std::string_view name;
    EmoteEyes eyes;
    EmoteMouth mouth;
    bool bBlush = false;
    bool bTears = false;
    // Brings the slanted brows and also replaces the row's colour with a fixed orange for the
    // skin.
    bool bAngry = false;
};

// Rows are filled by position, so the trailing flags read blush, tears, angry, and a lone tears
// flag needs a false before it. The names are distinct and equally long, so a picture name can end
// with at most one of them and the order matters only for the first row, which is the fallback.
constexpr std::array<EmoteLook, 24> EMOTE_LOOKS = {{
    {"打牌", EmoteEyes::Dots, EmoteMouth::Smile},
    {"胜利", EmoteEyes::Happy, EmoteMouth::Laugh, true},
    {"抱歉", EmoteEyes::Closed, EmoteMouth::Frown, true},
    {"疑问", EmoteEyes::Wide, EmoteMouth::Flat},
    {"大哭", EmoteEyes::Closed, EmoteMouth::Wail, false, true},
    {"没钱", EmoteEyes::Dots, EmoteMouth::Frown},
    {"财神", EmoteEyes::Happy, EmoteMouth::Laugh},
    {"加油", EmoteEyes::Wide, EmoteMouth::Laugh},
    {"微笑", EmoteEyes::Dots, EmoteMouth::Smile, true},
    {"大笑", EmoteEyes::Happy, EmoteMouth::Laugh, false, true},
    {"再见", EmoteEyes::Happy, EmoteMouth::Smile},
    {"鼓掌", EmoteEyes::Happy, EmoteMouth::Open},
    {"得意", EmoteEyes::Closed, EmoteMouth::Smile},
    {"害羞", EmoteEyes::Closed, EmoteMouth::Smile, true},
    {"发怒", EmoteEyes::Dots, EmoteMouth::Frown, false, false, true},
    {"惊讶", EmoteEyes::Wide, EmoteMouth::Open},
    {"睡觉", EmoteEyes::Closed, EmoteMouth::Open},
    {"无聊", EmoteEyes::Closed, EmoteMouth::Flat},
    {"思考", EmoteEyes::Dots, EmoteMouth::Flat},
    {"握手", EmoteEyes::Happy, EmoteMouth::Smile, true},
    {"送花", EmoteEyes::Wide, EmoteMouth::Smile, true},
    {"调皮", EmoteEyes::Happy, EmoteMouth::Tongue},
    {"流泪", EmoteEyes::Dots, EmoteMouth::Frown, false, true},
    {"可爱", EmoteEyes::Wide, EmoteMouth::Smile},
}};

// The look of the emote the picture is named for ("qvf" or "qvfs" and the emote's name).
EmoteLook LookOfEmote(std::string_view pictureName)
{
    // Comparing only the ending lets both prefixes share one table: "qvf大笑" and "qvfs大笑" both find
    // the laughing look with tears.
    for (const EmoteLook& look : EMOTE_LOOKS)
        if (pictureName.ends_with(look.name))
            return look;
    // An unknown name still gets a face, the plain one with dot eyes and a smile, so a misspelt
    // name shows up as the wrong look rather than as an error.
    return EMOTE_LOOKS.front();
}

// The parts of one frame of a face of radius r round c.
struct EmoteFace
{
    // A reference, so the face must not outlive the canvas; it is also why the const methods can
    // still draw.
    Canvas& canvas;
    u32 nFrame;
    Point c;
    // Eyes, mouth and cheeks are placed and sized as fractions of this radius, so the features
    // keep their proportions at each picture size.
    double r;
    double ew; // the width of the face's lines

    static constexpr Argb INK = MakeRgb(0x4A2A08);

    // A curve of eight strokes through the angles a0 to a1 (degrees) of a circle of radius rr.
    void Arc(Point centre, double rr, double a0, double a1) const
    {
        for (int i = 0; i < 8; ++i)
        {
            // Each stroke's end angle is the next one's start, so the curve has no gaps. From 20
            // to 160 degrees a stroke spans 17.5 degrees: 20 to 37.5, then 37.5 to 55, and so on.
            const double b0 = Radians(a0 + (a1 - a0) * i / 8), b1 = Radians(a0 + (a1 - a0) * (i + 1) / 8);
            // The sine is subtracted because y grows downwards; 90 degrees is therefore the top of
            // the circle and 270 the bottom. That is why 20 to 160 bends up and 200 to 340 sags
            // like a smile.
            canvas.DrawLine(nFrame, {centre.x + std::cos(b0) * rr, centre.y - std::sin(b0) * rr},
                            {centre.x + std::cos(b1) * rr, centre.y - std::sin(b1) * rr}, ew, INK);
        }
    }

    void DrawEyes(EmoteEyes eyes) const
    {
        for (const double side : {-1.0, 1.0})
        {
            const Point eye{c.x + side * r * 0.38, c.y - r * 0.18};
            switch (eyes)
            {
            case EmoteEyes::Dots:
                canvas.FillEllipse(nFrame, eye, r * 0.1, r * 0.14, INK);
                break;
            case EmoteEyes::Happy:
                // The circle's centre sits 0.08r below the eye so that the arc itself lies about
                // the eye's height: its top is 0.06r above it and its ends about 0.03r below.
                Arc({eye.x, eye.y + r * 0.08}, r * 0.14, 20, 160);
                break;
            case EmoteEyes::Closed:
                canvas.DrawLine(nFrame, {eye.x - r * 0.14, eye.y}, {eye.x + r * 0.14, eye.y}, ew, INK);
                break;
            case EmoteEyes::Wide:
                // The white goes down first; the pupil of half its radius would vanish under it in
                // the other order.
                canvas.FillEllipse(nFrame, eye, r * 0.16, r * 0.16, WHITE);
                canvas.FillEllipse(nFrame, eye, r * 0.08, r * 0.08, INK);
                break;
            }
        }
    }

    // Each brow runs from an outer end 0.5r above the face's centre to an inner end only 0.34r
    // above it, so both slope down towards the nose and give the scowl.
    void DrawBrows() const
    {
        for (const double side : {-1.0, 1.0})
            canvas.DrawLine(nFrame, {c.x + side * r * 0.58, c.y - r * 0.5},
                            {c.x + side * r * 0.2, c.y - r * 0.34}, ew, INK);
    }

    void DrawCheeks() const
    {
        for (const double side : {-1.0, 1.0})
            canvas.FillEllipse(nFrame, {c.x + side * r * 0.58, c.y + r * 0.18}, r * 0.14, r * 0.08,
                               MakeArgb(0xA0, 0xF0, 0x60, 0x60));
    }

    void DrawTears() const
    {
        for (const double side : {-1.0, 1.0})
            canvas.FillEllipse(nFrame, {c.x + side * r * 0.42, c.y + r * 0.12}, r * 0.07, r * 0.16,
                               MakeRgb(0x5AB4F0));
    }

    void DrawMouth(EmoteMouth mouth) const
    {
        // The mouth's reference point; each shape shifts its own centre from here so that the
        // drawn part, not the circle behind it, ends up near this spot.
        const Point m{c.x, c.y + r * 0.38};
        switch (mouth)
        {
        case EmoteMouth::Smile:
            // The circle's centre is raised 0.3r because only its lower part is drawn: with a
            // radius of 0.4r the lowest point of the smile lands 0.1r below the reference point.
            Arc({m.x, m.y - r * 0.3}, r * 0.4, 200, 340);
            break;
        case EmoteMouth::Laugh:
        {
            std::array<Point, 10> open{};
            for (int i = 0; i < 10; ++i)
            {
                // Ten points 20 degrees apart run from 180 to 360, the lower half of an ellipse.
                // The polygon's closing edge joins the two ends and makes the flat upper lip.
                const double a = Radians(180 + 20.0 * i);
                open[static_cast<std::size_t>(i)] = {m.x + std::cos(a) * r * 0.4,
                                                     m.y - r * 0.12 - std::sin(a) * r * 0.36};
            }
            canvas.FillPolygon(nFrame, open, INK);
            break;
        }
        case EmoteMouth::Frown:
            // The mirror of the smile: the centre is lowered by 0.2r and the upper part drawn,
            // which puts the top of the curve 0.15r above the reference point.
            Arc({m.x, m.y + r * 0.2}, r * 0.35, 20, 160);
            break;
        case EmoteMouth::Open:
            canvas.FillEllipse(nFrame, m, r * 0.16, r * 0.2, INK);
            break;
        case EmoteMouth::Flat:
            canvas.DrawLine(nFrame, {m.x - r * 0.25, m.y}, {m.x + r * 0.25, m.y}, ew, INK);
            break;
        case EmoteMouth::Tongue:
            Arc({m.x, m.y - r * 0.3}, r * 0.4, 200, 340);
            // Drawn after the smile so that the tongue covers the line, and shifted 0.1r to one
            // side.
            canvas.FillEllipse(nFrame, {m.x + r * 0.1, m.y + r * 0.16}, r * 0.12, r * 0.14,
                               MakeRgb(0xE05060));
            break;
        case EmoteMouth::Wail:
        {
            std::array<Point, 10> open{};
            for (int i = 0; i < 10; ++i)
            {
                // Here the angles run from 0 to 180, the upper half of the ellipse, so the closing
                // edge is the flat bottom of the mouth.
                const double a = Radians(20.0 * i);
                open[static_cast<std::size_t>(i)] = {m.x + std::cos(a) * r * 0.36,
                                                     m.y + r * 0.22 - std::sin(a) * r * 0.36};
            }
            canvas.FillPolygon(nFrame, open, INK);
            break;
        }
        }
    }
};

// A five-pointed star.
void Star(Canvas& canvas, u32 nFrame, Point c, double r, double fTurn, Argb colour)
{
    std::array<Point, 10> points{};
    for (int i = 0; i < 10; ++i)
    {
        const double a = Radians(fTurn + i * 36.0 - 90.0);
        const double rr = i % 2 == 0 ? r : r * 0.45;
        points[static_cast<std::size_t>(i)] = {c.x + rr * std::cos(a), c.y + rr * std::sin(a)};
    }
    canvas.FillPolygon(nFrame, points, colour);
}

// The pips of a die face of value v in a square box.
void DrawDie(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    canvas.FillRoundRect(nFrame, box, box.w * 0.2, MakeRgb(0x9A9A9A));
    canvas.FillGradient(nFrame, box.Inset(1), box.w * 0.18, WHITE, MakeRgb(0xE6E6E6));
    // Row v - 1 holds the pips of value v as fractions of the box. Shorter rows are padded with
    // zero points, so only the first v entries of a row may be read, as the loop below does.
    static constexpr std::array<std::array<Point, 6>, 6> PIPS = {{
        {{{0.5, 0.5}}},
        {{{0.25, 0.25}, {0.75, 0.75}}},
        {{{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.75}}},
        {{{0.27, 0.27}, {0.73, 0.27}, {0.27, 0.73}, {0.73, 0.73}}},
        {{{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.5}, {0.25, 0.75}, {0.75, 0.75}}},
        {{{0.28, 0.22}, {0.72, 0.22}, {0.28, 0.5}, {0.72, 0.5}, {0.28, 0.78}, {0.72, 0.78}}},
    }};
    // Ones and fours have red pips, the other values dark ones; the single pip of a one is also
    // drawn larger, at 0.14 of the width instead of 0.09.
    const Argb colour = nValue == 1 || nValue == 4 ? MakeRgb(0xC8201A) : MakeRgb(0x202020);
    const double r = box.w * (nValue == 1 ? 0.14 : 0.09);
    for (int i = 0; i < nValue; ++i)
    {
        const Point& pip = PIPS[static_cast<std::size_t>(nValue - 1)][static_cast<std::size_t>(i)];
        canvas.FillEllipse(nFrame, {box.x + pip.x * box.w, box.y + pip.y * box.h}, r, r, colour);
    }
}

// Pushes each corner d away from the average of all corners, keeping their order, to make a larger
// backing shape for an outline. Corners move rather than edges, so the border's width varies: a
// square's corner moved by 1.3 goes about 0.92 along each axis. An empty list gives an empty
// result.
std::vector<Point> Grown(std::span<const Point> points, double d)
{
    Point centre{};
    for (const Point& point : points)
    {
        centre.x += point.x / points.size();
        centre.y += point.y / points.size();
    }
    std::vector<Point> grown;
    for (const Point& point : points)
    {
        const double dx = point.x - centre.x;
        const double dy = point.y - centre.y;
        // The lower limit prevents a division by zero for a corner lying exactly on the centre,
        // which then stays where it is.
        const double length = std::max(1e-6, std::hypot(dx, dy));
        grown.push_back({point.x + dx / length * d, point.y + dy / length * d});
    }
    return grown;
}

} // namespace

// Art kinds without a case of their own fall through to the game icon, so a new kind gets that
// picture until it is given a case. The canvas is local and returned by value, and the painters
// keep no hold on it.
Canvas EffectPainter::Paint(const SkinRow& row)
{
    Canvas canvas(row.nWidth, row.nHeight, row.nFrames);
    switch (row.art)
    {
    case Art::Banner:
        PaintBanner(canvas, row);
        break;
    case Art::Dice:
        PaintDice(canvas, row);
        break;
    case Art::DieFaces:
        PaintDieFaces(canvas, row);
        break;
    case Art::Sparkle:
        PaintSparkle(canvas, row);
        break;
    case Art::Particles:
        PaintParticles(canvas, row);
        break;
    case Art::Pulse:
        PaintPulse(canvas, row);
        break;
    case Art::ClockHand:
        PaintClockHand(canvas, row);
        break;
    case Art::Weather:
        PaintWeather(canvas, row);
        break;
    case Art::Joker:
        PaintJoker(canvas, row);
        break;
    case Art::Emote:
        PaintEmote(canvas, row);
        break;
    case Art::Advert:
        PaintAdvert(canvas, row);
        break;
    case Art::Portrait:
        PaintPortrait(canvas, row);
        break;
    case Art::Cursor:
        PaintCursor(canvas, row);
        break;
    default:
        PaintGameIcon(canvas, row);
        break;
    }
    return canvas;
}

// The layers go down as plate, gold frame, shine, text, so the passing shine brightens the plate
// without washing over the words. A single-frame banner has no shine.
void EffectPainter::PaintBanner(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const double r = box.h * 0.35;
    const u32 nFrames = canvas.GetFrameCount();
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        canvas.FillRoundRect(nFrame, box, r, WithAlpha(Shade(row.colour, -0.65), 0.9));
        canvas.StrokeRoundRect(nFrame, box.Inset(2), r - 2, 2, WithAlpha(GOLD, 0.9));
        if (nFrames > 1)
        {
            // A shine that crosses the banner once per loop.
            const double x = -box.h + (box.w + box.h) * nFrame / (nFrames - 1);
            const std::array<Point, 4> shine = {Point{x, 4}, Point{x + box.h * 0.5, 4},
                                                Point{x + box.h * 0.2, box.h - 4},
                                                Point{x - box.h * 0.3, box.h - 4}};
            canvas.FillPolygon(nFrame, shine, WithAlpha(WHITE, 0.22));
        }
        // The width given for the text leaves out a corner radius at each end, to keep it off the
        // rounded ends.
        const int nSize = TextPainter::FitSize(row.text, static_cast<int>(box.h * 0.5), box.w - 2 * r);
        m_text.DrawCentred(canvas, nFrame, box, row.text,
                           {.nSize = nSize, .nWeight = 700, .colour = MakeRgb(0xFFE9A0), .outline = BLACK});
    }
}

void EffectPainter::PaintPulse(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const u32 nFrames = canvas.GetFrameCount();
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        // One full sine wave per loop: over 4 frames the shade goes 0, +0.25, 0, -0.25, and the
        // next loop carries on smoothly. Frame 0 has the plain colour, so a single-frame picture
        // is neither lightened nor darkened.
        const double fGlow = 0.25 * std::sin(2 * PI * nFrame / std::max(1u, nFrames));
        const Argb face = Shade(row.colour, fGlow);
        canvas.FillRoundRect(nFrame, box, box.h * 0.3, Shade(face, -0.5));
        // The inset of 1 leaves the darker shape visible as a border, and the radius shrinks by
        // the same 1 to keep the border even round the corners.
        canvas.FillGradient(nFrame, box.Inset(1), box.h * 0.3 - 1, Shade(face, 0.3), face);
        const int nSize = TextPainter::FitSize(row.text, static_cast<int>(box.h * 0.72), box.w - 4);
        m_text.DrawCentred(
            canvas, nFrame, box, row.text,
            {.nSize = nSize, .nWeight = 700, .colour = WHITE, .outline = WithAlpha(BLACK, 0.5)});
    }
}

// Only frame 0 is painted. This painter also serves the art kinds Paint has no case for.
void EffectPainter::PaintGameIcon(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const Box tile{box.w * 0.14, box.h * 0.04, box.w * 0.72, box.h * 0.92};
    canvas.FillRoundRect(0, tile, tile.w * 0.16, Shade(row.colour, -0.2));
    // The ivory front covers only the upper 0.9 of the tile, so the row's colour stays visible
    // below it as the tile's thick lower edge.
    canvas.FillGradient(0, {tile.x, tile.y, tile.w, tile.h * 0.9}, tile.w * 0.16, MakeRgb(0xFFFBEE),
                        MakeRgb(0xEFE5C8));
    m_tiles.DrawFace(canvas, 0, tile.Inset(tile.w * 0.1), RED_DRAGON_FACE);
}

void EffectPainter::PaintAdvert(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    canvas.FillGradient(0, box, 6, Shade(row.colour, 0.15), Shade(row.colour, -0.35));
    canvas.StrokeRoundRect(0, box.Inset(2), 5, 2, WithAlpha(GOLD, 0.9));
    // Three tiles fanned on the felt, a winning hand's start.
    const double th = box.h * 0.42;
    // A tile's width follows from its height, not from the canvas width, to keep its proportions
    // on any advert shape. On a canvas 100 high a tile is 42 by 30.24.
    const double tw = th * 0.72;
    for (int i = 0; i < 3; ++i)
    {
        // Each tile starts 0.8 of a width after the previous one and covers its last fifth, so
        // drawing order is stacking order. The middle tile is raised by a tenth of its height.
        const Box tile{box.w * 0.05 + i * tw * 0.8, box.h * 0.4 - (i == 1 ? th * 0.1 : 0.0), tw, th};
        canvas.FillRoundRect(0, tile.Moved(2, 3), tw * 0.14, WithAlpha(BLACK, 0.35));
        canvas.FillRoundRect(0, tile, tw * 0.14, Shade(GOLD, -0.35));
        canvas.FillGradient(0, {tile.x, tile.y, tile.w, tile.h * 0.9}, tw * 0.14, MakeRgb(0xFFFBEE),
                            MakeRgb(0xEFE5C8));
        m_tiles.DrawFace(canvas, 0, tile.Inset(tw * 0.1), ADVERT_FACES[static_cast<std::size_t>(i)]);
    }
    const Box words{box.w * 0.56, box.h * 0.14, box.w * 0.4, box.h * 0.4};
    const int nSize =
        TextPainter::FitSize(row.text, static_cast<int>(words.h * 0.8), static_cast<int>(words.w));
    m_text.DrawCentred(canvas, 0, words, row.text,
                       {.nSize = nSize, .nWeight = 700, .colour = MakeRgb(0xFFE9A0), .outline = BLACK});
    // Half the height as the corner radius gives the button fully round ends.
    const Box call{box.w * 0.56, box.h * 0.6, box.w * 0.4, box.h * 0.22};
    canvas.FillRoundRect(0, call, call.h / 2, Shade(MakeRgb(0xC0392B), 0.05));
    const int nCallSize =
        TextPainter::FitSize(ADVERT_CALL, static_cast<int>(call.h * 0.7), static_cast<int>(call.w - 8));
    m_text.DrawCentred(canvas, 0, call, ADVERT_CALL, {.nSize = nCallSize, .nWeight = 700, .colour = WHITE});
}

void EffectPainter::PaintDice(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    // The variant carries two things: the remainder is the value the die lands on, and reaching
    // DICE_OTHER_SPIN selects the second way of tumbling. The clamp keeps the value valid for
    // DrawDie, so a remainder of 0 lands on 1.
    const int nValue = std::clamp(row.nVariant % DICE_OTHER_SPIN, 1, 6);
    const bool bOtherSpin = row.nVariant >= DICE_OTHER_SPIN;
    // At 0.68 of the shorter side the die's diagonal is about 0.96 of it, so a die at the canvas
    // centre fits at any angle.
    const double s = std::min(box.w, box.h) * 0.68;
    const u32 nFrames = canvas.GetFrameCount();
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        const bool bLast = nFrame + 1 == nFrames;
        // Only the last frame must show the result; the earlier ones just change faces. For value
        // 4 the first spin alternates 5, 2, 5, 2, while the other steps down 5, 4, 3, 2, 1, 6.
        const int nFace = bLast ? nValue : static_cast<int>((nFrame * (bOtherSpin ? 5 : 3) + nValue) % 6) + 1;
        // The die is drawn upright on a canvas of its own, because DrawDie cannot turn it; Blit
        // then does the turning. The side is cut to whole pixels here, and Blit scales the image
        // to the exact size of its place.
        Canvas die(static_cast<i32>(s), static_cast<i32>(s));
        DrawDie(die, 0, die.GetBounds(), nFace);
        // The tumbling die turns 47 degrees more per frame, from 35 at the start, and the sign
        // sets the direction. The last frame has neither angle nor bounce, so the die comes to
        // rest square and centred.
        const double fAngle = bLast ? 0.0 : (bOtherSpin ? -1.0 : 1.0) * (35.0 + 47.0 * nFrame);
        const double fBounce = bLast ? 0.0 : std::abs(std::sin(nFrame * 0.9)) * box.h * 0.12;
        const Box place{box.CentreX() - s / 2, box.CentreY() - s / 2 - fBounce, s, s};
        // The dark glow is the shadow on the ground: it goes under the die and stays put while the
        // die bounces.
        canvas.FillGlow(nFrame, {box.CentreX(), box.h * 0.86}, s * 0.55, s * 0.12, MakeArgb(0x70, 0, 0, 0));
        canvas.Blit(nFrame, die.ToImage(), 0, place, fAngle);
    }
}

void EffectPainter::PaintDieFaces(Canvas& canvas, const SkinRow&)
{
    // One face per frame in order, 1 on frame 0 to 6 on frame 5; further frames start again at 1.
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
        DrawDie(canvas, nFrame, canvas.GetBounds().Inset(0.5), static_cast<int>(nFrame % 6) + 1);
}

void EffectPainter::PaintSparkle(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const u32 nFrames = canvas.GetFrameCount();
    const Point c{box.CentreX(), box.CentreY()};
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        // The phase runs from 0 up to but not including 1, so the last frame does not repeat the
        // first when the picture loops.
        const double t = double(nFrame) / nFrames;
        if (row.nVariant == SPARKLE_CHEST)
        {
            // A treasure box whose lid opens while light pours out.
            canvas.FillGlow(nFrame, {c.x, box.h * 0.45}, box.w * (0.2 + 0.3 * t), box.h * (0.2 + 0.3 * t),
                            WithAlpha(GOLD, 0.9));
            const Box chest{box.w * 0.2, box.h * 0.5, box.w * 0.6, box.h * 0.36};
            canvas.FillRoundRect(nFrame, chest, 4, MakeRgb(0x7A3E14));
            canvas.FillRect(nFrame, {chest.x, chest.y + chest.h * 0.3, chest.w, chest.h * 0.14}, GOLD);
            // The closed lid rests on the chest's top edge and rises by up to a quarter of the
            // height. The glow grows with the same phase but is drawn first, so it shines from
            // behind.
            const double lift = box.h * 0.25 * t;
            canvas.FillRoundRect(nFrame, {chest.x, chest.y - box.h * 0.14 - lift, chest.w, box.h * 0.14}, 4,
                                 MakeRgb(0x9A5220));
            canvas.FillRect(nFrame, {c.x - 4, chest.y - 2, 8, 10}, GOLD);
            // The chest replaces the ring of stars instead of adding to it.
            continue;
        }
        for (int i = 0; i < 6; ++i)
        {
            // Six stars 60 degrees apart make one full turn per loop.
            const double a = Radians(60.0 * i + 360.0 * t);
            // The radius swings between 0.07 and 0.12 of the width, and the term in i keeps the
            // stars from twinkling together. Since the phase is doubled, each star repeats its
            // swing after half a loop, which also makes the loop's end meet its start.
            const double fSize = box.w * (0.07 + 0.05 * std::abs(std::sin(PI * (t * 2 + i * 0.3))));
            Star(canvas, nFrame, {c.x + std::cos(a) * box.w * 0.38, c.y + std::sin(a) * box.h * 0.38}, fSize,
                 360.0 * t, WithAlpha(i % 2 == 0 ? GOLD : WHITE, 0.95));
        }
    }
}

// A strip of five cells side by side in frame 0, each with a star of its own colour and turn. The
// radius is 0.48 of the smaller cell side, so no star reaches into the next cell: at 80 by 16 the
// cells are 16 wide, the first centre is at 8 and the radius is 7.68.
void EffectPainter::PaintParticles(Canvas& canvas, const SkinRow&)
{
    static constexpr std::array<Argb, 5> COLOURS = {MakeRgb(0xFFD84A), MakeRgb(0xFF7A3A), MakeRgb(0xFFFFFF),
                                                    MakeRgb(0x7AD8FF), MakeRgb(0xFF9AD8)};
    const double cell = canvas.GetWidth() / 5.0;
    for (int i = 0; i < 5; ++i)
        Star(canvas, 0, {cell * (i + 0.5), canvas.GetHeight() / 2.0},
             std::min(cell, double(canvas.GetHeight())) * 0.48, i * 15.0,
             COLOURS[static_cast<std::size_t>(i)]);
}

void EffectPainter::PaintClockHand(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const Point c{box.CentreX(), box.CentreY()};
    const double r = std::min(box.w, box.h) / 2;
    for (u32 nFrame = 0; nFrame < canvas.GetFrameCount(); ++nFrame)
    {
        // Direction 0 points left, 2 up, 4 right and 6 down, to the seat it names.
        const double a = Radians(180.0 - 45.0 * nFrame);
        const Point dir{std::cos(a), -std::sin(a)};
        // The direction turned by a right angle; adding and subtracting it gives the two base
        // corners of the arrow.
        const Point side{-dir.y, dir.x};
        canvas.StrokeEllipse(nFrame, c, r * 0.62, r * 0.62, r * 0.1, WithAlpha(row.colour, 0.6));
        const Point tip{c.x + dir.x * r * 0.97, c.y + dir.y * r * 0.97};
        const Point base{c.x + dir.x * r * 0.58, c.y + dir.y * r * 0.58};
        const std::array<Point, 3> arrow = {tip,
                                            Point{base.x + side.x * r * 0.28, base.y + side.y * r * 0.28},
                                            Point{base.x - side.x * r * 0.28, base.y - side.y * r * 0.28}};
        canvas.FillPolygon(nFrame, arrow, Shade(row.colour, 0.2));
        // The lighter inner arrow shares the base line but has half the width and a tip 3 pixels
        // shorter, which leaves the outer colour as an edge along both sides.
        const std::array<Point, 3> inner = {Point{tip.x - dir.x * 3, tip.y - dir.y * 3},
                                            Point{base.x + side.x * r * 0.14, base.y + side.y * r * 0.14},
                                            Point{base.x - side.x * r * 0.14, base.y - side.y * r * 0.14}};
        canvas.FillPolygon(nFrame, inner, Shade(row.colour, 0.6));
    }
}

void EffectPainter::PaintWeather(Canvas& canvas, const SkinRow& row)
{
    const Box box = canvas.GetBounds();
    const u32 nFrames = canvas.GetFrameCount();
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        const double t = double(nFrame) / nFrames;
        if (row.nVariant == WEATHER_WIND)
        {
            for (int i = 0; i < 4; ++i)
            {
                const double y = box.h * (0.2 + 0.17 * i);
                // The wrap at 0.6 of the width keeps a streak, 0.4 long, from running past the
                // right edge. At width 100, phase 0.5 and i = 1, the start is 77 wrapped to 17,
                // and the streak ends at 57.
                const double x = std::fmod(box.w * (t + i * 0.27), box.w * 0.6);
                canvas.DrawLine(nFrame, {x, y}, {x + box.w * 0.4, y - box.h * 0.05}, 3,
                                WithAlpha(row.colour, 0.8));
                canvas.StrokeEllipse(nFrame, {x + box.w * 0.45, y - box.h * 0.1}, box.h * 0.06, box.h * 0.06,
                                     2.5, WithAlpha(row.colour, 0.8));
            }
            continue;
        }
        for (int i = 0; i < 9; ++i)
        {
            const double x = box.w * (0.15 + 0.09 * i);
            // A drop falls from 0.35 to 0.85 of the height and then starts again at the top; the
            // offset of 0.37 per drop scatters them. At phase 0 drop 3 has 1.11 wrapped to 0.11,
            // which is 0.405 of the height.
            const double y = box.h * (0.35 + std::fmod(t + i * 0.37, 1.0) * 0.5);
            canvas.DrawLine(nFrame, {x, y}, {x - 3, y + box.h * 0.12}, 2, WithAlpha(row.colour, 0.85));
        }
        // The clouds come last so that they cover the drops that have just started, since they
        // reach down to about 0.37 of the height. The middle one sits a little higher.
        for (int i = 0; i < 3; ++i)
            canvas.FillEllipse(nFrame, {box.w * (0.3 + 0.2 * i), box.h * (0.24 - 0.05 * (i % 2))},
                               box.w * 0.16, box.h * 0.13, MakeArgb(0xE0, 0x8A, 0x94, 0xA4));
    }
}

// Draws only a pulsing frame and four circling stars; the middle is not painted, so whatever the
// picture is laid over can show there.
void EffectPainter::PaintJoker(Canvas& canvas, const SkinRow&)
{
    const Box box = canvas.GetBounds();
    const u32 nFrames = canvas.GetFrameCount();
    const Point c{box.CentreX(), box.CentreY()};
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        const double t = double(nFrame) / nFrames;
        // The strength swings between 0.15 and 0.95, so the border dims but never disappears, and
        // it stays within the range an alpha may have.
        const double fGlow = 0.55 + 0.4 * std::sin(2 * PI * t);
        canvas.StrokeRoundRect(nFrame, box.Inset(8), 8, 6, WithAlpha(GOLD, fGlow * 0.6));
        canvas.StrokeRoundRect(nFrame, box.Inset(10), 7, 2, WithAlpha(WHITE, fGlow));
        for (int i = 0; i < 4; ++i)
        {
            const double a = Radians(90.0 * i + 360.0 * t);
            Star(canvas, nFrame, {c.x + std::cos(a) * box.w * 0.44, c.y + std::sin(a) * box.h * 0.44}, 6,
                 360.0 * t, WithAlpha(GOLD, 0.95));
        }
    }
}

void EffectPainter::PaintEmote(Canvas& canvas, const SkinRow& row)
{
    const EmoteLook look = LookOfEmote(row.name);
    const u32 nFrames = canvas.GetFrameCount();
    const double s = std::min(canvas.GetWidth(), canvas.GetHeight());
    for (u32 nFrame = 0; nFrame < nFrames; ++nFrame)
    {
        // The face rises and sinks once per loop: with 4 frames the lift is 0, 0.71, 1 and 0.71 of
        // the full height. The full lift of 0.06s and the radius of 0.44s add up to half the
        // shorter side, so the top of the face just stays inside.
        const double fBounce = nFrames > 1 ? std::sin(PI * nFrame / nFrames) * s * 0.06 : 0.0;
        const Point c{canvas.GetWidth() / 2.0, canvas.GetHeight() / 2.0 - fBounce};
        const double r = s * 0.44;
        canvas.FillEllipse(nFrame, c, r, r, MakeRgb(0xC88A10));
        // A disc 1.2 pixels smaller over the darker one leaves a rim round the face.
        canvas.FillEllipse(nFrame, c, r - 1.2, r - 1.2, look.bAngry ? MakeRgb(0xF08050) : row.colour);
        canvas.FillGlow(nFrame, {c.x - r * 0.3, c.y - r * 0.35}, r * 0.45, r * 0.3, WithAlpha(WHITE, 0.7));
        // A sleeping or crying face keeps its eyes shut; the others blink on the last frame.
        const bool bBlink = nFrames > 1 && nFrame == nFrames - 1;
        // The line width has a floor of 1.2 pixels, which takes effect below a size of 24, so that
        // the features of small emotes stay visible.
        const EmoteFace face{canvas, nFrame, c, r, std::max(1.2, s * 0.05)};
        face.DrawEyes(bBlink ? EmoteEyes::Closed : look.eyes);
        if (look.bAngry)
            face.DrawBrows();
        if (look.bBlush)
            face.DrawCheeks();
        if (look.bTears)
            face.DrawTears();
        face.DrawMouth(look.mouth);
    }
}

void EffectPainter::PaintPortrait(Canvas& canvas, const SkinRow& row)
{
    static constexpr std::array<Argb, 4> CLOTHES = {MakeRgb(0x2F6FB5), MakeRgb(0xC0392B), MakeRgb(0x27AE60),
                                                    MakeRgb(0x8E44AD)};
    static constexpr std::array<Argb, 4> HAIR = {MakeRgb(0x2B1B10), MakeRgb(0x5A3418), MakeRgb(0x101010),
                                                 MakeRgb(0x7A4A20)};
    // One index picks both clothes and hair, so the two tables must keep the same length. Variants
    // past the end start over: 6 gives look 2.
    const std::size_t nLook = static_cast<std::size_t>(row.nVariant) % CLOTHES.size();
    const Box box = canvas.GetBounds();
    const Argb skin = MakeRgb(0xF2C8A0);
    // The canvas shape chooses the picture: 100 by 150 is still a head and shoulders, anything
    // taller at that width is a standing figure.
    const bool bFigure = box.h > box.w * 1.5;
    if (!bFigure)
    {
        canvas.FillRoundRect(0, box, box.w * 0.18, Mix(CLOTHES[nLook], WHITE, 0.75));
        const double r = box.w * 0.22;
        const Point head{box.CentreX(), box.h * 0.42};
        // The ellipse's centre lies just below the canvas, so only its upper part shows, as
        // shoulders.
        canvas.FillEllipse(0, {box.CentreX(), box.h * 1.02}, box.w * 0.42, box.h * 0.4, CLOTHES[nLook]);
        canvas.FillEllipse(0, head, r, r * 1.1, skin);
        // The hair goes over the skin and reaches down to the level of the eyes, so the eyes must
        // be drawn after it.
        canvas.FillEllipse(0, {head.x, head.y - r * 0.55}, r * 1.05, r * 0.62, HAIR[nLook]);
        canvas.FillEllipse(0, {head.x - r * 0.4, head.y + r * 0.05}, r * 0.12, r * 0.14, BLACK);
        canvas.FillEllipse(0, {head.x + r * 0.4, head.y + r * 0.05}, r * 0.12, r * 0.14, BLACK);
        canvas.StrokeRoundRect(0, box.Inset(0.5), box.w * 0.18, 1, Shade(CLOTHES[nLook], -0.4));
        return;
    }
    // Widths are in tenths of the canvas width and heights mainly in fractions of its height, so a
    // taller canvas stretches the body and legs while the head keeps its size.
    const double u = box.w / 10;
    canvas.FillGlow(0, {box.CentreX(), box.h * 0.97}, u * 4, u * 0.8, MakeArgb(0x60, 0, 0, 0));
    canvas.FillRoundRect(0, {box.CentreX() - u * 2.2, box.h * 0.62, u * 1.8, box.h * 0.34}, u * 0.6,
                         MakeRgb(0x2C3E50));
    canvas.FillRoundRect(0, {box.CentreX() + u * 0.4, box.h * 0.62, u * 1.8, box.h * 0.34}, u * 0.6,
                         MakeRgb(0x2C3E50));
    // The torso ends at 0.66 of the height and the legs begin at 0.62, so it has to be drawn after
    // them to hide their tops.
    canvas.FillRoundRect(0, {box.CentreX() - u * 3, box.h * 0.3, u * 6, box.h * 0.36}, u, CLOTHES[nLook]);
    canvas.FillRoundRect(0, {box.CentreX() - u * 4.2, box.h * 0.31, u * 1.3, box.h * 0.3}, u * 0.6,
                         Shade(CLOTHES[nLook], -0.2));
    canvas.FillRoundRect(0, {box.CentreX() + u * 2.9, box.h * 0.31, u * 1.3, box.h * 0.3}, u * 0.6,
                         Shade(CLOTHES[nLook], -0.2));
    const Point head{box.CentreX(), box.h * 0.19};
    canvas.FillEllipse(0, head, u * 2, u * 2.3, skin);
    canvas.FillEllipse(0, {head.x, head.y - u * 1.3}, u * 2.2, u * 1.3, HAIR[nLook]);
    canvas.FillEllipse(0, {head.x - u * 0.75, head.y + u * 0.1}, u * 0.22, u * 0.28, BLACK);
    canvas.FillEllipse(0, {head.x + u * 0.75, head.y + u * 0.1}, u * 0.22, u * 0.28, BLACK);
    canvas.DrawLine(0, {head.x - u * 0.5, head.y + u * 0.9}, {head.x + u * 0.5, head.y + u * 0.9}, u * 0.25,
                    MakeRgb(0xB0584A));
}

void EffectPainter::PaintCursor(Canvas& canvas, const SkinRow& row)
{
    // The shapes below are given on a grid of 32 units and scaled by the width, so a canvas 64
    // wide doubles each coordinate. The height is not looked at, which suits a square canvas.
    const double s = canvas.GetWidth() / 32.0;
    const auto scaled = [s](std::initializer_list<Point> points)
    {
        std::vector<Point> out;
        for (const Point& point : points)
            out.push_back({point.x * s, point.y * s});
        return out;
    };
    if (row.nVariant == CURSOR_ARROW)
    {
        const std::vector<Point> arrow =
            scaled({{1, 1}, {1, 22}, {6, 17.5}, {9.5, 25.5}, {13, 24}, {9.5, 16.5}, {16, 16.5}});
        // The enlarged black shape goes first and shows round the white one as its outline.
        canvas.FillPolygon(0, Grown(arrow, 1.3 * s), BLACK);
        canvas.FillPolygon(0, arrow, WHITE);
        return;
    }
    // A pointing hand: the index finger up, the other fingers folded on the palm.
    const std::vector<std::vector<Point>> parts = {
        scaled({{9, 2}, {13, 2}, {13, 15}, {9, 15}}), scaled({{13, 10}, {17, 10}, {17, 16}, {13, 16}}),
        scaled({{17, 11}, {21, 11}, {21, 17}, {17, 17}}),
        scaled({{21, 12.5}, {25, 12.5}, {25, 18}, {21, 18}}),
        scaled({{9, 14}, {25, 14}, {25, 24}, {21, 29}, {12, 29}, {5, 20}, {6, 17}, {9, 18}})};
    // All the black backings are drawn before any white. Finishing the parts one at a time would
    // lay a finger's black border over the white of its neighbour; this way the parts merge into
    // one hand with a common outline.
    for (const std::vector<Point>& part : parts)
        canvas.FillPolygon(0, Grown(part, 1.3 * s), BLACK);
    for (const std::vector<Point>& part : parts)
        canvas.FillPolygon(0, part, WHITE);
}

} // namespace skingen
