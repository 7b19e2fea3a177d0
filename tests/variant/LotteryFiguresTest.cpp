#include "variant/LotteryFigures.h"

#include "variant/VariantMainView.h"

#include <gtest/gtest.h>
#include <limits>
#include <string_view>
#include <vector>

namespace lottery_figures
{
namespace
{

struct FiguresCase
{
    const char* pszName;
    LotteryCountsRecord counts;
    LotteryFigures expected;
};

} // namespace

// remaining = granted - used; available = the smaller of collected - cost x used and cost x
// remaining; draws now = available / cost; ready when available covers a draw. A cost of 0 or
// less pays for nothing, and the server's largest words neither wrap nor overflow.
TEST(LotteryFiguresTest, TheBoardsFiguresFromTheCounts)
{
    constexpr i32 MAX = std::numeric_limits<i32>::max();
    constexpr i32 MIN = std::numeric_limits<i32>::min();
    const std::vector<FiguresCase> cases = {
        {"two draws of five", {{3, 0, 3, 5, 0, 100, 1}}, {2, 10, 5, 2, true}},
        {"points short of a draw", {{3, 0, 3, 5, 0, 8, 1}}, {2, 3, 5, 0, false}},
        {"exactly one draw", {{3, 0, 1, 5, 0, 5, 0}}, {1, 5, 5, 1, true}},
        {"every draw used", {{3, 0, 2, 5, 0, 100, 2}}, {0, 0, 5, 0, false}},
        {"a cost of 0", {{3, 0, 3, 0, 0, 100, 1}}, {2, 0, 0, 0, false}},
        {"a negative cost", {{3, 0, 3, -5, 0, 100, 1}}, {2, -10, -5, 0, false}},
        {"the largest words", {{0, 0, MAX, MAX, 0, MAX, MIN}}, {MAX, MAX, MAX, MAX, true}},
        {"the smallest words", {{0, 0, MIN, MAX, 0, MIN, MAX}}, {MIN, MIN, MAX, MIN, false}},
    };
    for (const FiguresCase& c : cases)
    {
        const LotteryFigures figures = DeriveLotteryFigures(c.counts);
        EXPECT_EQ(figures.nRemaining, c.expected.nRemaining) << c.pszName;
        EXPECT_EQ(figures.nAvailable, c.expected.nAvailable) << c.pszName;
        EXPECT_EQ(figures.nCost, c.expected.nCost) << c.pszName;
        EXPECT_EQ(figures.nDrawsNow, c.expected.nDrawsNow) << c.pszName;
        EXPECT_EQ(figures.bReady, c.expected.bReady) << c.pszName;
    }
}

// Exactly eleven bytes, every one a digit.
TEST(LotteryFiguresTest, AMobileNumberIsElevenDigits)
{
    for (const std::string_view number : {"13800138000", "12345678901", "00000000000"})
        EXPECT_TRUE(CVariantMainView::IsMobileNumber(number)) << number;
    for (const std::string_view text : {"", "1380013800", "138001380001", "+8613800138", "1380013800a",
                                        "1380013800 ", "\xB3\xB8\x30\x30\x31\x33\x38\x30\x30\x30\x30"})
        EXPECT_FALSE(CVariantMainView::IsMobileNumber(text)) << text;
}

} // namespace lottery_figures
