/*
 * Checks the COMMAND_INDEX table in two ways: within one receiver no number may stand twice, and
 * the entries of CGameFrameView must be exactly the names and numbers written out here. Both tests
 * walk the whole table and gather it in maps, so the order of its entries does not matter.
 */
#include "frame_ui/stage/CommandIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <string_view>

namespace
{

TEST(CommandIndexTest, NoReceiverHasTwoCodesOfOneValue)
{
    std::map<std::string_view, std::map<u32, std::string_view>> byReceiver;
    for (const CommandIndexEntry& entry : COMMAND_INDEX)
    {
        // emplace leaves the earlier entry in place when the code is taken, so on a clash
        // where->second is the name that came first and the message gives both. One number under
        // two receivers passes, since each receiver has an inner map of its own.
        const auto [where, bNew] = byReceiver[entry.receiver].emplace(entry.nCode, entry.name);
        EXPECT_TRUE(bNew) << entry.receiver << ": " << entry.name << " and " << where->second << " are both "
                          << entry.nCode;
    }
}

// The stage's codes are the system's: nested in the stage they keep their numbers, and the index
// lists every one of them under the stage.
TEST(CommandIndexTest, TheStagesCodesKeepTheSystemsValues)
{
    const std::map<std::string_view, u32> expected = {
        {"CMD_VIEW_MATCH_BEGIN_DONE", 80000006},
        {"CMD_VIEW_FORCED_EXIT_SEND", 80000008},
        {"CMD_VIEW_FORCED_EXIT_CANCEL", 80000009},
        {"CMD_VIEW_ANSWER_EXIT_REQUEST", 80000010},
        {"CMD_VIEW_MATCH_ROUND_WAIT", 80000024},
        {"CMD_VIEW_MATCH_END", 80000027},
        {"CMD_VIEW_MATCH_RESULT", 80000029},
        {"CMD_VIEW_SIGNUP", 80000039},
        {"CMD_VIEW_GIVEUP", 80000040},
        {"CMD_VIEW_BUY_CHARACTER", 80000041},
        {"CMD_VIEW_BOARD_USER", 80000042},
        {"CMD_VIEW_MATCH_COUNTDOWN", 80000045},
        {"CMD_VIEW_PLAYER_PRESS", 80000047},
        {"CMD_VIEW_PLAYER_RPRESS", 80000048},
        {"CMD_VIEW_BOARD_FADE_IN", 80000049},
        {"CMD_VIEW_BOARD_LEAVE", 80000050},
        {"CMD_VIEW_BOARD_CLOSE", 80000051},
        {"CMD_FRAME_SETTINGS", 80000078},
        {"CMD_FRAME_HELP", 80000079},
        {"CMD_FRAME_SHOP", 80000080},
        {"CMD_FRAME_CLOSE", 80000081},
        {"CMD_VIEW_EXIT_GAME", 80000083},
        {"CMD_FRAME_MAXIMIZE", 80000086},
        {"CMD_FRAME_MINIMIZE", 80000087},
        {"CMD_FRAME_DRAG", 80000088},
        {"CMD_FRAME_DRAG_BEGIN", 80000089},
        {"CMD_FRAME_DRAG_END", 80000090},
        {"CMD_VIEW_MATCH_AWARD", 80000091},
        {"CMD_VIEW_MATCH_EXCHANGE", 80000092},
        {"CMD_VIEW_LEAVE_NOW", 80000082},
    };
    std::map<std::string_view, u32> listed;
    for (const CommandIndexEntry& entry : COMMAND_INDEX)
        if (entry.receiver == "CGameFrameView")
            listed.emplace(entry.name, entry.nCode);
    // The maps are compared whole: a missing, additional or renumbered entry fails, so a command
    // added to the stage's part of the index needs a line above as well.
    EXPECT_EQ(listed, expected);
}

} // namespace
