#pragma once

// The program's one GTK session, on the UI thread, for the GTK windows beside the SDL window.
namespace host
{

// Starts GTK once, leaving the program's locale alone; false when there is no display it can
// open (the answer stays the same afterwards).
[[nodiscard]] bool StartGtk();
// Runs what GTK has pending without waiting; nothing before GTK was started.
void PumpGtk();

} // namespace host
