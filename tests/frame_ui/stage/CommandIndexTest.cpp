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
        const auto [where, bNew] = byReceiver[entry.receiver].emplace(entry.nCode, entry.name);
        EXPECT_TRUE(bNew) << entry.receiver << ": " << entry.name << " and " << where->second << " are both "
                          << entry.nCode;
    }
}

// The stage hands its relays of the side panel's codes to the play area as well, and tells both
// children how the table was entered with the play area's codes, so a value the two share must
// be one code to both, or one child would take the other's command for one of its own.
TEST(CommandIndexTest, TheStagesChildrenReadASharedValueAsOneCode)
{
    std::map<u32, std::string_view> playArea;
    for (const CommandIndexEntry& entry : COMMAND_INDEX)
        if (entry.receiver == "CMainGameView")
            playArea.emplace(entry.nCode, entry.name);
    std::size_t nShared = 0;
    for (const CommandIndexEntry& entry : COMMAND_INDEX)
    {
        if (entry.receiver != "CSidePanel")
            continue;
        const auto found = playArea.find(entry.nCode);
        if (found == playArea.end())
            continue;
        ++nShared;
        EXPECT_EQ(found->second, entry.name) << entry.nCode;
    }
    // The three ways of entering the table.
    EXPECT_EQ(nShared, 3u);
}

} // namespace
