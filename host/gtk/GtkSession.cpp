#include "host/gtk/GtkSession.h"

#include "host/ToolkitState.h"

#include <gtk/gtk.h>

namespace host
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

} // namespace

bool StartGtk()
{
    if (g_state == GtkState::NotTried)
    {
        gtk_disable_setlocale();
        g_state = gtk_init_check(nullptr, nullptr) ? GtkState::Started : GtkState::Failed;
        if (g_state == GtkState::Started)
            MarkToolkitStarted();
    }
    return g_state == GtkState::Started;
}

void PumpGtk()
{
    if (g_state != GtkState::Started)
        return;
    for (int i = 0; i < MAX_ITERATIONS_PER_PUMP && g_main_context_iteration(nullptr, FALSE); ++i)
    {
    }
}

} // namespace host
