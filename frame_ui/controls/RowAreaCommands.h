#pragma once

#include "host/Types.h"

// The codes of a list's row area: the mouse on its rows (p1 = the row's object id where there
// are row objects) and the items of its row menu. The user list's row area (CUserListBlock) and
// the match list (CMatchList) each derive them and take them only from their own rows and menu.
class CRowAreaCommands
{
public:
    enum Command : u32
    {
        CMD_ROW_PRESS = 1052,
        CMD_ROW_MENU = 1053,
        CMD_ROW_COPY_NAME = 1054,
        CMD_ROW_HIDE_MENU = 1055,
        CMD_ROW_DETAILS = 1056,
        CMD_ROW_CALL = 1057,
        // The user list's menu items that do nothing; on the match list's rows, the mouse came
        // onto a row (the user list's rows take no notice of it).
        CMD_ROW_NOP = 1058,
        CMD_ROW_ENTER = CMD_ROW_NOP,
        CMD_ROW_LEAVE = 1059,
        CMD_ROW_INFO_ITEM = 1060,
        CMD_ROW_HOVER = 1061,
        CMD_ROW_LOOKON = 1062
    };

protected:
    CRowAreaCommands() = default;
};
