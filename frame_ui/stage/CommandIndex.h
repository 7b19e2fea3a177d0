/*
 * Gathers the command codes of the engine widgets, the stage, its bars and its dialogs into one
 * compile-time table of receiver, name and value. The values come straight from the enumerators
 * and constants in the included headers, so a changed definition reaches the table at the next
 * build. Because codes are only meaningful per receiver, a lookup needs the receiver together with
 * the code, and a code handled by two receivers has a row under each. The table only describes
 * commands: it neither sends nor dispatches them.
 */
#pragma once

#include "engine/objects/ObjectEvents.h"
#include "engine/objects/widgets/ListRow.h"
#include "engine/objects/widgets/ObjectHolder.h"
#include "engine/objects/widgets/RichText.h"
#include "engine/objects/widgets/ScrollBar.h"
#include "engine/objects/widgets/SliderControl.h"
#include "frame_ui/chat/ChatBox.h"
#include "frame_ui/chat/EmotePanel.h"
#include "frame_ui/controls/HistoryInputBox.h"
#include "frame_ui/controls/ScreenCommands.h"
#include "frame_ui/controls/StageCommands.h"
#include "frame_ui/controls/SystemInfoBox.h"
#include "frame_ui/match/MatchListBar.h"
#include "frame_ui/panel/AdvertBar.h"
#include "frame_ui/replay/ReplayBase.h"
#include "frame_ui/safebox/KeyResultDlg.h"
#include "frame_ui/safebox/SafeBoxDlg.h"
#include "frame_ui/safebox/SaveDepositDlg.h"
#include "frame_ui/safebox/SetDepositDlg.h"
#include "frame_ui/safebox/TakeDepositDlg.h"
#include "frame_ui/stage/GameFrameView.h"
#include "frame_ui/stage/MainGameView.h"
#include "host/Types.h"
#include "platform/frame/FrameCommands.h"

#include <string_view>

// The engine commands of the game frame and its screens, each receiver's in one place. A code is
// defined once, beside its receiver where its senders can see that class, else in the command
// header of the lowest layer that sends it (named below); this index names every code with the
// value its definition gives, and writes none itself. A code means something only to the object
// it is sent to, so two receivers may share a value, but no receiver has two codes of one value.
// Module commands (MC_*) are in engine/core/ModuleCommands.h, input events in
// engine/core/InputEvents.h.
struct CommandIndexEntry
{
    // Usually the class name, but a role where several kinds of object take the same codes, such
    // as "scroll owner", "row area" or "embedded object". A search by class name therefore misses
    // those rows. The text must be spelled alike in a receiver's rows, since it is half of the key
    // that tells equal codes apart. The view does not own its characters; the rows use string
    // literals, which live as long as the program.
    std::string_view receiver;
    // The enumerator's name without its class or namespace, so CTakeDepositDlg::CMD_TAKEDLG_OK is
    // listed as "CMD_TAKEDLG_OK". The compiler does not compare this text with the enumerator
    // beside it: renaming a command breaks the build at the value but not at the string, and both
    // have to be changed. A name alone does not identify a row either, as CMD_DEPOSIT_DONE and
    // CMD_ENTERED_IDLE_TABLE each occur under two receivers.
    std::string_view name;
    // The number that an event carries in its own nCode. It is unsigned 32-bit like the Command
    // enums of the deposit dialogs, whose values, such as 80000007, fit without narrowing. The
    // default applies to a row written with only two members: it still compiles and gets code 0,
    // so the value has to be given in each new row.
    u32 nCode = 0;
};

// The size is deduced, so a new command needs only its row, placed in its receiver's group. The
// groups follow the receivers, not the numbers, so a search has to scan instead of relying on
// sorted codes. For example, receiver "CTakeDepositDlg" with code 80000011 gives
// CMD_TAKEDLG_CANCEL, and "CSetDepositDlg" with 80000015 gives CMD_SETDLG_OK. A command inherited
// from a base dialog is listed under the derived class that receives it, as CMD_DEPOSIT_DONE is
// for both the save and the take dialog. Being inline, the table is one object however many
// sources include this header.
inline constexpr CommandIndexEntry COMMAND_INDEX[] = {
    // every engine node (engine/objects/ObjectEvents.h)
    {"EngineNode", "EV_ENABLED", engine::EV_ENABLED},
    {"EngineNode", "EV_DISABLED", engine::EV_DISABLED},
    {"EngineNode", "EV_CURSOR_HAND", engine::EV_CURSOR_HAND},
    {"EngineNode", "EV_CURSOR_ARROW", engine::EV_CURSOR_ARROW},
    {"EngineNode", "EV_DRAG_MOVE", engine::EV_DRAG_MOVE},
    {"EngineNode", "EV_SHOW", engine::EV_SHOW},
    {"EngineNode", "EV_HIDE", engine::EV_HIDE},
    {"EngineNode", "EV_FREE_PARAM", engine::EV_FREE_PARAM},
    {"EngineNode", "EV_FREE_PARAM_2", engine::EV_FREE_PARAM_2},
    // the owner of a scroll bar or slider (engine/objects/ObjectEvents.h)
    {"scroll owner", "EV_SCROLL_CHANGED", engine::EV_SCROLL_CHANGED},
    {"scroll owner", "EV_SCROLL_PAGE_DOWN", engine::EV_SCROLL_PAGE_DOWN},
    {"scroll owner", "EV_SCROLL_PAGE_UP", engine::EV_SCROLL_PAGE_UP},
    {"scroll owner", "EV_SCROLL_LINE_UP", engine::EV_SCROLL_LINE_UP},
    {"scroll owner", "EV_SCROLL_LINE_DOWN", engine::EV_SCROLL_LINE_DOWN},
    {"scroll owner", "EV_SLIDER_SET", engine::EV_SLIDER_SET},
    // an engine message box (engine/objects/ObjectEvents.h)
    {"EngineMessageBox", "EV_MSGBOX_OK", engine::EV_MSGBOX_OK},
    {"EngineMessageBox", "EV_MSGBOX_CANCEL", engine::EV_MSGBOX_CANCEL},
    {"EngineMessageBox", "EV_MSGBOX_TICK", engine::EV_MSGBOX_TICK},
    // an object embedded in rich text (engine/objects/ObjectEvents.h)
    {"embedded object", "CMD_FIT_TO_VIEW", engine::CMD_FIT_TO_VIEW},
    // engine::ScrollBar::Command; also the frame's slider and splitter bars
    {"ScrollBar", "CMD_BAR_HOVER", engine::ScrollBar::CMD_BAR_HOVER},
    {"ScrollBar", "CMD_BAR_LEAVE", engine::ScrollBar::CMD_BAR_LEAVE},
    {"ScrollBar", "CMD_BAR_PRESS", engine::ScrollBar::CMD_BAR_PRESS},
    {"ScrollBar", "CMD_BAR_CLICK", engine::ScrollBar::CMD_BAR_CLICK},
    {"ScrollBar", "CMD_BAR_DRAG", engine::ScrollBar::CMD_BAR_DRAG},
    {"ScrollBar", "CMD_BAR_TRACK_PRESS", engine::ScrollBar::CMD_BAR_TRACK_PRESS},
    // engine::SliderControl::Command
    {"SliderControl", "CMD_SLIDER_DRAG", engine::SliderControl::CMD_SLIDER_DRAG},
    {"SliderControl", "CMD_SLIDER_STEP", engine::SliderControl::CMD_SLIDER_STEP},
    {"SliderControl", "CMD_SLIDER_CLICK", engine::SliderControl::CMD_SLIDER_CLICK},
    {"SliderControl", "CMD_SLIDER_PRESS", engine::SliderControl::CMD_SLIDER_PRESS},
    // engine::RichText::Command
    {"RichText", "CMD_RICH_REPAINT", engine::RichText::CMD_RICH_REPAINT},
    {"RichText", "CMD_RICH_COPY", engine::RichText::CMD_RICH_COPY},
    {"RichText", "CMD_RICH_POINT", engine::RichText::CMD_RICH_POINT},
    {"RichText", "CMD_RICH_CLEAR", engine::RichText::CMD_RICH_CLEAR},
    {"RichText", "CMD_RICH_OPEN_TEXT", engine::RichText::CMD_RICH_OPEN_TEXT},
    {"RichText", "CMD_RICH_ADD_TEXT", engine::RichText::CMD_RICH_ADD_TEXT},
    // engine::ObjectHolder::Command
    {"ObjectHolder", "CMD_HOLDER_CLICKED", engine::ObjectHolder::CMD_HOLDER_CLICKED},
    // engine::ListRow::Command
    {"ListRow", "CMD_LIST_ROW_PRESSED", engine::ListRow::CMD_LIST_ROW_PRESSED},
    // CGameFrameView::Command; CMD_VIEW_LEAVE_NOW, which the frame core sends too, from
    // platform/frame/FrameCommands.h
    {"CGameFrameView", "CMD_VIEW_MATCH_BEGIN_DONE", CGameFrameView::CMD_VIEW_MATCH_BEGIN_DONE},
    {"CGameFrameView", "CMD_VIEW_FORCED_EXIT_SEND", CGameFrameView::CMD_VIEW_FORCED_EXIT_SEND},
    {"CGameFrameView", "CMD_VIEW_FORCED_EXIT_CANCEL", CGameFrameView::CMD_VIEW_FORCED_EXIT_CANCEL},
    {"CGameFrameView", "CMD_VIEW_ANSWER_EXIT_REQUEST", CGameFrameView::CMD_VIEW_ANSWER_EXIT_REQUEST},
    {"CGameFrameView", "CMD_VIEW_MATCH_ROUND_WAIT", CGameFrameView::CMD_VIEW_MATCH_ROUND_WAIT},
    {"CGameFrameView", "CMD_VIEW_MATCH_END", CGameFrameView::CMD_VIEW_MATCH_END},
    {"CGameFrameView", "CMD_VIEW_MATCH_RESULT", CGameFrameView::CMD_VIEW_MATCH_RESULT},
    {"CGameFrameView", "CMD_VIEW_SIGNUP", CGameFrameView::CMD_VIEW_SIGNUP},
    {"CGameFrameView", "CMD_VIEW_GIVEUP", CGameFrameView::CMD_VIEW_GIVEUP},
    {"CGameFrameView", "CMD_VIEW_BUY_CHARACTER", CGameFrameView::CMD_VIEW_BUY_CHARACTER},
    {"CGameFrameView", "CMD_VIEW_BOARD_USER", CGameFrameView::CMD_VIEW_BOARD_USER},
    {"CGameFrameView", "CMD_VIEW_MATCH_COUNTDOWN", CGameFrameView::CMD_VIEW_MATCH_COUNTDOWN},
    {"CGameFrameView", "CMD_VIEW_PLAYER_PRESS", CGameFrameView::CMD_VIEW_PLAYER_PRESS},
    {"CGameFrameView", "CMD_VIEW_PLAYER_RPRESS", CGameFrameView::CMD_VIEW_PLAYER_RPRESS},
    {"CGameFrameView", "CMD_VIEW_BOARD_FADE_IN", CGameFrameView::CMD_VIEW_BOARD_FADE_IN},
    {"CGameFrameView", "CMD_VIEW_BOARD_LEAVE", CGameFrameView::CMD_VIEW_BOARD_LEAVE},
    {"CGameFrameView", "CMD_VIEW_BOARD_CLOSE", CGameFrameView::CMD_VIEW_BOARD_CLOSE},
    {"CGameFrameView", "CMD_FRAME_SETTINGS", CGameFrameView::CMD_FRAME_SETTINGS},
    {"CGameFrameView", "CMD_FRAME_HELP", CGameFrameView::CMD_FRAME_HELP},
    {"CGameFrameView", "CMD_FRAME_SHOP", CGameFrameView::CMD_FRAME_SHOP},
    {"CGameFrameView", "CMD_FRAME_CLOSE", CGameFrameView::CMD_FRAME_CLOSE},
    {"CGameFrameView", "CMD_VIEW_LEAVE_NOW", CMD_VIEW_LEAVE_NOW},
    {"CGameFrameView", "CMD_VIEW_EXIT_GAME", CGameFrameView::CMD_VIEW_EXIT_GAME},
    {"CGameFrameView", "CMD_FRAME_MAXIMIZE", CGameFrameView::CMD_FRAME_MAXIMIZE},
    {"CGameFrameView", "CMD_FRAME_MINIMIZE", CGameFrameView::CMD_FRAME_MINIMIZE},
    {"CGameFrameView", "CMD_FRAME_DRAG", CGameFrameView::CMD_FRAME_DRAG},
    {"CGameFrameView", "CMD_FRAME_DRAG_BEGIN", CGameFrameView::CMD_FRAME_DRAG_BEGIN},
    {"CGameFrameView", "CMD_FRAME_DRAG_END", CGameFrameView::CMD_FRAME_DRAG_END},
    {"CGameFrameView", "CMD_VIEW_MATCH_AWARD", CGameFrameView::CMD_VIEW_MATCH_AWARD},
    {"CGameFrameView", "CMD_VIEW_MATCH_EXCHANGE", CGameFrameView::CMD_VIEW_MATCH_EXCHANGE},
    // the play area (frame_ui/controls/StageCommands.h, platform/frame/FrameCommands.h,
    // CMainGameView::Command); the stage's relays to the side panel reach it too
    {"CMainGameView", "CMD_MATCH_ROUND_STARTED", CMD_MATCH_ROUND_STARTED},
    {"CMainGameView", "CMD_PLAY_GAME_START", CMD_PLAY_GAME_START},
    {"CMainGameView", "CMD_ENTERED_IDLE_TABLE", CMD_ENTERED_IDLE_TABLE},
    {"CMainGameView", "CMD_ENTERED_RUNNING_GAME", CMD_ENTERED_RUNNING_GAME},
    {"CMainGameView", "CMD_ENTERED_RUNNING_GAME_PLAIN", CMD_ENTERED_RUNNING_GAME_PLAIN},
    {"CMainGameView", "CMD_MATCH_RESULT_SHOWN", CMD_MATCH_RESULT_SHOWN},
    {"CMainGameView", "CMD_MATCH_RESULT_OPENING", CMD_MATCH_RESULT_OPENING},
    {"CMainGameView", "CMD_GAMEVIEW_TEXT", CMD_GAMEVIEW_TEXT},
    {"CMainGameView", "CMD_GAMEVIEW_SHOW_SETTINGS", CMD_GAMEVIEW_SHOW_SETTINGS},
    {"CMainGameView", "CMD_GAMEVIEW_IDLE_TIMEOUT", CMainGameView::CMD_GAMEVIEW_IDLE_TIMEOUT},
    // the side panel (platform/frame/FrameCommands.h, frame_ui/controls/ScreenCommands.h and StageCommands.h)
    {"CSidePanel", "CMD_ENTERED_IDLE_TABLE", CMD_ENTERED_IDLE_TABLE},
    {"CSidePanel", "CMD_ENTERED_RUNNING_GAME", CMD_ENTERED_RUNNING_GAME},
    {"CSidePanel", "CMD_ENTERED_RUNNING_GAME_PLAIN", CMD_ENTERED_RUNNING_GAME_PLAIN},
    {"CSidePanel", "CMD_PANEL_USER_ENTERED", CMD_PANEL_USER_ENTERED},
    {"CSidePanel", "CMD_PANEL_LOOKON_STARTED", CMD_PANEL_LOOKON_STARTED},
    {"CSidePanel", "CMD_PANEL_USER_LEFT", CMD_PANEL_USER_LEFT},
    {"CSidePanel", "CMD_PANEL_LOOKON_ENDED", CMD_PANEL_LOOKON_ENDED},
    {"CSidePanel", "CMD_PANEL_RANDOM_TABLE", CMD_PANEL_RANDOM_TABLE},
    {"CSidePanel", "CMD_PANEL_REFRESH_USERS", CMD_PANEL_REFRESH_USERS},
    {"CSidePanel", "CMD_PANEL_TABLE_CHANGED", CMD_PANEL_TABLE_CHANGED},
    {"CSidePanel", "CMD_PANEL_SAFEBOX_NOTICE", CMD_PANEL_SAFEBOX_NOTICE},
    {"CSidePanel", "CMD_PANEL_MATCH_RANKING", CMD_PANEL_MATCH_RANKING},
    {"CSidePanel", "CMD_PANEL_MATCH_BEGIN", CMD_PANEL_MATCH_BEGIN},
    {"CSidePanel", "CMD_PANEL_MATCH_CLOCK_STOP", CMD_PANEL_MATCH_CLOCK_STOP},
    {"CSidePanel", "CMD_PANEL_MATCH_ENTRANTS", CMD_PANEL_MATCH_ENTRANTS},
    {"CSidePanel", "CMD_PANEL_MATCH_ENTERED", CMD_PANEL_MATCH_ENTERED},
    {"CSidePanel", "CMD_PANEL_ADD_CHAT", CMD_PANEL_ADD_CHAT},
    {"CSidePanel", "CMD_PANEL_SHOW_CHAT", CMD_PANEL_SHOW_CHAT},
    {"CSidePanel", "CMD_PANEL_SHOW_CHAT_LINE", CMD_PANEL_SHOW_CHAT_LINE},
    {"CSidePanel", "CMD_PANEL_ADVERT_URL", CMD_PANEL_ADVERT_URL},
    {"CSidePanel", "CMD_PANEL_AMULET_NOTICE", CMD_PANEL_AMULET_NOTICE},
    {"CSidePanel", "CMD_PANEL_SEAT_NICKNAMES", CMD_PANEL_SEAT_NICKNAMES},
    {"CSidePanel", "CMD_PANEL_NOTICE_TEXT", CMD_PANEL_NOTICE_TEXT},
    {"CSidePanel", "CMD_PANEL_EMOTE_0", CMD_PANEL_EMOTE_0},
    {"CSidePanel", "CMD_PANEL_EMOTE_1", CMD_PANEL_EMOTE_1},
    {"CSidePanel", "CMD_PANEL_SEND_BUTTON", CMD_PANEL_SEND_BUTTON},
    {"CSidePanel", "CMD_PANEL_SEND_CHAT", CMD_PANEL_SEND_CHAT},
    {"CSidePanel", "CMD_PANEL_QUICKCHAT_BUTTON", CMD_PANEL_QUICKCHAT_BUTTON},
    {"CSidePanel", "CMD_PANEL_QUICKCHAT_SEND", CMD_PANEL_QUICKCHAT_SEND},
    {"CSidePanel", "CMD_PANEL_CLEAR_CHAT", CMD_PANEL_CLEAR_CHAT},
    {"CSidePanel", "EV_SYSBAR_CLEAR_CHAT", EV_SYSBAR_CLEAR_CHAT},
    {"CSidePanel", "EV_SYSBAR_EMOTE", EV_SYSBAR_EMOTE},
    {"CSidePanel", "EV_SYSBAR_SCREENSHOT", EV_SYSBAR_SCREENSHOT},
    {"CSidePanel", "EV_SYSBAR_COMPLAINT", EV_SYSBAR_COMPLAINT},
    {"CSidePanel", "EV_SYSBAR_SAFEBOX", EV_SYSBAR_SAFEBOX},
    {"CSidePanel", "EV_MATCHLIST_TOUCHED", EV_MATCHLIST_TOUCHED},
    // the input bar (frame_ui/controls/ScreenCommands.h, platform/frame/FrameCommands.h)
    {"CInputBar", "CMD_INPUTBAR_KEY_RESULT", CMD_INPUTBAR_KEY_RESULT},
    {"CInputBar", "CMD_INPUTBAR_SAFEBOX", CMD_INPUTBAR_SAFEBOX},
    {"CInputBar", "CMD_INPUTBAR_SET_SILVER", CMD_INPUTBAR_SET_SILVER},
    {"CInputBar", "CMD_INPUTBAR_AMOUNT", CMD_INPUTBAR_AMOUNT},
    {"CInputBar", "CMD_INPUTBAR_SILVER_PROMPT", CMD_INPUTBAR_SILVER_PROMPT},
    {"CInputBar", "CMD_INPUTBAR_MENU_FOCUS_LOST", CMD_INPUTBAR_MENU_FOCUS_LOST},
    // the advert bar (CAdvertBar, platform/frame/FrameCommands.h)
    {"CAdvertBar", "EV_ADVERT_TAB1", CAdvertBar::EV_ADVERT_TAB1},
    {"CAdvertBar", "EV_ADVERT_TAB2", CAdvertBar::EV_ADVERT_TAB2},
    {"CAdvertBar", "EV_ADVERT_STEP", CAdvertBar::EV_ADVERT_STEP},
    {"CAdvertBar", "EV_ADVERT_PRESSED", CAdvertBar::EV_ADVERT_PRESSED},
    {"CAdvertBar", "CMD_ADVERT_REFRESH_SCORES", CMD_ADVERT_REFRESH_SCORES},
    // the user list (platform/frame/FrameCommands.h)
    {"CUserListBar", "CMD_USERLIST_REFRESH", CMD_USERLIST_REFRESH},
    {"CUserListBar", "CMD_USERLIST_CLEAR_LOOKON", CMD_USERLIST_CLEAR_LOOKON},
    // the user list's and the match list's row areas (frame_ui/controls/ScreenCommands.h); the match list's
    // rows read CMD_ROW_NOP as CMD_ROW_ENTER
    {"row area", "CMD_ROW_PRESS", CMD_ROW_PRESS},
    {"row area", "CMD_ROW_MENU", CMD_ROW_MENU},
    {"row area", "CMD_ROW_COPY_NAME", CMD_ROW_COPY_NAME},
    {"row area", "CMD_ROW_HIDE_MENU", CMD_ROW_HIDE_MENU},
    {"row area", "CMD_ROW_DETAILS", CMD_ROW_DETAILS},
    {"row area", "CMD_ROW_CALL", CMD_ROW_CALL},
    {"row area", "CMD_ROW_NOP", CMD_ROW_NOP},
    {"row area", "CMD_ROW_LEAVE", CMD_ROW_LEAVE},
    {"row area", "CMD_ROW_INFO_ITEM", CMD_ROW_INFO_ITEM},
    {"row area", "CMD_ROW_HOVER", CMD_ROW_HOVER},
    {"row area", "CMD_ROW_LOOKON", CMD_ROW_LOOKON},
    // CMatchListBar::Command
    {"CMatchListBar", "CMD_MATCHLIST_TICK", CMatchListBar::CMD_MATCHLIST_TICK},
    // CChatBox::Command
    {"CChatBox", "CMD_CHATBOX_EMOTE", CChatBox::CMD_CHATBOX_EMOTE},
    // CEmotePanel::Command
    {"CEmotePanel", "EV_EMOTE_PAGE_PREV", CEmotePanel::EV_EMOTE_PAGE_PREV},
    {"CEmotePanel", "EV_EMOTE_PAGE_NEXT", CEmotePanel::EV_EMOTE_PAGE_NEXT},
    // CSystemInfoBox::Command, for every in-game message box
    {"CSystemInfoBox", "CMD_INFOBOX_TICK", CSystemInfoBox::CMD_INFOBOX_TICK},
    {"CSystemInfoBox", "CMD_INFOBOX_OK", CSystemInfoBox::CMD_INFOBOX_OK},
    {"CSystemInfoBox", "CMD_INFOBOX_CANCEL", CSystemInfoBox::CMD_INFOBOX_CANCEL},
    // CHistoryInputBox::Command
    {"CHistoryInputBox", "CMD_HISTORY_DROP", CHistoryInputBox::CMD_HISTORY_DROP},
    {"CHistoryInputBox", "CMD_HISTORY_PICK", CHistoryInputBox::CMD_HISTORY_PICK},
    {"CHistoryInputBox", "CMD_HISTORY_LIST_CLOSED", CHistoryInputBox::CMD_HISTORY_LIST_CLOSED},
    // CReplayBase::Command
    {"CReplayBase", "CMD_REPLAY_PLAY", CReplayBase::CMD_REPLAY_PLAY},
    {"CReplayBase", "CMD_REPLAY_STEP", CReplayBase::CMD_REPLAY_STEP},
    {"CReplayBase", "CMD_REPLAY_RESET", CReplayBase::CMD_REPLAY_RESET},
    {"CReplayBase", "CMD_REPLAY_PREV", CReplayBase::CMD_REPLAY_PREV},
    {"CReplayBase", "CMD_REPLAY_NEXT", CReplayBase::CMD_REPLAY_NEXT},
    {"CReplayBase", "CMD_REPLAY_OPEN", CReplayBase::CMD_REPLAY_OPEN},
    {"CReplayBase", "CMD_REPLAY_TIP_SHOW", CReplayBase::CMD_REPLAY_TIP_SHOW},
    {"CReplayBase", "CMD_REPLAY_TIP_HIDE", CReplayBase::CMD_REPLAY_TIP_HIDE},
    // CSafeBoxDlg::Command
    {"CSafeBoxDlg", "CMD_SAFEBOX_TAKE", CSafeBoxDlg::CMD_SAFEBOX_TAKE},
    {"CSafeBoxDlg", "CMD_SAFEBOX_SAVE", CSafeBoxDlg::CMD_SAFEBOX_SAVE},
    {"CSafeBoxDlg", "CMD_SAFEBOX_CLOSE", CSafeBoxDlg::CMD_SAFEBOX_CLOSE},
    {"CSafeBoxDlg", "CMD_SAFEBOX_REFRESH", CSafeBoxDlg::CMD_SAFEBOX_REFRESH},
    // CSaveDepositDlg::Command and CDepositDialog::Command
    {"CSaveDepositDlg", "CMD_DEPOSIT_DONE", CSaveDepositDlg::CMD_DEPOSIT_DONE},
    {"CSaveDepositDlg", "CMD_SAVEDLG_OK", CSaveDepositDlg::CMD_SAVEDLG_OK},
    {"CSaveDepositDlg", "CMD_SAVEDLG_CANCEL", CSaveDepositDlg::CMD_SAVEDLG_CANCEL},
    {"CSaveDepositDlg", "CMD_SAVEDLG_CONFIRMED", CSaveDepositDlg::CMD_SAVEDLG_CONFIRMED},
    // CTakeDepositDlg::Command and CDepositDialog::Command
    {"CTakeDepositDlg", "CMD_DEPOSIT_DONE", CTakeDepositDlg::CMD_DEPOSIT_DONE},
    {"CTakeDepositDlg", "CMD_TAKEDLG_OK", CTakeDepositDlg::CMD_TAKEDLG_OK},
    {"CTakeDepositDlg", "CMD_TAKEDLG_CANCEL", CTakeDepositDlg::CMD_TAKEDLG_CANCEL},
    {"CTakeDepositDlg", "CMD_TAKEDLG_KEY_RESULT", CTakeDepositDlg::CMD_TAKEDLG_KEY_RESULT},
    // CKeyResultDlg::Command
    {"CKeyResultDlg", "CMD_KEYDLG_OK", CKeyResultDlg::CMD_KEYDLG_OK},
    {"CKeyResultDlg", "CMD_KEYDLG_CANCEL", CKeyResultDlg::CMD_KEYDLG_CANCEL},
    // CSetDepositDlg::Command
    {"CSetDepositDlg", "CMD_SETDLG_OK", CSetDepositDlg::CMD_SETDLG_OK},
    {"CSetDepositDlg", "CMD_SETDLG_CANCEL", CSetDepositDlg::CMD_SETDLG_CANCEL},
};
