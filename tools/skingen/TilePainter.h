#pragma once

#include "tools/skingen/Canvas.h"
#include "tools/skingen/SkinRow.h"
#include "tools/skingen/TextPainter.h"

namespace skingen
{

// Frames of a face strip: the image index of every tile face (three suits of nine, seven
// honours, eight flowers), then the large card's joker face and back.
constexpr u32 TILE_FACE_COUNT = 42;
constexpr u32 TILE_JOKER_FRAME = 42;
constexpr u32 TILE_BACK_FRAME = 47;
constexpr u32 LARGE_CARD_FRAMES = 48;

// Draws the mahjong tiles: faces of every suit and honour with numerals and suit signs in the
// system's fonts, the small lying tiles of each seat (faces turned to that seat), the standing
// backs of the other hands and the face-down tiles of the wall.
class TilePainter
{
public:
    explicit TilePainter(TextPainter& text) : m_text(text) {}

    // The picture of a tile row (Art::TileFaces, TileMiddle, TileHidden, TileBack).
    [[nodiscard]] Canvas Paint(const SkinRow& row);

    // The face of image index n (no tile body) drawn into the box, upright.
    void DrawFace(Canvas& canvas, u32 nFrame, const Box& box, u32 nIndex);

private:
    [[nodiscard]] Canvas PaintUpright(const SkinRow& row);
    [[nodiscard]] Canvas PaintMiddle(const SkinRow& row);
    [[nodiscard]] Canvas PaintHidden(const SkinRow& row);
    [[nodiscard]] Canvas PaintBack(const SkinRow& row);

    void DrawCharacters(Canvas& canvas, u32 nFrame, const Box& box, int nValue);
    void DrawDots(Canvas& canvas, u32 nFrame, const Box& box, int nValue);
    void DrawBamboo(Canvas& canvas, u32 nFrame, const Box& box, int nValue);
    void DrawHonour(Canvas& canvas, u32 nFrame, const Box& box, int nValue);
    void DrawFlower(Canvas& canvas, u32 nFrame, const Box& box, int nValue);
    void DrawJoker(Canvas& canvas, u32 nFrame, const Box& box);
    void DrawCornerNumber(Canvas& canvas, u32 nFrame, const Box& box, int nValue, Argb colour);
    // One character as large as fits the box, centred.
    void DrawSign(Canvas& canvas, u32 nFrame, const Box& box, std::string_view text, Argb colour,
                  int nWeight);

    TextPainter& m_text;
};

} // namespace skingen
