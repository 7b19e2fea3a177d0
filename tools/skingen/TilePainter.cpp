/*
 * Paints mahjong tiles from a skin row, choosing one of four picture builders by the row's art
 * kind. A builder makes its canvas, lays down a tile body and, where the face is to be seen, asks
 * for it by image index; the body helpers that leave room for a face return the box for it. The
 * index is split by range into suits, honours, flowers and the joker, whose drawers work in
 * fractions of the box they get, so one layout serves all tile sizes. Characters and digits go
 * through the text painter handed in at construction, the rest is built from canvas shapes painted
 * back to front.
 */
#include "tools/skingen/TilePainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace skingen
{

namespace
{

constexpr Argb IVORY_LIGHT = MakeRgb(0xFFFBEE);
constexpr Argb IVORY = MakeRgb(0xF2EAD2);
constexpr Argb IVORY_EDGE = MakeRgb(0xCFC29C);
constexpr Argb JADE = MakeRgb(0x1F7A4D);
constexpr Argb JADE_LIGHT = MakeRgb(0x3BA56E);
constexpr Argb JADE_DARK = MakeRgb(0x135434);
// Alpha 0xC0 is about three quarters, so the line softens into the ivory under it.
constexpr Argb OUTLINE = MakeArgb(0xC0, 0x6E, 0x62, 0x44);
constexpr Argb NAVY = MakeRgb(0x1B2A6B);
constexpr Argb RED = MakeRgb(0xC0281E);
constexpr Argb GREEN = MakeRgb(0x1E8C3C);
constexpr Argb BLUE = MakeRgb(0x1C4FA8);
constexpr Argb GOLD = MakeRgb(0xE8B53A);

constexpr std::array<std::string_view, 9> NUMERALS = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::array<std::string_view, 4> WINDS = {"東", "南", "西", "北"};
// Four seasons, then four plants; DrawFlower splits the table at that point and numbers both
// halves 1 to 4.
constexpr std::array<std::string_view, 8> FLOWERS = {"春", "夏", "秋", "冬", "梅", "蘭", "竹", "菊"};

// Image index ranges of the face strip.
constexpr u32 FIRST_DOTS = 9;
// Each bound is the first index of its group and one past the last of the group before, so the
// dots run from 9 to 17.
constexpr u32 FIRST_BAMBOO = 18;
constexpr u32 FIRST_HONOUR = 27;
constexpr u32 FIRST_FLOWER = 34;

// The centre of one dot or stick as fractions of the face box, so x 0.5 in a box 60 wide lies 30
// from its left edge.
struct Spot
{
    double x;
    double y;
    Argb colour;
};

// Where the dots of a dots tile lie, in the face's unit square.
std::vector<Spot> DotSpots(int nValue)
{
    // Values 1 to 8 have a case and anything else gets the layout of nine, so the caller must keep
    // to 1 to 9.
    switch (nValue)
    {
    case 1:
        return {{0.5, 0.5, RED}};
    case 2:
        return {{0.5, 0.27, GREEN}, {0.5, 0.73, BLUE}};
    case 3:
        return {{0.24, 0.2, BLUE}, {0.5, 0.5, RED}, {0.76, 0.8, GREEN}};
    case 4:
        return {{0.28, 0.27, BLUE}, {0.72, 0.27, GREEN}, {0.28, 0.73, GREEN}, {0.72, 0.73, BLUE}};
    case 5:
        return {{0.26, 0.22, BLUE},
                {0.74, 0.22, GREEN},
                {0.5, 0.5, RED},
                {0.26, 0.78, GREEN},
                {0.74, 0.78, BLUE}};
    case 6:
        return {{0.3, 0.2, GREEN}, {0.7, 0.2, GREEN}, {0.3, 0.52, RED},
                {0.7, 0.52, RED},  {0.3, 0.82, RED},  {0.7, 0.82, RED}};
    case 7:
        return {{0.22, 0.13, GREEN}, {0.5, 0.24, GREEN}, {0.78, 0.35, GREEN}, {0.3, 0.6, RED},
                {0.7, 0.6, RED},     {0.3, 0.85, RED},   {0.7, 0.85, RED}};
    case 8:
        return {{0.3, 0.13, BLUE}, {0.7, 0.13, BLUE}, {0.3, 0.38, BLUE}, {0.7, 0.38, BLUE},
                {0.3, 0.62, BLUE}, {0.7, 0.62, BLUE}, {0.3, 0.87, BLUE}, {0.7, 0.87, BLUE}};
    default:
        return {{0.2, 0.17, GREEN}, {0.5, 0.17, GREEN}, {0.8, 0.17, GREEN}, {0.2, 0.5, RED},  {0.5, 0.5, RED},
                {0.8, 0.5, RED},    {0.2, 0.83, BLUE},  {0.5, 0.83, BLUE},  {0.8, 0.83, BLUE}};
    }
}

// Where the sticks of a bamboo tile stand.
std::vector<Spot> StickSpots(int nValue)
{
    // There is no case for 1, which would come out as nine sticks; DrawBamboo deals with that tile
    // before it asks.
    switch (nValue)
    {
    case 2:
        return {{0.5, 0.27, GREEN}, {0.5, 0.73, GREEN}};
    case 3:
        return {{0.5, 0.27, GREEN}, {0.3, 0.73, GREEN}, {0.7, 0.73, GREEN}};
    case 4:
        return {{0.3, 0.27, GREEN}, {0.7, 0.27, GREEN}, {0.3, 0.73, GREEN}, {0.7, 0.73, GREEN}};
    case 5:
        return {{0.22, 0.27, GREEN},
                {0.78, 0.27, GREEN},
                {0.5, 0.5, RED},
                {0.22, 0.73, GREEN},
                {0.78, 0.73, GREEN}};
    case 6:
        return {{0.2, 0.27, GREEN}, {0.5, 0.27, GREEN}, {0.8, 0.27, GREEN},
                {0.2, 0.73, GREEN}, {0.5, 0.73, GREEN}, {0.8, 0.73, GREEN}};
    case 7:
        return {{0.5, 0.17, RED},   {0.2, 0.5, GREEN},  {0.5, 0.5, GREEN}, {0.8, 0.5, GREEN},
                {0.2, 0.83, GREEN}, {0.5, 0.83, GREEN}, {0.8, 0.83, GREEN}};
    case 8:
        return {{0.17, 0.27, GREEN}, {0.39, 0.27, GREEN}, {0.61, 0.27, GREEN}, {0.83, 0.27, GREEN},
                {0.17, 0.73, GREEN}, {0.39, 0.73, GREEN}, {0.61, 0.73, GREEN}, {0.83, 0.73, GREEN}};
    default:
        return {{0.2, 0.17, GREEN}, {0.5, 0.17, RED}, {0.8, 0.17, GREEN},
                {0.2, 0.5, GREEN},  {0.5, 0.5, RED},  {0.8, 0.5, GREEN},
                {0.2, 0.83, GREEN}, {0.5, 0.83, RED}, {0.8, 0.83, GREEN}};
    }
}

// Lays a shaded body first, then three dark nodes across it and a pale streak down the middle, so
// that the lines stay on top.
void DrawStick(Canvas& canvas, u32 nFrame, const Box& stick, Argb colour)
{
    const double r = stick.w / 2;
    canvas.FillGradient(nFrame, stick, r, Shade(colour, 0.25), Shade(colour, -0.2));
    const double nodeWidth = std::max(1.0, stick.h / 14);
    for (double f : {0.0, 0.5, 1.0})
    {
        // The nodes sit at the ends and the middle of the straight part between the rounded ends:
        // a stick 10 wide and 40 high has them 5, 20 and 35 below its top.
        const double y = stick.y + r + f * (stick.h - 2 * r);
        canvas.DrawLine(nFrame, {stick.x, y}, {stick.x + stick.w, y}, nodeWidth, Shade(colour, -0.45));
    }
    canvas.DrawLine(nFrame, {stick.CentreX(), stick.y + r}, {stick.CentreX(), stick.y + stick.h - r},
                    std::max(1.0, stick.w / 5), WithAlpha(MakeRgb(0xFFFFFF), 0.35));
}

// A tile standing in the own hand: its green back shows above the face.
Box DrawStandingBody(Canvas& canvas, u32 nFrame, const Box& box)
{
    const double r = box.w * 0.12;
    canvas.FillGradient(nFrame, box, r, JADE_LIGHT, JADE);
    // The face starts a tenth of the height down and reaches the bottom edge, so on a tile 100
    // high the top 10 pixels stay green.
    const Box face{box.x, box.y + box.h * 0.1, box.w, box.h * 0.9};
    canvas.FillGradient(nFrame, face, r, IVORY_LIGHT, IVORY);
    canvas.StrokeRoundRect(nFrame, face.Inset(0.5), r, 1.0, OUTLINE);
    // The returned box already has its margin, unlike the one from DrawLyingBody.
    return face.Inset(box.w * 0.09);
}

// A tile lying face up and seen from the front: the face, then its thickness at the bottom.
Box DrawLyingBody(Canvas& canvas, u32 nFrame, const Box& box, Argb rim)
{
    const double r = std::min(box.w, box.h) * 0.14;
    // A tile 50 high gets a side of 7; one 15 high would get 2 and is raised to 3, so that small
    // tiles still look solid.
    const double fThickness = std::max(3.0, std::round(box.h * 0.14));
    canvas.FillRoundRect(nFrame, box, r, JADE);
    // Two pixels short at the bottom, which leaves a thin green line of the back in view under the
    // ivory side.
    canvas.FillRoundRect(nFrame, {box.x, box.y, box.w, box.h - 2}, r, IVORY_EDGE);
    const Box face{box.x, box.y, box.w, box.h - fThickness};
    canvas.FillGradient(nFrame, face, r, IVORY_LIGHT, IVORY);
    canvas.StrokeRoundRect(nFrame, face.Inset(0.5), r, 1.0, rim);
    // The whole face, without a margin: PaintMiddle needs its full size for the turned picture,
    // and PaintUpright takes its own inset.
    return face;
}

// A tile lying face down: the green back on top of its ivory thickness.
void DrawFaceDown(Canvas& canvas, u32 nFrame, const Box& box, Argb back)
{
    const double r = std::min(box.w, box.h) * 0.14;
    const double fThickness = std::max(3.0, std::round(box.h * 0.18));
    canvas.FillRoundRect(nFrame, box, r, IVORY_EDGE);
    // Ends one pixel above the bottom of the box, so a line of the darker ivory closes the side
    // off.
    canvas.FillRoundRect(nFrame, {box.x, box.y + box.h - fThickness - 1, box.w, fThickness}, r * 0.5, IVORY);
    // Painted after the side and one pixel over it, so no gap can show between back and ivory.
    const Box top{box.x, box.y, box.w, box.h - fThickness};
    canvas.FillGradient(nFrame, top, r, Shade(back, 0.25), back);
    canvas.StrokeRoundRect(nFrame, top.Inset(0.5), r, 1.0, WithAlpha(JADE_DARK, 0.8));
    canvas.StrokeRoundRect(nFrame, top.Inset(box.w * 0.16), r * 0.6, 1.0, WithAlpha(MakeRgb(0xFFFFFF), 0.25));
}

} // namespace

Canvas TilePainter::Paint(const SkinRow& row)
{
    switch (row.art)
    {
    case Art::TileMiddle:
        return PaintMiddle(row);
    case Art::TileHidden:
        return PaintHidden(row);
    case Art::TileBack:
        return PaintBack(row);
    // Art::TileFaces comes here, and so would any other kind of row, since nothing is refused.
    default:
        return PaintUpright(row);
    }
}

void TilePainter::DrawSign(Canvas& canvas, u32 nFrame, const Box& box, std::string_view text, Argb colour,
                           int nWeight)
{
    // Sized 5% over the shorter side and never under 6: a box 40 by 30 gives 31. The cell may thus
    // stand a little over the box, and centring spreads that over both sides.
    const int nSize = std::max(6, static_cast<int>(std::min(box.w, box.h) * 1.05));
    m_text.DrawCentred(canvas, nFrame, box, text,
                       {.face = "黑体", .nSize = nSize, .nWeight = nWeight, .colour = colour});
}

void TilePainter::DrawCornerNumber(Canvas& canvas, u32 nFrame, const Box& box, int nValue, Argb colour)
{
    // A digit under 9 pixels is left out, as it would be too small to read. The limit falls at a
    // box 53 high, which gives 9, while 52 gives 8.
    const int nSize = static_cast<int>(box.h * 0.17);
    if (nSize < 9)
        return;
    // Holds for one digit only, so the value must be 1 to 9.
    const std::string digit(1, static_cast<char>('0' + nValue));
    // Starts slightly above and to the left of the box, in the margin round it, to keep off the
    // face's own marks.
    m_text.Draw(canvas, nFrame, box.x - box.w * 0.04, box.y - box.h * 0.05, digit,
                {.face = "黑体", .nSize = nSize, .nWeight = 700, .colour = WithAlpha(colour, 0.85)});
}

void TilePainter::DrawCharacters(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    // The two parts meet without a gap, and the suit sign gets the larger one: in a box 40 by 60
    // the numeral comes out at size 28 and the sign at 34.
    const Box top{box.x, box.y, box.w, box.h * 0.46};
    const Box bottom{box.x, box.y + box.h * 0.46, box.w, box.h * 0.54};
    DrawSign(canvas, nFrame, top, NUMERALS[nValue - 1], NAVY, 700);
    DrawSign(canvas, nFrame, bottom, "萬", RED, 700);
}

void TilePainter::DrawDots(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    // Both radii come from one unit, so dots stay round in a box of any shape. For nine dots in a
    // box 30 by 44 the unit is 30 and the radius 4.5; the columns lie 9 apart, so the dots just
    // touch. A larger factor would make them overlap.
    const double unit = std::min(box.w, box.h * 0.75);
    const double r = unit * (nValue == 1 ? 0.42 : nValue <= 5 ? 0.2 : nValue == 6 ? 0.17 : 0.15);
    for (const Spot& spot : DotSpots(nValue))
    {
        const Point centre{box.x + spot.x * box.w, box.y + spot.y * box.h};
        // Three discs of falling size leave a coloured ring round a coloured core; in another
        // order the largest would hide the rest.
        canvas.FillEllipse(nFrame, centre, r, r, spot.colour);
        canvas.FillEllipse(nFrame, centre, r * 0.68, r * 0.68, IVORY_LIGHT);
        canvas.FillEllipse(nFrame, centre, r * 0.42, r * 0.42, spot.colour);
        if (nValue == 1)
        {
            // The lone dot is more than twice the size of the others, which gives room for a green
            // ring and a pale centre.
            canvas.StrokeEllipse(nFrame, centre, r * 0.85, r * 0.85, r * 0.1, GREEN);
            canvas.FillEllipse(nFrame, centre, r * 0.16, r * 0.16, IVORY_LIGHT);
        }
    }
}

void TilePainter::DrawBamboo(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    // The 1 has a figure of its own, a broad stick under a red disc with a pale spot, and must
    // return before StickSpots is asked.
    if (nValue == 1)
    {
        const Box stick{box.CentreX() - box.w * 0.13, box.y + box.h * 0.22, box.w * 0.26, box.h * 0.74};
        DrawStick(canvas, nFrame, stick, GREEN);
        canvas.FillEllipse(nFrame, {box.CentreX(), box.y + box.h * 0.14}, box.w * 0.2, box.w * 0.2, RED);
        canvas.FillEllipse(nFrame, {box.CentreX() + box.w * 0.07, box.y + box.h * 0.12}, box.w * 0.05,
                           box.w * 0.05, IVORY_LIGHT);
        return;
    }
    // Rows lie 0.33 of the height apart when there are three and 0.46 when there are two, so
    // sticks of 0.28 and 0.4 leave a small gap between them.
    const bool bThreeRows = nValue == 7 || nValue == 9;
    const double fStickHeight = box.h * (bThreeRows ? 0.28 : 0.4);
    // Eight sets four sticks side by side, 0.22 of the width apart; at 0.16 they keep a gap of
    // 0.06, where 0.2 would nearly close it.
    const double fStickWidth = box.w * (nValue == 8 ? 0.16 : 0.2);
    for (const Spot& spot : StickSpots(nValue))
    {
        const Box stick{box.x + spot.x * box.w - fStickWidth / 2, box.y + spot.y * box.h - fStickHeight / 2,
                        fStickWidth, fStickHeight};
        DrawStick(canvas, nFrame, stick, spot.colour);
    }
}

void TilePainter::DrawHonour(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    const Box sign = box.Inset(box.w * 0.04);
    // Values 1 to 4 are the winds in the order of the table, 5 to 7 the dragons.
    if (nValue <= 4)
    {
        DrawSign(canvas, nFrame, sign, WINDS[nValue - 1], NAVY, 700);
        return;
    }
    if (nValue == 5)
    {
        DrawSign(canvas, nFrame, sign, "中", RED, 700);
        return;
    }
    if (nValue == 6)
    {
        DrawSign(canvas, nFrame, sign, "發", GREEN, 700);
        return;
    }
    // The white dragon has no character: two nested blue frames stand for it. Any value above 6
    // ends here.
    const Box frame{box.x + box.w * 0.12, box.y + box.h * 0.12, box.w * 0.76, box.h * 0.76};
    canvas.StrokeRoundRect(nFrame, frame, box.w * 0.06, std::max(1.5, box.w * 0.08), BLUE);
    canvas.StrokeRoundRect(nFrame, frame.Inset(box.w * 0.12), box.w * 0.03, std::max(1.0, box.w * 0.03),
                           BLUE);
}

void TilePainter::DrawFlower(Canvas& canvas, u32 nFrame, const Box& box, int nValue)
{
    const bool bSeason = nValue <= 4;
    const Argb colour = bSeason ? GREEN : MakeRgb(0x8E2C84);
    // Pushed right and down, which frees the top-left corner for the number.
    const Box sign{box.x + box.w * 0.1, box.y + box.h * 0.2, box.w * 0.9, box.h * 0.75};
    DrawSign(canvas, nFrame, sign, FLOWERS[nValue - 1], colour, 700);
    // Both groups count from 1 to 4: value 6, the second plant, gives 5 % 4 = 1 and so the digit
    // 2.
    const std::string digit(1, static_cast<char>('1' + (nValue - 1) % 4));
    const int nSize = std::max(7, static_cast<int>(box.h * 0.24));
    m_text.Draw(canvas, nFrame, box.x, box.y, digit,
                {.face = "黑体", .nSize = nSize, .nWeight = 700, .colour = bSeason ? RED : BLUE});
}

void TilePainter::DrawJoker(Canvas& canvas, u32 nFrame, const Box& box)
{
    const double r = std::min(box.w, box.h) * 0.48;
    canvas.FillEllipse(nFrame, {box.CentreX(), box.y + box.h * 0.36}, r, r, RED);
    canvas.StrokeEllipse(nFrame, {box.CentreX(), box.y + box.h * 0.36}, r * 0.9, r * 0.9, r * 0.08, GOLD);
    DrawSign(canvas, nFrame, {box.CentreX() - r * 0.75, box.y + box.h * 0.36 - r * 0.75, r * 1.5, r * 1.5},
             "财", GOLD, 700);
    // In a box 40 by 60 the disc ends at 40.8 and this sign's box starts at 43.2, so the two stay
    // apart.
    DrawSign(canvas, nFrame, {box.x, box.y + box.h * 0.72, box.w, box.h * 0.28}, "神", RED, 700);
}

void TilePainter::DrawFace(Canvas& canvas, u32 nFrame, const Box& box, u32 nIndex)
{
    // Turns an index into a group and a value counted from 1: index 20 is 20 - 18 + 1, the bamboo
    // 3. The tests run upwards, so each needs just its upper bound and their order matters. An
    // index above the joker's draws nothing, which leaves a bare tile body.
    if (nIndex < FIRST_DOTS)
        DrawCharacters(canvas, nFrame, box, static_cast<int>(nIndex) + 1);
    else if (nIndex < FIRST_BAMBOO)
        DrawDots(canvas, nFrame, box, static_cast<int>(nIndex - FIRST_DOTS) + 1);
    else if (nIndex < FIRST_HONOUR)
        DrawBamboo(canvas, nFrame, box, static_cast<int>(nIndex - FIRST_BAMBOO) + 1);
    else if (nIndex < FIRST_FLOWER)
        DrawHonour(canvas, nFrame, box, static_cast<int>(nIndex - FIRST_HONOUR) + 1);
    else if (nIndex < TILE_FACE_COUNT)
        DrawFlower(canvas, nFrame, box, static_cast<int>(nIndex - FIRST_FLOWER) + 1);
    else if (nIndex == TILE_JOKER_FRAME)
        DrawJoker(canvas, nFrame, box);
}

Canvas TilePainter::PaintUpright(const SkinRow& row)
{
    Canvas canvas(row.nWidth, row.nHeight, row.nFrames);
    const Box box = canvas.GetBounds();
    const bool bShown = GetTileLook(row.nVariant) == TILE_STYLE_SHOWN;
    for (u32 nFrame = 0; nFrame < row.nFrames; ++nFrame)
    {
        // Reached only by strips of 48 frames or more; the back has no face or number, so the rest
        // of the loop is skipped.
        if (nFrame == TILE_BACK_FRAME)
        {
            DrawFaceDown(canvas, nFrame, box, JADE);
            continue;
        }
        const Box content = bShown
                                ? DrawLyingBody(canvas, nFrame, box, WithAlpha(GOLD, 0.9)).Inset(box.w * 0.1)
                                : DrawStandingBody(canvas, nFrame, box);
        // The frame number serves twice, as the place to draw and as the image index.
        DrawFace(canvas, nFrame, content, nFrame);
        // Honours and flowers get no corner number here. The remainder works because every suit
        // starts at a multiple of nine: frame 13 gives 4 + 1 = 5, the dots 5.
        if (nFrame < FIRST_HONOUR)
            DrawCornerNumber(canvas, nFrame, content, static_cast<int>(nFrame % 9) + 1,
                             nFrame < FIRST_DOTS     ? NAVY
                             : nFrame < FIRST_BAMBOO ? BLUE
                                                     : GREEN);
    }
    return canvas;
}

Canvas TilePainter::PaintMiddle(const SkinRow& row)
{
    // The face is turned towards the seat the tile lies before: left 0, top 1, right 2, own 3.
    static constexpr std::array<double, 4> ANGLES = {90.0, 180.0, -90.0, 0.0};
    const int nSide = GetTileLook(row.nVariant);
    // The look is used as an index as it stands, so these rows must have a side from 0 to 3.
    const double fAngle = ANGLES[static_cast<std::size_t>(nSide)];
    const bool bTurned = nSide == 0 || nSide == 2;
    Canvas canvas(row.nWidth, row.nHeight, row.nFrames);
    for (u32 nFrame = 0; nFrame < row.nFrames; ++nFrame)
    {
        const Box face = DrawLyingBody(canvas, nFrame, canvas.GetBounds(), OUTLINE);
        // A quarter turn swaps width and height, so the face is first drawn with them swapped: an
        // area 50 by 36 needs an upright picture 36 by 50. Without this the turned face would be
        // squeezed.
        const i32 nFaceW = static_cast<i32>(std::lround(bTurned ? face.h : face.w));
        const i32 nFaceH = static_cast<i32>(std::lround(bTurned ? face.w : face.h));
        Canvas upright(nFaceW, nFaceH);
        // The face drawers know no rotation, so they work on an upright canvas of their own, which
        // is then turned onto the tile.
        DrawFace(upright, 0, upright.GetBounds().Inset(std::max(2.0, nFaceW * 0.1)), nFrame);
        canvas.Blit(nFrame, upright.ToImage(), 0, face, fAngle);
    }
    return canvas;
}

Canvas TilePainter::PaintHidden(const SkinRow& row)
{
    const int nSide = GetTileLook(row.nVariant);
    Canvas canvas(row.nWidth, row.nHeight);
    const Box box = canvas.GetBounds();
    const double r = std::min(box.w, box.h) * 0.16;
    canvas.FillGradient(0, box, r, JADE_LIGHT, JADE);
    if (nSide == 1)
    {
        // The backs of the opposite hand: the ivory layer shows along the bottom.
        canvas.FillRoundRect(0, {box.x, box.h * 0.8, box.w, box.h * 0.2}, r * 0.5, IVORY);
        canvas.StrokeRoundRect(0, box.Inset(0.5), r, 1.0, WithAlpha(JADE_DARK, 0.9));
        return canvas;
    }
    // A hand seen from the side: the face edge turned to the middle of the table.
    const double fEdge = box.w * 0.32;
    // Side 0 has the strip at its right edge, any other side at its left, so both hands face
    // inwards.
    const Box edge{nSide == 0 ? box.w - fEdge : 0.0, 0, fEdge, box.h};
    canvas.FillGradient(0, edge, r * 0.5, IVORY_LIGHT, IVORY_EDGE);
    // Stroked after the strip, so that the outline runs on over it.
    canvas.StrokeRoundRect(0, box.Inset(0.5), r, 1.0, WithAlpha(JADE_DARK, 0.9));
    return canvas;
}

Canvas TilePainter::PaintBack(const SkinRow& row)
{
    Canvas canvas(row.nWidth, row.nHeight);
    const i32 nLook = GetTileLook(row.nVariant);
    // The tiles of these two looks get a slightly darker back than the rest.
    const bool bDeal = nLook == TILE_DEAL_02 || nLook == TILE_DEAL_13;
    DrawFaceDown(canvas, 0, canvas.GetBounds(), bDeal ? Shade(JADE, -0.1) : JADE);
    return canvas;
}

} // namespace skingen
