#pragma once

#include "engine/objects/Forward.h"

namespace engine
{

enum class WidgetCursor
{
    Hand,
    Arrow
};

// The cursor a widget asks for when the mouse enters or leaves a clickable place: the game's
// cursor object chooses it when there is one ("object_cursor"), else the system's hand or arrow.
void ShowWidgetCursor(EngineObject& widget, WidgetCursor cursor);

} // namespace engine
