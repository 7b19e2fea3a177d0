#pragma once

#include "host/gtk/GtkModule.h"

// The module's parts, each in its own source, that its entry point hands out.
namespace host::gtk
{

// GTK started once; false without a display it can open, then and at every later call.
[[nodiscard]] bool StartModuleGtk();
[[nodiscard]] Browser* CreateModuleBrowser(u64 nParentWindow, EmbeddedBrowserEvents events);
[[nodiscard]] std::optional<std::string> RunModuleFileDialog(const FileDialog& dialog,
                                                             const FileChooserHook& hook);
// Handles what is pending on GTK's main context (the dialog leaves the screen at once).
void PumpModuleGtk();

} // namespace host::gtk
