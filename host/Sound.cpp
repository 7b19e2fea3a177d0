/*
 * Accepts a request to play a sound and reports that none was played.
 */
#include "host/Sound.h"

namespace host
{

bool PlayResourceSound(u32, u32)
{
    return false;
}

} // namespace host
