#include "host/PagePrefault.h"

#include <cstddef>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

struct FreeBlock
{
    void operator()(u8* p) const { std::free(p); }
};

// Written while its pages come in, and before, and in blocks that do not start or end on a page,
// a buffer keeps every byte the program wrote: bringing pages in changes no content.
TEST(PagePrefaultTest, PagesComeInWithoutChangingWhatIsWritten)
{
    constexpr std::size_t BYTES = std::size_t{24} << 20;
    const std::unique_ptr<u8, FreeBlock> pBlock(static_cast<u8*>(std::calloc(BYTES, 1)));
    ASSERT_NE(pBlock, nullptr);
    u8* p = pBlock.get();
    for (std::size_t i = 0; i < BYTES / 2; i += 4096)
        p[i] = static_cast<u8>(i >> 12);
    host::PagePrefault prefault({{p + 3, BYTES / 3}, {p + BYTES / 3, BYTES - BYTES / 3 - 5}, {p, 0}});
    for (std::size_t i = BYTES / 2; i < BYTES; i += 4096)
        p[i] = static_cast<u8>(i >> 12);
    prefault.Wait();
    prefault.Wait();
    std::size_t nWrong = 0;
    for (std::size_t i = 0; i < BYTES; ++i)
        nWrong += p[i] != (i % 4096 == 0 ? static_cast<u8>(i >> 12) : 0) ? 1 : 0;
    EXPECT_EQ(nWrong, 0u);
}

} // namespace
