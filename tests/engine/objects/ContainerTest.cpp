/*
 * Checks that a container stores its own rectangle before laying out, and that this rectangle is
 * separate from the clip rectangle it has as a node.
 */
#include "engine/objects/Container.h"

#include "engine/objects/NodeFlags.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

// Counts its layouts and keeps the rectangle each one saw.
class LayoutCounter : public Container
{
public:
    void Layout() override
    {
        ++nLayouts;
        // Reading the rectangle from within Layout shows whether SetRect stored it first; a layout
        // run too early would keep the old one.
        GetRect(seen);
    }

    int nLayouts = 0;
    Rect seen;
};

TEST(ContainerTest, SetRectStoresTheRectangleAndLaysOutOnce)
{
    LayoutCounter container;
    EXPECT_EQ(container.GetType(), NODE_TYPE_NODE);
    // Filled with other values so that the check proves GetRect really overwrites it with an empty
    // rectangle.
    Rect rect{1, 2, 3, 4};
    container.GetRect(rect);
    EXPECT_EQ(rect, Rect{}) << "nothing before the first SetRect";

    container.SetRect({10, 20, 300, 200});
    EXPECT_EQ(container.nLayouts, 1);
    EXPECT_EQ(container.seen, (Rect{10, 20, 300, 200})) << "stored before Layout runs";
    container.GetRect(rect);
    EXPECT_EQ(rect, (Rect{10, 20, 300, 200}));

    // The node's clip rectangle is another thing.
    EngineNode& node = container;
    // Called through the base type, this sets the clip rectangle and starts no layout. The two are
    // also read differently: GetRect() gives the clip rectangle, GetRect(rect) the container's
    // own.
    node.SetRect({0, 0, 5, 5});
    EXPECT_EQ(container.nLayouts, 1);
    EXPECT_EQ(container.GetRect(), (Rect{0, 0, 5, 5}));
    container.GetRect(rect);
    EXPECT_EQ(rect, (Rect{10, 20, 300, 200}));
}

} // namespace
} // namespace engine
