#include "engine/core/EngineEvent.h"

#include "engine/core/InputState.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string_view>

namespace
{

using namespace engine;

std::uintptr_t AddressOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

u8* NewTextBlock(EventBlocks& blocks, std::string_view text)
{
    u8* pBlock = blocks.New(text.size() + 1);
    std::memcpy(pBlock, text.data(), text.size());
    pBlock[text.size()] = 0;
    return pBlock;
}

TEST(EngineEventTest, ABorrowedPayloadIsTheSendersAndStaysWhereItIs)
{
    const char text[] = "借用";
    const std::array<u8, 3> record = {1, 2, 3};
    const InputState input{.mouseX = 7};
    EventBlocks blocks;
    u8* pBlock = NewTextBlock(blocks, "块");

    const EngineEvent textEvent = MakeEngineEvent(1, 2, AddressOf(text), AddressOf(&input));
    EXPECT_EQ(textEvent.BorrowText(), text);
    EXPECT_EQ(textEvent.BorrowInput(), &input);
    EXPECT_EQ(textEvent.BorrowInput()->mouseX, 7);
    EXPECT_EQ(textEvent.BorrowP1<char>(), text);

    const EngineEvent recordEvent = MakeEngineEvent(1, 2, AddressOf(record.data()), record.size());
    EXPECT_EQ(recordEvent.BorrowRecord().data(), record.data());
    EXPECT_EQ(recordEvent.BorrowRecord().size(), 3u);

    // Borrowing a block leaves it with the registry, which still frees it.
    const EngineEvent blockEvent = MakeEngineEvent(1, 2, AddressOf(pBlock));
    EXPECT_STREQ(blockEvent.BorrowText(), "块");
    EXPECT_EQ(blocks.GetCount(), 1u);
    EXPECT_TRUE(blocks.Free(blockEvent.p1));
}

TEST(EngineEventTest, AnAbsentPayloadBorrowsAndTakesNothing)
{
    EventBlocks blocks;
    static_cast<void>(blocks.New(4));
    // p2 without p1 is a length with nothing behind it.
    const EngineEvent event = MakeEngineEvent(1, 2, 0, 40);
    EXPECT_EQ(event.BorrowText(), nullptr);
    EXPECT_TRUE(event.BorrowRecord().empty());
    EXPECT_EQ(MakeEngineEvent(1, 2).BorrowInput(), nullptr);
    EXPECT_EQ(event.TakeHeapTextP1(), nullptr);
    EXPECT_EQ(event.TakeBlockP1(&blocks), nullptr);
    EXPECT_EQ(blocks.GetCount(), 1u);
}

// A receiver reads a block no further than it was made: its size stays known until it is taken.
TEST(EngineEventTest, ABlockKnowsItsSizeUntilItIsTaken)
{
    EventBlocks blocks;
    const auto pShort = AddressOf(blocks.New(32));
    const auto pEmpty = AddressOf(blocks.New(0));
    EXPECT_EQ(blocks.SizeOf(pShort), 32u);
    EXPECT_EQ(blocks.SizeOf(pEmpty), 0u);
    EXPECT_EQ(blocks.SizeOf(0), 0u);
    EXPECT_NE(MakeEngineEvent(1, 2, pShort).TakeBlockP1(&blocks), nullptr);
    EXPECT_EQ(blocks.SizeOf(pShort), 0u);
    EXPECT_TRUE(blocks.Free(pEmpty));
}

TEST(EngineEventTest, ABlockIsTakenOnceAndThenBelongsToTheReceiverAlone)
{
    EventBlocks blocks;
    const EngineEvent event = MakeEngineEvent(1, 2, AddressOf(NewTextBlock(blocks, "你好")));
    const EngineEvent other = MakeEngineEvent(1, 2, AddressOf(NewTextBlock(blocks, "other")));
    ASSERT_EQ(blocks.GetCount(), 2u);

    const std::unique_ptr<u8[]> pTaken = event.TakeBlockP1(&blocks);
    ASSERT_NE(pTaken, nullptr);
    EXPECT_STREQ(BlockText(pTaken), "你好");
    EXPECT_EQ(blocks.GetCount(), 1u);
    // The registry no longer holds it: a second take, a free or a drop cannot free it again.
    EXPECT_EQ(event.TakeBlockP1(&blocks), nullptr);
    EXPECT_FALSE(blocks.Free(event.p1));
    EXPECT_EQ(blocks.GetCount(), 1u);
    // Without a registry there is nothing to take, and the block stays where it is.
    EXPECT_EQ(other.TakeBlockP1(nullptr), nullptr);
    EXPECT_EQ(blocks.GetCount(), 1u);
    EXPECT_EQ(BlockText(nullptr), nullptr);
}

TEST(EngineEventTest, ALentPointerIsNoBlockAndIsNeverFreed)
{
    EventBlocks blocks;
    EventBlocks others;
    char lent[] = "lent";
    const EngineEvent fromStack = MakeEngineEvent(1, 2, AddressOf(lent));
    EXPECT_EQ(fromStack.TakeBlockP1(&blocks), nullptr);
    EXPECT_STREQ(lent, "lent");
    // A block of another registry is not this one's to hand over.
    const EngineEvent foreign = MakeEngineEvent(1, 2, AddressOf(NewTextBlock(others, "x")));
    EXPECT_EQ(foreign.TakeBlockP1(&blocks), nullptr);
    EXPECT_EQ(others.GetCount(), 1u);
}

TEST(EngineEventTest, ATakenHeapTextIsFreedByItsReceiver)
{
    const EngineEvent event = MakeEngineEvent(1, 2, MakeHeapText("家里有事"));
    const std::unique_ptr<char[]> pText = event.TakeHeapTextP1();
    ASSERT_NE(pText, nullptr);
    EXPECT_STREQ(pText.get(), "家里有事");
    // The sanitizer's leak check sees the text freed once, by pText.
}

} // namespace
