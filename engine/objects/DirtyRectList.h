#pragma once

#include "engine/core/Rect.h"
#include "host/Types.h"

#include <vector>

namespace engine
{

// The world areas to repaint at the next frame, merged as they come in so that the common
// cases (an object moving along one axis) stay one rectangle.
class DirtyRectList
{
public:
    // Beyond this many rectangles the list collapses into their bounding rectangle, so that
    // it stays bounded however long painting is deferred.
    static constexpr std::size_t MAX_RECTS = 256;

    // Adds r clipped to the screen; a rectangle that misses the screen is dropped.
    void Add(const Rect& r, const Rect& screen);
    void Clear() { m_rects.clear(); }
    [[nodiscard]] bool IsEmpty() const { return m_rects.empty(); }
    [[nodiscard]] const std::vector<Rect>& GetRects() const { return m_rects; }

private:
    void Collapse();

    std::vector<Rect> m_rects;
};

// The smallest rectangle holding both.
[[nodiscard]] Rect UnionRects(const Rect& a, const Rect& b);

} // namespace engine
