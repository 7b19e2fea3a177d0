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

} // namespace
