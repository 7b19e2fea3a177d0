// The main view's result dialog: filled from the game-end record and shown over the table.
#include "variant/ResultDialog.h"
#include "variant/VariantMainView.h"

// Made at the first result, not with the table: a table opens long before its first hand ends,
// and the dialog's lists are among the dearest parts of the view to build.
CResultDialog* CVariantMainView::ResultDialog()
{
    if (m_pResultDialog != nullptr)
        return m_pResultDialog;
    m_pResultDialog = AddObject(std::make_unique<CResultDialog>());
    if (m_pResultDialog != nullptr)
    {
        m_pResultDialog->Hide();
        engine::Rect area;
        GetRect(area);
        CentreInPlayArea(*m_pResultDialog, area);
    }
    return m_pResultDialog;
}

void CVariantMainView::ShowGameResult(std::span<const u8> record)
{
    CResultDialog* pDialog = ResultDialog();
    if (pDialog == nullptr)
        return;
    pDialog->SetResult(record);
    pDialog->Show();
    pDialog->PlaceRows();
    pDialog->Invalidate();
}
