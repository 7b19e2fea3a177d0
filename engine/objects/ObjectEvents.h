#pragma once

#include "host/Types.h"

namespace engine
{

// Object event codes that nodes and the engine's widgets handle themselves.
constexpr u32 EV_ENABLED = 19840355;
constexpr u32 EV_DISABLED = 19840356;
constexpr u32 EV_CURSOR_HAND = 19840357;
constexpr u32 EV_CURSOR_ARROW = 19840358;
// What scroll bars and sliders report to their owners, sent at once. EV_SCROLL_CHANGED's p1 is
// the address of three doubles on the sender's stack, valid during the delivery only; receivers
// copy what they keep.
constexpr u32 EV_SCROLL_CHANGED = 19840362;
constexpr u32 EV_SCROLL_PAGE_DOWN = 19840363;
constexpr u32 EV_SCROLL_PAGE_UP = 19840364;
constexpr u32 EV_SCROLL_LINE_UP = 19840365;
constexpr u32 EV_SCROLL_LINE_DOWN = 19840366;
constexpr u32 EV_DRAG_MOVE = 19840372;
// p1 is the address of the slider's value (a double), valid during the delivery.
constexpr u32 EV_SLIDER_SET = 19840374;
constexpr u32 EV_SHOW = 19840375;
constexpr u32 EV_HIDE = 19840376;
// An engine message box's own events: its OK and Cancel buttons' clicks and a countdown second.
constexpr u32 EV_MSGBOX_OK = 19840392;
constexpr u32 EV_MSGBOX_CANCEL = 19840393;
constexpr u32 EV_MSGBOX_TICK = 19840394;
// p1 is an event block (ObjectModule::NewEventBlock) that the receiver frees.
constexpr u32 EV_FREE_PARAM = 19840388;
constexpr u32 EV_FREE_PARAM_2 = 19840389;
// Handed straight to an object embedded in rich text: p1 the view width, p2 the view height.
constexpr u32 CMD_FIT_TO_VIEW = 1050;

} // namespace engine
