#include "tests/support/mahjong/StandInMainView.h"

void StandInMainView::OnGameStart()
{
    CMahjongView::OnGameStart();
    ShowDice();
}
