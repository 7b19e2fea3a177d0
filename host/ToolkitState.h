#pragma once

namespace host
{

// Whether a toolkit that shares the process's font configuration (GTK) was started: fontconfig
// must then not be finished at exit while that toolkit still holds its caches.
void MarkToolkitStarted();
[[nodiscard]] bool IsToolkitStarted();

} // namespace host
