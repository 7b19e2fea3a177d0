#pragma once

#include "tools/skingen/Canvas.h"
#include "tools/skingen/SkinRow.h"
#include "tools/skingen/TextPainter.h"
#include "tools/skingen/TilePainter.h"

namespace skingen
{

// Draws the moving and figurative pictures: notice banners, dice, sparkles and particles,
// badges, the turn pointer, the kong and joker effects, emote faces, the players' figures,
// the cursors, the game's icon and its own advert.
class EffectPainter
{
public:
    EffectPainter(TextPainter& text, TilePainter& tiles) : m_text(text), m_tiles(tiles) {}

    [[nodiscard]] Canvas Paint(const SkinRow& row);

private:
    void PaintBanner(Canvas& canvas, const SkinRow& row);
    void PaintPulse(Canvas& canvas, const SkinRow& row);
    void PaintGameIcon(Canvas& canvas, const SkinRow& row);
    void PaintAdvert(Canvas& canvas, const SkinRow& row);
    static void PaintDice(Canvas& canvas, const SkinRow& row);
    static void PaintDieFaces(Canvas& canvas, const SkinRow& row);
    static void PaintSparkle(Canvas& canvas, const SkinRow& row);
    static void PaintParticles(Canvas& canvas, const SkinRow& row);
    static void PaintClockHand(Canvas& canvas, const SkinRow& row);
    static void PaintWeather(Canvas& canvas, const SkinRow& row);
    static void PaintJoker(Canvas& canvas, const SkinRow& row);
    static void PaintEmote(Canvas& canvas, const SkinRow& row);
    static void PaintPortrait(Canvas& canvas, const SkinRow& row);
    static void PaintCursor(Canvas& canvas, const SkinRow& row);

    TextPainter& m_text;
    TilePainter& m_tiles;
};

} // namespace skingen
