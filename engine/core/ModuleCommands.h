#pragma once

#include "host/Types.h"

// Codes of module events: every module's commands, each value written once.
namespace engine
{

// Reports to MODULE_ID_ERROR.
constexpr u32 MC_ERR_MODULE_CRASH = 1002;         // p1 = pointer to the module id, or a heap text
constexpr u32 MC_ERR_DUPLICATE_MODULE = 1003;     // p1 = pointer to the id
constexpr u32 MC_ERR_MODULE_LOAD_FAILED = 1004;   // p1 = pointer to the id
constexpr u32 MC_ERR_EVENT_QUEUE_OVERFLOW = 1005; // p1 = the module id
constexpr u32 MC_ERR_DISPLAY_DEPTH = 1006;

// Commands to MODULE_ID_SYSTEM.
constexpr u32 MC_SYS_ACTIVATE_MODULE = 1008;   // p1 = pointer to the module id
constexpr u32 MC_SYS_DEACTIVATE_MODULE = 1009; // p1 = pointer to the module id
constexpr u32 MC_SYS_LOAD_MODULE = 1010;       // p1 = the module object, handed over
constexpr u32 MC_SYS_UNLOAD_MODULE = 1011;     // p1 = pointer to the module id

// Commands of the object module (module events to MODULE_ID_OBJECT).
constexpr u32 MC_REMOVE_OBJECT = 1015;
constexpr u32 MC_DELIVER_QUEUED_EVENT = 1016;
constexpr u32 MC_SEND_EVENT = 1017;
constexpr u32 MC_POST_EVENT = 1018;
constexpr u32 MC_SEND_EVENT_RELEASE = 1019;
constexpr u32 MC_SEND_EVENT_TO_INPUT = 1020;
constexpr u32 MC_INVALIDATE_OBJECT = 1021;
constexpr u32 MC_NOP = 1022;
constexpr u32 MC_ADD_ACTION = 1023;
constexpr u32 MC_BEGIN_GROUP = 1024;
constexpr u32 MC_NEXT_GROUP = 1025;
constexpr u32 MC_END_GROUP = 1026;
constexpr u32 MC_CANCEL_ACTION = 1027;
constexpr u32 MC_CANCEL_GROUP = 1028;
constexpr u32 MC_CANCEL_OBJECT_ACTIONS = 1029;
constexpr u32 MC_INVALIDATE_SCREEN = 1030;

constexpr u32 MC_PAINT_FRAME = 1033;
constexpr u32 MC_PAINT_PRESENT = 1034;
constexpr u32 MC_PAINT_RELEASE = 1035;

constexpr u32 MC_RES_LOAD_FILE = 1038;           // p1 = path
constexpr u32 MC_RES_LOAD_FOLDER = 1039;         // p1 = folder path
constexpr u32 MC_RES_LOAD_PACKAGE = 1040;        // p1 = package path
constexpr u32 MC_RES_LOAD_PACKAGE_MEMORY = 1041; // p1 = package image, p2 = its length in bytes

constexpr u32 MC_INPUT_FREE_RECORD = 1044;
constexpr u32 MC_INPUT_ENABLE = 1045;
constexpr u32 MC_INPUT_DISABLE = 1046;

} // namespace engine
