#pragma once

#include "engine/objects/widgets/ScrollRichText.h"
#include "host/Types.h"

class CResultListItem;

// One of the result dialog's two lists, a row a line. A press on a row selects it (again:
// unselects it); a press on a player row also shows that player's seat in the dialog, whether
// the row was selected before or not.
class CResultList : public engine::ScrollRichText
{
public:
    // The dialog's event for showing a seat: {dialog id, code, p1 the seat, 0}.
    static constexpr u32 CMD_RESULT_SHOW_SEAT = 80000097;

    int OnEvent(const engine::EngineEvent& event) override;

    // The result row embedded on that line; null when there is none.
    [[nodiscard]] CResultListItem* GetRowObject(i32 nLine) const;

private:
    // The row when it is one of this list's own lines, else null.
    [[nodiscard]] CResultListItem* OwnRow(std::uintptr_t nRow) const;
};
