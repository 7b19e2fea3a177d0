#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/objects/Forward.h"
#include "engine/objects/NodeFlags.h"
#include "host/Types.h"

#include <string>
#include <string_view>
#include <vector>

// The engine's own message boxes and diagnostic boards, drawn with the engine itself, which any
// engine object can put up on its own behalf (the caller: new objects are registered under it).
// They stand on the widgets (the message box), so they live here beside them rather than on the
// engine object.
namespace engine
{

class EngineMessageBox;
class SystemBoard;

constexpr const char* SYSTEM_NOTE_NAME = "object_systemnote";
// Above the game's screens.
constexpr double SYSTEM_MESSAGE_Z = 100000.0;

// A message box sized to its text (lines split at line feeds, empty ones left out; the box
// widens by 50 pixels up to 500 while it is taller than wide), with an OK button for an OK event,
// a Cancel button for a Cancel event (alone, it stands where a lone OK button would) and a
// countdown of that many seconds (at most 99) that answers Cancel; centred on the screen and
// faded in. The box answers once, then fades out and removes itself. Null when no box could be
// made.
EngineMessageBox* ShowSystemMessage(EngineObject& caller, std::string_view text, const EngineEvent* pOkEvent,
                                    const EngineEvent* pCancelEvent, i32 nSeconds);
// A box with a snapshot of the engine's figures: objects, actions, pool memory, frames per second.
EngineMessageBox* ShowSystemDetails(EngineObject& caller);
// The live figures in the top-left corner, refreshed every second while shown; one refresh runs
// however often it is shown.
void ShowSystemNote(EngineObject& caller, Toggle show);
// The note's refresh, an action step that never finishes.
i32 RefreshSystemNote(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
// A draggable board in the middle of the screen, faded in; a text with no data (a default view)
// shows the board again with what it held. With seconds above 0 it hides itself after that
// time, also when it was shown again or hidden and shown meanwhile.
void ShowSystemBoard(EngineObject& caller, std::string_view text, i32 nSeconds);
void HideSystemBoard(EngineObject& caller);
[[nodiscard]] SystemBoard* FindSystemBoard(const EngineObject& caller);
// Sends {target, code, p1, p2} at once to the object the game named as its system event target
// (integer properties 16 and 17); nothing while either is 0.
void SendSystemEvent(EngineObject& caller, uintptr_t p1, uintptr_t p2);

// The lines ShowSystemMessage draws: the text cut at each line feed, empty lines left out.
[[nodiscard]] std::vector<std::string> SplitMessageLines(std::string_view text);

} // namespace engine
