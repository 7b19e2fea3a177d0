#pragma once

#include "engine/core/Rect.h"
#include "engine/core/TransformGeometry.h"
#include "host/Types.h"

#include <type_traits>

namespace engine
{

// The placement and look of one scene node as the object module copies it out: what the
// painter draws and what the dirty rectangles are computed from.
struct NodeState
{
    double x = -100000.0; // centre, world coordinates
    double y = -100000.0;
    double z = 0.0;     // depth inside the layer; larger is in front
    double angle = 0.0; // degrees
    double alpha = 1.0; // 1.0 opaque
    double width = 0.0;
    double height = 0.0;
    u32 flags = 0; // node flags, also the painter's draw flags
    u32 layer = 0;
    i32 shown = 0;
    Rect rect; // the node's own clip rectangle, valid with the has-rect node flag
};
static_assert(std::is_trivially_copyable_v<NodeState>);

// The placement part of a state, as the transform geometry takes it.
[[nodiscard]] inline Transform GetTransform(const NodeState& state)
{
    return {state.x, state.y, state.angle, state.width, state.height};
}

} // namespace engine
