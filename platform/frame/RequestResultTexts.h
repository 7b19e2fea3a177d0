#pragma once

#include "host/Types.h"

// The three tables that turn a result code into a message for the user. Each answers null
// for a code it does not hold.

// The general table, applied to every answer of a request.
[[nodiscard]] const char* FindRequestResultText(u32 nCode);

// The short table of the safe-box requests.
[[nodiscard]] const char* FindServerErrorTextShort(u32 nCode);

// The full table of the games' requests.
[[nodiscard]] const char* FindServerErrorText(u32 nCode);
