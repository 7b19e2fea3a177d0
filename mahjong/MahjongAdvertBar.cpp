/*
 * Hands the mahjong tab shift and title style to the frame's own layout and drawing.
 */
#include "mahjong/MahjongAdvertBar.h"

CMahjongAdvertBar::~CMahjongAdvertBar() = default;

void CMahjongAdvertBar::Layout()
{
    LayoutParts(ADVERT_TAB_SHIFT);
}

void CMahjongAdvertBar::ShowScoreHistory()
{
    DrawScoreHistory({.gridFrom = ScoreHistoryStyle::GridFrom::BelowTitleRow, .nTitleWeight = TITLE_WEIGHT});
}
