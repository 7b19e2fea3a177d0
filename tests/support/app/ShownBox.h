#pragma once

#include "engine/core/EngineEvent.h"
#include "host/Types.h"

#include <optional>
#include <string>
#include <string_view>

// One box the root view was asked to show, as a test's view keeps it.
struct ShownBox
{
    std::string kind; // "confirm", "gameover", "link" or "board"
    std::string text;
    std::optional<engine::EngineEvent> okEvent;
    std::optional<engine::EngineEvent> cancelEvent;
    int nCountdown = 0;
    u32 nStyle = 0;
    std::string emote;
    std::string link;
};

// The boxes of the view's three box operations, from their arguments.
[[nodiscard]] ShownBox MakeConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                                      const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                                      std::string_view emote);
[[nodiscard]] ShownBox MakeGameOverBox(std::string_view text, int nCountdown, u32 nStyle,
                                       std::string_view emote);
[[nodiscard]] ShownBox MakeLinkBox(std::string_view text, std::string_view link, int nCountdown, u32 nStyle,
                                   std::string_view emote);
