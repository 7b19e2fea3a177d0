/*
 * Turns the arguments of a view's box calls into ShownBox values that own copies of their texts,
 * so a test can look at them after the call has returned.
 */
#include "tests/support/app/ShownBox.h"

ShownBox MakeConfirmBox(std::string_view text, const engine::EngineEvent* pOkEvent,
                        const engine::EngineEvent* pCancelEvent, int nCountdown, u32 nStyle,
                        std::string_view emote)
{
    ShownBox box{"confirm", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), {}};
    // A null event leaves the optional empty, which keeps "no event given" apart from an event
    // whose fields are all zero.
    if (pOkEvent != nullptr)
        box.okEvent = *pOkEvent;
    if (pCancelEvent != nullptr)
        box.cancelEvent = *pCancelEvent;
    return box;
}

ShownBox MakeGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote)
{
    return {"gameover", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), {}};
}

ShownBox MakeLinkBox(std::string_view text, std::string_view link, int nCountdown, u32 nStyle,
                     std::string_view emote)
{
    return {"link", std::string(text), {}, {}, nCountdown, nStyle, std::string(emote), std::string(link)};
}
