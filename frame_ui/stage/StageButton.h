#pragma once

#include "host/Types.h"

#include <string_view>

namespace engine
{
class Button;
}

class CGameFrameView;

// A button of the stage's own parts: the picture's button, a press sends the stage the command,
// registered under the name; null when the stage has no object module.
[[nodiscard]] engine::Button* AddStageButton(CGameFrameView& stage, std::string_view image, u32 nCommand,
                                             u32 nBodyFlags, std::string_view name);
