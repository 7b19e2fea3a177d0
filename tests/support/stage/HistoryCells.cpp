/*
 * Checks a drawn text by drawing it again and comparing pixels. Two scratch canvases get the same
 * background, and one of them also gets the text. Where the two differ is ink, and only there is
 * the table compared, so other marks on the table within the cell go unnoticed.
 */
#include "tests/support/stage/HistoryCells.h"

#include "engine/core/DefaultFont.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/TextPrimitive.h"
#include "frame_ui/controls/FrameProperties.h"

namespace
{

constexpr i32 FONT_SIZE = 12;
// The cell's edge pixels are left out: a neighbour's grid line may lie there.
constexpr i32 CELL_INSET = 2;

} // namespace

bool HistoryCellShows(engine::EngineObject& stage, const engine::TextPrimitive& table, u32 nBackColor,
                      const HistoryCell& cell)
{
    const i32 nColumn = stage.GetIntProperty(PROP_HISTORY_SCROLL_STEP);
    const i32 nRow = stage.GetIntProperty(PROP_LIST_ROW_HEIGHT);
    const auto newBackground = [&]
    {
        engine::TextPrimitive* pCanvas = stage.CreateText(table.GetCanvasWidth(), table.GetCanvasHeight(),
                                                          engine::TextPrimitive::TRANSPARENT_COLOR);
        pCanvas->SetBackColor(nBackColor);
        pCanvas->Clear();
        pCanvas->DrawPicture(stage.FindResource("bitHistoryTitle", 0), 0, 0, table.GetCanvasWidth(),
                             stage.GetIntProperty(PROP_LIST_FOOTER_HEIGHT));
        return pCanvas;
    };
    engine::TextPrimitive* pBack = newBackground();
    engine::TextPrimitive* pExpected = newBackground();
    pExpected->SetFont(FONT_SIZE, cell.nWeight, engine::DEFAULT_FONT_FACE);
    pExpected->SetPenColor(cell.nPen, 1.0);
    pExpected->DrawTextCentered(cell.cx, cell.cy, cell.text, engine::TextPrimitive::Markup::Plain);
    bool bSame = true;
    bool bAnyInk = false;
    // With cy 50 and a row height of 20, y runs from 42 to 57.
    for (i32 y = cell.cy - nRow / 2 + CELL_INSET; y < cell.cy + nRow / 2 - CELL_INSET; ++y)
    {
        for (i32 x = cell.cx - nColumn / 2 + CELL_INSET; x < cell.cx + nColumn / 2 - CELL_INSET; ++x)
        {
            const u32 nExpected = pExpected->GetPixelColor(x, y);
            const bool bInk = nExpected != pBack->GetPixelColor(x, y);
            // Without this an empty text, or a pen in the background's colour, would match any
            // table.
            bAnyInk = bAnyInk || bInk;
            bSame = bSame && (!bInk || table.GetPixelColor(x, y) == nExpected);
        }
    }
    // The stage made both canvases, so they are taken off it at once, before the result is
    // returned and whatever it is.
    stage.RemoveObject(pExpected, engine::EngineObject::Removal::Now);
    stage.RemoveObject(pBack, engine::EngineObject::Removal::Now);
    return bSame && bAnyInk;
}
