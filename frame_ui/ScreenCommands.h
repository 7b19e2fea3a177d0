#pragma once

#include "host/Types.h"

// Engine commands of the game frame's screens, each meaningful only to the object it is sent to.

// An in-game message box to itself: a second of its countdown, its confirming and its
// cancelling button (also its close button).
constexpr u32 CMD_INFOBOX_TICK = 80000001;
constexpr u32 CMD_INFOBOX_OK = 80000002;
constexpr u32 CMD_INFOBOX_CANCEL = 80000003;

// The play area to itself: the idle-leave delay ran out.
constexpr u32 CMD_GAMEVIEW_IDLE_TIMEOUT = 80000095;
