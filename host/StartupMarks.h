#pragma once

#include <string_view>

namespace host
{

// How long the start took, for whoever measures it: with the environment's QV_STARTUP_MARKS
// naming a file, the first time this process reaches a mark one line is appended to that file:
// the mark's name, the wall clock in nanoseconds since 1970 and the process id
// ("window-frame 1734370000123456789 4242"). Without it nothing is written. Any thread.
void NoteStartupMark(std::string_view name);

} // namespace host
