#include "host/gtk/GtkSession.h"

#include <gtk/gtk.h>

namespace host
{

namespace
{

bool g_bGtkStarted = false;

} // namespace

bool StartGtk()
{
    static const bool s_bStarted = []
    {
        gtk_disable_setlocale();
        g_bGtkStarted = gtk_init_check(nullptr, nullptr) != FALSE;
        return g_bGtkStarted;
    }();
    return s_bStarted;
}

void PumpGtk()
{
    if (!g_bGtkStarted)
        return;
    while (g_main_context_iteration(nullptr, FALSE) != FALSE)
    {
    }
}

} // namespace host
