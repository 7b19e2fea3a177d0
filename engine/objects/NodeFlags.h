#pragma once

#include "host/Types.h"

namespace engine
{

// Bits of a node's flag word. The whole word also travels to the painter as draw flags.
constexpr u32 NODE_FLAG_INTERACTIVE = 0x1;
constexpr u32 NODE_FLAG_HAS_RECT = 0x2;
constexpr u32 NODE_FLAG_PIXEL_HIT = 0x4;
constexpr u32 NODE_FLAG_TOP_LAYER = 0x40;
constexpr u32 NODE_FLAG_INPUT_TRANSPARENT = 0x80;
constexpr u32 NODE_FLAG_FOCUSABLE = 0x100;
constexpr u32 NODE_FLAG_FOCUSED = 0x200;
constexpr u32 NODE_FLAG_RECT_FOLLOWS = 0x400;
constexpr u32 NODE_FLAG_HIDDEN = 0x1000;
constexpr u32 NODE_FLAG_CLIP_CURSOR = 0x8000;

// Layers: SetLayer allows up to NODE_LAYER_MAX; the top layer lies above it.
constexpr u32 NODE_LAYER_MAX = 1000000;
constexpr u32 NODE_LAYER_TOP = 1000100;

// The deepest a node may lie in front; AddZ stops there.
constexpr double NODE_Z_MAX = 999989.0;
// What GetZAbove adds to a depth: just in front of it.
constexpr double NODE_Z_EPSILON = 0.0000001;

// Degrees to radians as the engine turns nodes (3.14159 / 180).
constexpr double NODE_DEGREES_TO_RADIANS = 0.01745327777777778;

// Kinds answered by GetType.
constexpr u32 NODE_TYPE_NODE = 1;
constexpr u32 NODE_TYPE_IMAGE = 2;
constexpr u32 NODE_TYPE_TEXT = 3;
constexpr u32 NODE_TYPE_CONTROL = 4;
constexpr u32 NODE_TYPE_CHECKBOX = 6;
constexpr u32 NODE_TYPE_BUTTON = 8;

// A two-state argument of the node's setters.
enum class Toggle
{
    Off,
    On
};

} // namespace engine
