#pragma once

#include "host/Types.h"
#include "platform/frame/MainGameViewCommands.h"

// The side panel's ("SubSystem") command codes. They stand here, below the screens, because the
// frame core sends the panel its notifications' records and the chat and match screens their
// picks, and none of those may include the panel; CSidePanel derives them, so the screens above
// name them as CSidePanel's. A record or text travels as p1 (and p2 = its length where one is
// given) and lives only during the call unless a code says otherwise.
class CSidePanelCommands
{
public:
    enum Command : u32
    {
        // The stage tells each of its children how the table was entered: the play area's codes.
        CMD_ENTERED_IDLE_TABLE = CMainGameViewCommands::CMD_ENTERED_IDLE_TABLE,
        CMD_ENTERED_RUNNING_GAME = CMainGameViewCommands::CMD_ENTERED_RUNNING_GAME,
        CMD_ENTERED_RUNNING_GAME_PLAIN = CMainGameViewCommands::CMD_ENTERED_RUNNING_GAME_PLAIN,

        // The stage's relays, which reach the play area too: p1 = the player record (320 bytes),
        // the safe-box record or the 52-byte name entries.
        CMD_PANEL_USER_ENTERED = 80000014,
        CMD_PANEL_LOOKON_STARTED = 80000015,
        CMD_PANEL_USER_LEFT = 80000016,
        CMD_PANEL_LOOKON_ENDED = 80000017,
        CMD_PANEL_RANDOM_TABLE = 80000018,
        CMD_PANEL_REFRESH_USERS = 80000019,
        CMD_PANEL_TABLE_CHANGED = 80000020,
        CMD_PANEL_SAFEBOX_NOTICE = 80000021,
        CMD_PANEL_SEAT_NICKNAMES = 80000062,

        // The match: the ranking record, the match began (the match list bar starts its clock),
        // its clock stopped, p1 = the number of entrants, the match was entered (p1 = the seats'
        // nicknames record).
        CMD_PANEL_MATCH_RANKING = 80000022,
        CMD_PANEL_MATCH_BEGIN = 80000025,
        CMD_PANEL_MATCH_CLOCK_STOP = 80000026,
        CMD_PANEL_MATCH_ENTRANTS = 80000028,
        CMD_PANEL_MATCH_ENTERED = 80000030,

        // The chat: p1 = the chat markup; the chat notifications' records (201210 and 211200);
        // clear the chat.
        CMD_PANEL_ADD_CHAT = 80000057,
        CMD_PANEL_SHOW_CHAT = 80000058,
        CMD_PANEL_SHOW_CHAT_LINE = 80000059,
        CMD_PANEL_CLEAR_CHAT = 80000075,
        // p1 = a heap copy of the advert page's address, which the side panel frees (delete[]).
        CMD_PANEL_ADVERT_URL = 80000060,
        // The record of notification 211900.
        CMD_PANEL_AMULET_NOTICE = 80000061,
        // p1 = the downloaded notice's markup.
        CMD_PANEL_NOTICE_TEXT = 80000064,

        // The emote panel: an emote was picked with the left button (send it, or insert it when
        // the input holds text) or the right one (insert it). p1 = the emote's code, a text that
        // lives during the call; p2 = the address of the entry's index.
        CMD_PANEL_EMOTE_0 = 80000065,
        CMD_PANEL_EMOTE_1 = 80000066,

        // The input bar's controls: the send button was clicked; the edit submitted its text
        // (p1 = an event block with the text, which the receiver frees; p2 = the edit); the
        // quick-phrase button was pressed; a quick phrase was picked (p1 = the phrase, owned by
        // the bar; p2 = the quick-phrase list's object id).
        CMD_PANEL_SEND_BUTTON = 80000067,
        CMD_PANEL_SEND_CHAT = 80000068,
        CMD_PANEL_QUICKCHAT_BUTTON = 80000069,
        CMD_PANEL_QUICKCHAT_SEND = 80000070,

        // The system bar's buttons.
        EV_SYSBAR_CLEAR_CHAT = 19840395,
        EV_SYSBAR_EMOTE = 19840396,
        EV_SYSBAR_SCREENSHOT = 19840397,
        EV_SYSBAR_COMPLAINT = 19840398,
        EV_SYSBAR_SAFEBOX = 19840399,
        // The match list bar's portrait: p1 = the user id touched.
        EV_MATCHLIST_TOUCHED = 19840401
    };

protected:
    CSidePanelCommands() = default;
};
