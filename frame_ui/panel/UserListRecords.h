#pragma once

#include "host/Types.h"
#include "platform/frame/PlayerRecords.h"

#include <string>

// What a user-list column shows in each row.
enum UserListColumnKind : u32
{
    USERLIST_COLUMN_NAME = 0, // portrait or onlooker mark, then the nickname
    USERLIST_COLUMN_SCORE = 1,
    USERLIST_COLUMN_SILVER = 2,
    USERLIST_COLUMN_LEVEL = 3,
    USERLIST_COLUMN_WEALTH = 4,  // the title of the silver
    USERLIST_COLUMN_WATCHED = 5, // an onlooker's watched player
    USERLIST_COLUMN_EMPTY = 6,
    USERLIST_COLUMN_MARK = 7,
    USERLIST_COLUMN_SEX = 8
};

// One column of the user list, in the order added.
struct UserListColumn
{
    u32 nKind = USERLIST_COLUMN_EMPTY;
    i32 nWidth = 0;
    std::string title;
    // Kept for the callers; nothing reads them.
    u32 nReserved[3] = {};
};

// One row of the user list: a copy of the person's record (all zero for an empty row).
struct UserListRow
{
    PlayerRecord player;
    u32 nStripe = 0;    // 1 or 2, from the row's place
    u32 nHighlight = 0; // drawn like the hover row
    u32 nHover = 0;
    u32 nReserved[4] = {};
};
