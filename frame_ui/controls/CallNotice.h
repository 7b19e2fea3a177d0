#pragma once

#include "host/Types.h"

class CGameFrameApp;

// Tells the application's notification handler that I called the player, with the 40-byte
// record the called player receives, so that I get the same chat line and sound he does.
void NotifyOwnCall(CGameFrameApp& app, i32 nUserId);
