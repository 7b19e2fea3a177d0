/*
 * Turns a widget's wish for a hand or an arrow into an event to the cursor object when the widget
 * finds one by name, and into a direct change of the system cursor only when it finds none.
 */
#include "engine/objects/widgets/WidgetCursor.h"

#include "engine/core/EngineEvent.h"
#include "engine/objects/EngineObject.h"
#include "engine/objects/InputModule.h"
#include "engine/objects/ObjectEvents.h"
#include "host/media/Cursor.h"

namespace engine
{

void ShowWidgetCursor(EngineObject& widget, WidgetCursor cursor)
{
    const bool bHand = cursor == WidgetCursor::Hand;
    if (const EngineNode* pCursorObject = widget.FindObjectByName(InputModule::CURSOR_OBJECT_NAME))
    {
        widget.SendEvent(MakeEngineEvent(pCursorObject->GetId(), bHand ? EV_CURSOR_HAND : EV_CURSOR_ARROW));
        return;
    }
    widget.SetCursor(host::LoadSystemCursor(bHand ? host::SystemCursor::Hand : host::SystemCursor::Arrow));
}

} // namespace engine
