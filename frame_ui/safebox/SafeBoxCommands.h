#pragma once

#include "host/Types.h"

// Commands of the safe-box dialogs, each meaningful only to the dialog it is sent to.

constexpr u32 CMD_SAFEBOX_TAKE = 80000002;
constexpr u32 CMD_SAFEBOX_SAVE = 80000003;
// Also the save and take dialogs' answer to CMD_DEPOSIT_DONE.
constexpr u32 CMD_SAFEBOX_CLOSE = 80000004;
// A transfer succeeded: the safe box asks the server again.
constexpr u32 CMD_SAFEBOX_REFRESH = 80000005;
// The success message of a save or take was closed.
constexpr u32 CMD_DEPOSIT_DONE = 80000006;
constexpr u32 CMD_SAVEDLG_OK = 80000007;
constexpr u32 CMD_SAVEDLG_CANCEL = 80000008;
constexpr u32 CMD_SAVEDLG_CONFIRMED = 80000009;
constexpr u32 CMD_TAKEDLG_OK = 80000010;
constexpr u32 CMD_TAKEDLG_CANCEL = 80000011;
// The key-result dialog in take mode has the player's answer.
constexpr u32 CMD_TAKEDLG_KEY_RESULT = 80000012;
constexpr u32 CMD_KEYDLG_OK = 80000013;
constexpr u32 CMD_KEYDLG_CANCEL = 80000014;
constexpr u32 CMD_SETDLG_OK = 80000015;
constexpr u32 CMD_SETDLG_CANCEL = 80000016;

// The dialogs' object names.
constexpr const char* SAFEBOX_DLG_NAME = "SafeBoxDlg";
constexpr const char* TAKE_DEPOSIT_DLG_NAME = "TakeDepositDlg";
constexpr const char* SAVE_DEPOSIT_DLG_NAME = "SaveDepositDlg";
constexpr const char* KEY_RESULT_DLG_NAME = "KeyResultDlg";
constexpr const char* SET_DEPOSIT_DLG_NAME = "SetDepositDlg";

// Their depths.
constexpr double SAFEBOX_DLG_Z = 89900.0;
constexpr double TAKE_DEPOSIT_DLG_Z = 89960.0;
constexpr double SAVE_DEPOSIT_DLG_Z = 89970.0;
constexpr double KEY_RESULT_DLG_Z = 89980.0;
constexpr double SET_DEPOSIT_DLG_Z = 89990.0;
