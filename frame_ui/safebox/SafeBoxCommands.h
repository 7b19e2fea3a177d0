#pragma once

#include "host/Types.h"

// The safe-box dialogs' object names and depths; the commands each dialog takes are in its class.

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
