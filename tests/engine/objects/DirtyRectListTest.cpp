/*
 * Checks how a list of screen rectangles clips and merges what is added to it, and how it stays
 * small. A table of cases is fed in order and compared with the stored list, so the sequence of
 * the entries counts as well as their extent. A second run adds a thousand small rectangles and
 * tests the size limit after each one.
 */
#include "engine/objects/DirtyRectList.h"

#include <gtest/gtest.h>
#include <vector>

namespace engine::test
{
namespace
{

const Rect SCREEN{0, 0, 200, 100};

struct MergeCase
{
    const char* pName;
    std::vector<Rect> added;
    std::vector<Rect> expected;
};

TEST(DirtyRectListTest, MergeRules)
{
    const std::vector<MergeCase> cases = {
        {"off screen", {{300, 0, 310, 10}}, {}},
        {"clipped to the screen", {{-5, -5, 10, 10}}, {{0, 0, 10, 10}}},
        {"same columns merge across a gap", {{0, 0, 10, 10}, {0, 20, 10, 30}}, {{0, 0, 10, 30}}},
        {"same rows merge across a gap", {{0, 0, 10, 10}, {50, 0, 60, 10}}, {{0, 0, 60, 10}}},
        {"unrelated stay apart", {{0, 0, 10, 10}, {20, 20, 30, 30}}, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
        {"inside an earlier one is dropped", {{0, 0, 50, 50}, {10, 10, 20, 20}}, {{0, 0, 50, 50}}},
        {"containing replaces only the first match",
         {{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 40, 40}},
         {{0, 0, 40, 40}, {20, 20, 30, 30}}},
        {"overlap without shared edges appends",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         {{0, 0, 10, 10}, {5, 5, 15, 15}}},
    };
    for (const MergeCase& c : cases)
    {
        SCOPED_TRACE(c.pName);
        DirtyRectList list;
        for (const Rect& r : c.added)
        {
            list.Add(r, SCREEN);
        }
        EXPECT_EQ(list.GetRects(), c.expected);
    }
}

TEST(DirtyRectListTest, StaysBoundedByCollapsingIntoOneRectangle)
{
    DirtyRectList list;
    for (i32 i = 0; i < 1000; ++i)
    {
        const i32 x = (i * 7) % 190;
        const i32 y = (i * 13) % 90;
        // The far corner reaches at most (189 + 3, 89 + 6) = (192, 95), inside the screen, so
        // clipping takes nothing away here.
        list.Add({x, y, x + 1 + i % 3, y + 2 + i % 5}, SCREEN);
        ASSERT_LE(list.GetRects().size(), DirtyRectList::MAX_RECTS);
    }
    // Whatever was collapsed is still covered.
    Rect all = list.GetRects().front();
    for (const Rect& r : list.GetRects())
    {
        all = UnionRects(all, r);
    }
    // x is 0 at i = 0, and as 7 and 190 share no factor it also reaches 189, whose right edge is
    // at least 190.
    EXPECT_LE(all.left, 0);
    EXPECT_GE(all.right, 190);
}

} // namespace
} // namespace engine::test
