#pragma once

#include "engine/objects/TextPrimitive.h"

namespace engine
{

// The draggable text board of ShowSystemBoard, found again by its name.
class SystemBoard : public TextPrimitive
{
public:
    static constexpr const char* NAME = "object-systemboard";

    SystemBoard();
};

} // namespace engine
