/*
 * Stores the layout rectangle first, so a Layout override can read it through GetRect.
 */
#include "engine/objects/Container.h"

namespace engine
{

void Container::SetRect(const Rect& rect)
{
    m_rect = rect;
    Layout();
}

} // namespace engine
