#pragma once

// GTK on the UI thread, for the windows the host layer makes with it.
namespace host
{

// Starts GTK once, keeping numbers in the C locale (GTK is told not to set the locale); false
// without a display that GTK can open, and then at every later call too.
[[nodiscard]] bool StartGtk();

// Handles what is pending on the default GLib main context without blocking; nothing while
// GTK has not been started.
void PumpGtk();

} // namespace host
