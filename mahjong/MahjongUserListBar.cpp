/*
 * The header reuses the inherited title drawing, passing it TITLE_WEIGHT.
 */
#include "mahjong/MahjongUserListBar.h"

CMahjongUserListBar::~CMahjongUserListBar() = default;

void CMahjongUserListBar::DrawHeader()
{
    DrawHeaderTitles(TITLE_WEIGHT);
}
