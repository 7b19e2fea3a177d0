#pragma once

namespace engine
{

// Writes one line of the image code (decoder refusals, undrawable images) to the
// engine's log.
void LogImageError(const char* text);

} // namespace engine
