/*
 * Widens a bar picture by drawing three cut-outs of one record in turn, left cap, middle strip and
 * right cap, so only the strip stretches.
 */
#include "frame_ui/controls/BarSlices.h"

#include "engine/objects/TextPrimitive.h"

#include <algorithm>

namespace
{

constexpr i32 MIDDLE_COLUMNS = 2;

} // namespace

void DrawBarSlices(engine::TextPrimitive& canvas, engine::ResourceRecord record, i32 x, i32 y, i32 nWidth,
                   i32 nHeight, RightCap cap)
{
    const i32 w = record.width;
    if (nWidth <= w)
    {
        canvas.DrawPicture(record, x, y, nWidth, nHeight);
        canvas.Invalidate();
        return;
    }
    // Integer halving: a picture 9 wide has caps of 4, so at a bar width of 100 the middle covers
    // 100 - 2 * 4 = 92.
    const i32 nHalf = w / 2;
    // A part of no width would be drawn at the canvas's width: such a picture draws nothing.
    if (nHalf < 1)
        return;
    const i32 nSourceX = record.srcX;
    engine::ResourceRecord part = record;
    part.width = nHalf;
    canvas.DrawPicture(part, x, y, nHalf, nHeight);
    part.srcX = nSourceX + nHalf;
    // Of 2 columns only 1 is left after the half, and the minimum keeps the strip inside the
    // picture.
    part.width = std::min(MIDDLE_COLUMNS, w - nHalf);
    canvas.DrawPicture(part, x + nHalf, y, nWidth - 2 * nHalf, nHeight);
    // At width 9 MirrorsLeft takes columns 5 to 8 and RestOfPicture columns 4 to 8, both drawn 4
    // wide.
    part.srcX = nSourceX + (cap == RightCap::MirrorsLeft ? w - nHalf : nHalf);
    part.width = cap == RightCap::MirrorsLeft ? nHalf : w - nHalf;
    canvas.DrawPicture(part, x + nWidth - nHalf, y, nHalf, nHeight);
    canvas.Invalidate();
}
