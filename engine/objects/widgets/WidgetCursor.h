#pragma once

#include "engine/objects/Forward.h"

namespace engine
{

enum class WidgetCursor
{
    Hand,
    Arrow
};

// Asks for the cursor a widget shows over (Hand) or off (Arrow) its clickable part: the cursor
// object "object_cursor" gets the request at once when there is one, else the input module shows
// the system's hand or arrow.
void RequestCursor(EngineObject& widget, WidgetCursor cursor);

} // namespace engine
