#pragma once

#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

namespace engine
{
class TextPrimitive;
}

// Which columns the right cap of a three-slice bar takes from a picture of odd width.
enum class RightCap
{
    MirrorsLeft,  // the last half-width columns
    RestOfPicture // every column from the middle on, squeezed into half the width
};

// Draws a bar picture across a canvas: a picture narrower than the width keeps its two ends at
// half its width each and stretches a 2-pixel column from its middle between them; any other
// is drawn stretched to the width. Both at the given height.
void DrawBarSlices(engine::TextPrimitive& canvas, engine::ResourceRecord record, i32 x, i32 y, i32 nWidth,
                   i32 nHeight, RightCap cap);
