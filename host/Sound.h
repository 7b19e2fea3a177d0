#pragma once

#include "host/Types.h"

namespace host
{

// Plays the sound resource nResourceId of the program with the given play flags; false when
// nothing was played. Sound output is not wired yet: nothing plays and false is returned.
[[nodiscard]] bool PlayResourceSound(u32 nResourceId, u32 nFlags);

} // namespace host
