#pragma once

#include "host/Types.h"

// Engine commands that the frame core sends to the stage. The screens' own codes are their
// receivers' (CSidePanelCommands and its kin beside this header).
// To the stage: leave the table, tell the hall and close.
constexpr u32 CMD_VIEW_LEAVE_NOW = 80000082;
