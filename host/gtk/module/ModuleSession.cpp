#include "host/gtk/module/ModuleParts.h"

#include <gtk/gtk.h>

namespace host::gtk
{

namespace
{

enum class GtkState
{
    NotTried,
    Started,
    Failed
};

GtkState g_state = GtkState::NotTried;
// Enough for a page's pending work in one round; a source that is always ready cannot hold
// the UI loop.
constexpr int MAX_ITERATIONS_PER_PUMP = 64;

constexpr Module MODULE{StartModuleGtk, PumpModuleGtk, CreateModuleBrowser, RunModuleFileDialog};

} // namespace

bool StartModuleGtk()
{
    if (g_state == GtkState::NotTried)
    {
        // Numbers stay in the C locale: GTK is told not to set it.
        gtk_disable_setlocale();
        g_state = gtk_init_check(nullptr, nullptr) ? GtkState::Started : GtkState::Failed;
    }
    return g_state == GtkState::Started;
}

void PumpModuleGtk()
{
    if (g_state != GtkState::Started)
        return;
    for (int i = 0; i < MAX_ITERATIONS_PER_PUMP && g_main_context_iteration(nullptr, FALSE); ++i)
    {
    }
}

} // namespace host::gtk

extern "C" __attribute__((visibility("default"))) const host::gtk::Module* QvGtkModule()
{
    return &host::gtk::MODULE;
}
