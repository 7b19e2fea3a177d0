/*
 * Keeps one process-wide atomic flag that starts false and is only ever set.
 */
#include "host/ToolkitState.h"

#include <atomic>

namespace host
{

namespace
{

std::atomic<bool> g_bToolkitStarted{false};

} // namespace

void MarkToolkitStarted()
{
    g_bToolkitStarted = true;
}

bool IsToolkitStarted()
{
    return g_bToolkitStarted;
}

} // namespace host
