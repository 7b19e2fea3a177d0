// The main view's result dialog: filled from the game-end record and shown over the table.
#include "variant/ResultDialog.h"
#include "variant/VariantMainView.h"

void CVariantMainView::ShowGameResult(std::span<const u8> record)
{
    if (m_pResultDialog == nullptr)
        return;
    m_pResultDialog->SetResult(record);
    m_pResultDialog->Show();
    m_pResultDialog->Invalidate();
}
