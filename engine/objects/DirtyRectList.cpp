/*
 * Gathers the areas to repaint into a short list. Each new area is clipped to the screen and
 * compared with the stored ones in order; the first that can absorb it does, otherwise it is
 * appended.
 */
#include "engine/objects/DirtyRectList.h"

#include <algorithm>

namespace engine
{

Rect UnionRects(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void DirtyRectList::Add(const Rect& r, const Rect& screen)
{
    Rect clipped;
    if (!IntersectRect(clipped, r, screen))
    {
        return;
    }
    for (Rect& d : m_rects)
    {
        const Rect u = UnionRects(clipped, d);
        if (u == clipped)
        {
            d = clipped;
            return;
        }
        if (u == d)
        {
            return;
        }
        // A gap between the two does not matter: with equal columns, rows 0-5 and 20-25 become
        // rows 0-25.
        const bool bSameColumns = clipped.left == d.left && clipped.right == d.right;
        const bool bSameRows = clipped.top == d.top && clipped.bottom == d.bottom;
        if (bSameColumns || bSameRows)
        {
            d = u;
            return;
        }
    }
    m_rects.push_back(clipped);
    if (m_rects.size() > MAX_RECTS)
    {
        Collapse();
    }
}

// Needs a non-empty list; Add calls it just after a push.
void DirtyRectList::Collapse()
{
    Rect all = m_rects.front();
    for (const Rect& r : m_rects)
    {
        all = UnionRects(all, r);
    }
    m_rects.assign(1, all);
}

} // namespace engine
