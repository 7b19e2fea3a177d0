/*
 * Toggles only from state 0 to 1; otherwise it does nothing.
 */
#include "engine/objects/widgets/RadioBox.h"

namespace engine
{

void RadioBox::Toggle()
{
    if (GetState() == 0)
    {
        ApplyState(1);
    }
}

} // namespace engine
