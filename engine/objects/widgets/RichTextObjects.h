#pragma once

#include "engine/core/Rect.h"
#include "engine/objects/Forward.h"
#include "host/Types.h"

namespace engine
{

// What a rich-text box asks of an object embedded in its text. Holders answer as holders do
// (a row unfolds its panel into its height); any other engine object by its node.
[[nodiscard]] i32 EmbeddedWidth(const EngineNode& object);
[[nodiscard]] i32 EmbeddedHeight(const EngineNode& object);
void SetEmbeddedRect(EngineNode& object, const Rect& rect);
void ShowEmbedded(EngineNode& object);
void HideEmbedded(EngineNode& object);

} // namespace engine
