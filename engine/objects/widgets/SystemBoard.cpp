/*
 * Gives the board the fixed name by which FindSystemBoard looks it up.
 */
#include "engine/objects/widgets/SystemBoard.h"

namespace engine
{

SystemBoard::SystemBoard()
{
    SetName(NAME);
}

} // namespace engine
