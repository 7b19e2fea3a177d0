/*
 * Toggling a choice that is already on does nothing.
 */
#include "variant/GameSetRadioBox.h"

CGameSetRadioBox::~CGameSetRadioBox() = default;

void CGameSetRadioBox::Toggle()
{
    if (!IsChecked())
        SetChecked(1);
}
