/*
 * Numbers the commands that ObjectModule::OnEvent switches on. What p1 carries depends on the
 * code: an object, event or action pointer for some, a plain id or key for others.
 */
#pragma once

#include "host/Types.h"

namespace engine
{

// Commands of the object module (module events to MODULE_ID_OBJECT).
constexpr u32 MC_REMOVE_OBJECT = 1015;
constexpr u32 MC_DELIVER_QUEUED_EVENT = 1016;
constexpr u32 MC_SEND_EVENT = 1017;
constexpr u32 MC_POST_EVENT = 1018;
constexpr u32 MC_SEND_EVENT_RELEASE = 1019;
constexpr u32 MC_SEND_EVENT_TO_INPUT = 1020;
constexpr u32 MC_INVALIDATE_OBJECT = 1021;
// OnEvent has no case for this code, so it falls to the default and returns 0.
constexpr u32 MC_NOP = 1022;
constexpr u32 MC_ADD_ACTION = 1023;
constexpr u32 MC_BEGIN_GROUP = 1024;
constexpr u32 MC_NEXT_GROUP = 1025;
constexpr u32 MC_END_GROUP = 1026;
constexpr u32 MC_CANCEL_ACTION = 1027;
constexpr u32 MC_CANCEL_GROUP = 1028;
constexpr u32 MC_CANCEL_OBJECT_ACTIONS = 1029;
constexpr u32 MC_INVALIDATE_SCREEN = 1030;

} // namespace engine
