/*
 * Takes a row out of the list in steps, then lays out what remains.
 */
#include "frame_ui/controls/DropDownList.h"

#include "engine/objects/widgets/ListItem.h"

CDropDownList::~CDropDownList() = default;

void CDropDownList::RemoveItem(std::string_view text)
{
    if (engine::ListItem* pRow = FindItemByText(text))
    {
        // Whatever needs the row's id or pointer comes before the immediate removal, after which
        // pRow must not be used.
        ForgetRow(pRow->GetId());
        pRow->Hide();
        DetachChild(pRow->GetId());
        RemoveObject(pRow, Removal::Now);
    }
    Layout();
}
