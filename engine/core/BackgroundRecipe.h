#pragma once

#include "engine/core/ImageRecord.h"
#include "engine/core/Rect.h"
#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

#include <memory>
#include <vector>

namespace engine
{

// A background kept as the draws that made it, when the first of them covers the whole
// surface: a frame draws the parts it repaints straight into its composition, so that no
// picture of the whole background is written or read. It owns what it draws (the tiles'
// pixels, pictures copied or scaled), and gives every pixel the draws gave it.
class BackgroundRecipe
{
public:
    // nWidth pixels a surface row; nBytesPerPixel as the surface's draws are given it.
    BackgroundRecipe(i32 nWidth, i32 nBytesPerPixel) : m_nWidth(nWidth), m_nBytesPerPixel(nBytesPerPixel) {}

    // Copies of one picture's pixels drawn over its ground, tiled over the area from its top
    // left; target is the part of the surface they cover.
    void AddTiles(std::vector<u32> tile, const ResourceRecord& record, const Rect& area, const Rect& target);
    // A picture stretched over its place, unturned, drawn from a copy of it; target is the part
    // of the surface it meets. A picture stretched in width is kept so stretched, and drawn
    // stretched in height alone; the previous recipe's copies of the same picture at the same
    // size are taken over rather than made again.
    void AddPicture(const ResourceRecord& record, const Rect& place, const Rect& target,
                    BackgroundRecipe* pPrevious);

    // The draws' pixels inside clip (on the surface) into surface rows from nTop held at pRows.
    void Render(u8* pRows, i32 nTop, const Rect& clip) const;

private:
    struct Step
    {
        std::vector<u32> tile; // a tiled picture's pixels; empty for a picture
        ResourceRecord record; // the picture drawn, one the step owns
        Rect area;             // the tiled area, or the picture's place
        Rect target;           // what the step changes
        // The picture as it was given (its record `source`), and stretched in width.
        ResourceRecord source;
        std::unique_ptr<ImageRecord> pCopy;
        std::unique_ptr<ImageRecord> pWide;
    };

    // The previous recipe's step drawing the same picture over a place of the same size.
    [[nodiscard]] Step* FindSamePicture(const ResourceRecord& record, const Rect& place);
    // The copy's part stretched to nWidth in width: null where it is not a 32-bit picture or
    // cannot be scaled.
    [[nodiscard]] static std::unique_ptr<ImageRecord> StretchInWidth(const ResourceRecord& copy, i32 nWidth);

    void RenderPicture(const Step& step, u8* pRows, i32 nTop, const Rect& part) const;

    i32 m_nWidth = 0;
    i32 m_nBytesPerPixel = 4;
    std::vector<Step> m_steps;
};

// Row y of tiles of a w x h picture's pixels laid from the area's top left, over the target's
// columns, written into the row whose pixels start at pRow.
void CopyTileRow(u32* pRow, const std::vector<u32>& tile, i32 w, i32 h, const Rect& area, const Rect& target,
                 i32 y);

} // namespace engine
