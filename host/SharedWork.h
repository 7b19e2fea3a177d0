#pragma once

#include "host/Types.h"

#include <functional>

namespace host
{

// work(0) to work(nCount - 1), shared out over nThreads threads (the calling one among them,
// as many more as the system starts); back when every call has returned. The calls must touch
// nothing another of them touches.
void ShareOutWork(u32 nCount, u32 nThreads, const std::function<void(u32)>& work);

// The threads a piece of work of the screen's size is shared over: a few at most, as such
// pieces are few and each thread started costs a little.
[[nodiscard]] u32 GetScreenWorkThreads();

} // namespace host
