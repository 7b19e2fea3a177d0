#pragma once

#include "host/Types.h"

namespace engine
{

// Bits of a child link: each says which of the owner's operations the child follows.
constexpr u32 LINK_OWNED = 0x1;
constexpr u32 LINK_ROTATE = 0x2;
constexpr u32 LINK_ALPHA = 0x8;
constexpr u32 LINK_INTERACTIVE = 0x10;
constexpr u32 LINK_INVALIDATE = 0x20;
constexpr u32 LINK_SCALE = 0x40;
constexpr u32 LINK_SIZE = 0x80;
constexpr u32 LINK_HIDE_RESTORE = 0x1000;
constexpr u32 LINK_HIDDEN_BY_OWNER = 0x2000;
constexpr u32 LINK_RECT = 0x4000;
constexpr u32 LINK_Z = 0x8000;
constexpr u32 LINK_MOVE = 0x10000;
constexpr u32 LINK_EVENTS = 0x20000;
constexpr u32 LINK_BINDINGS = 0x40000;
constexpr u32 LINK_SHOW = 0x80000;
constexpr u32 LINK_HIDE = 0x100000;

// The set most attached parts of widgets and panels use.
constexpr u32 LINK_STANDARD = LINK_OWNED | LINK_ROTATE | LINK_ALPHA | LINK_INVALIDATE | LINK_SCALE |
                              LINK_SIZE | LINK_RECT | LINK_Z | LINK_MOVE | LINK_EVENTS | LINK_SHOW |
                              LINK_HIDE;
static_assert(LINK_STANDARD == 0x1bc0eb);
constexpr u32 LINK_ALL = LINK_STANDARD;
constexpr u32 LINK_STANDARD_NO_SCALE = LINK_STANDARD & ~LINK_SCALE;
// The standard set for a part whose showing and hiding is its own rule's, not its owner's.
constexpr u32 LINK_OWN_VISIBILITY = LINK_STANDARD & ~(LINK_SHOW | LINK_HIDE);
static_assert(LINK_OWN_VISIBILITY == 0x3c0eb);

} // namespace engine
