/*
 * Turns a press on a row into a selection and, for a player row, into a request to the dialog to
 * show that seat. The press event brings the row as a number in p1, which is matched against the
 * rows on the list's lines before the row is used.
 */
#include "variant/ResultList.h"

#include "engine/core/EngineEvent.h"
#include "engine/objects/widgets/ListRow.h"
#include "variant/ResultDialog.h"
#include "variant/ResultListItem.h"

CResultListItem* CResultList::GetRowObject(i32 nLine) const
{
    return dynamic_cast<CResultListItem*>(GetRowAt(nLine));
}

// Each row is converted to engine::ListRow* before its address is compared, because a base pointer
// and a derived pointer to one object may differ.
CResultListItem* CResultList::OwnRow(std::uintptr_t nRow) const
{
    // The pointer came back through the event queue: only a row still on a line is trusted.
    for (i32 i = 0; i < GetRowCount(); ++i)
        if (CResultListItem* pRow = GetRowObject(i);
            pRow != nullptr && reinterpret_cast<std::uintptr_t>(static_cast<engine::ListRow*>(pRow)) == nRow)
            return pRow;
    return nullptr;
}

int CResultList::OnEvent(const engine::EngineEvent& event)
{
    if (event.nCode != engine::ListRow::CMD_LIST_ROW_PRESSED)
        return ScrollRichText::OnEvent(event);
    CResultListItem* pRow = OwnRow(event.p1);
    // A press whose row has since left the list is consumed without effect.
    if (pRow == nullptr)
        return 1;
    SelectRow(pRow);
    if (pRow->GetKind() != CResultListItem::Kind::Player)
        return 1;
    if (engine::EngineNode* pDialog = FindObjectByName(CResultDialog::OBJECT_NAME))
        static_cast<void>(pDialog->OnEvent(engine::MakeEngineEvent(
            pDialog->GetId(), CMD_RESULT_SHOW_SEAT, static_cast<std::uintptr_t>(pRow->GetSeat()))));
    return 1;
}
