#include "host/gtk/module/ModuleParts.h"

#include <gtk/gtk.h>
#include <utility>

namespace host::gtk
{

namespace
{

// The response the hook's answer ends the dialog with. Not GTK's accept: the file chooser keeps an
// accept to itself while no file of its list is selected, as it is until the folder has been
// read, and the dialog would wait on.
constexpr gint RESPONSE_ANSWERED = 1;

// The hook's turn once the dialog is on the screen, and its answer.
struct HookTurn
{
    GtkFileChooser* pChooser = nullptr;
    const FileChooserHook* pHook = nullptr;
    std::string pattern;
    std::optional<std::string> answer;
};

gboolean AnswerThroughHook(gpointer pData)
{
    auto& turn = *static_cast<HookTurn*>(pData);
    FileChooserView view{{}, turn.pattern, true};
    if (gchar* pFolder = gtk_file_chooser_get_current_folder(turn.pChooser))
    {
        view.folder = pFolder;
        g_free(pFolder);
    }
    turn.answer = (*turn.pHook)(view);
    gtk_dialog_response(GTK_DIALOG(turn.pChooser), turn.answer ? RESPONSE_ANSWERED : GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

void OnDialogShown(GtkWidget* /*pWidget*/, gpointer pData)
{
    g_idle_add(AnswerThroughHook, pData);
}

} // namespace

std::optional<std::string> RunModuleFileDialog(const FileDialog& dialog, const FileChooserHook& hook)
{
    if (!StartModuleGtk())
        return std::nullopt;
    GtkWidget* pDialog =
        gtk_file_chooser_dialog_new(dialog.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    auto* pChooser = GTK_FILE_CHOOSER(pDialog);
    GtkFileFilter* pFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(pFilter, dialog.filterName.c_str());
    gtk_file_filter_add_pattern(pFilter, dialog.pattern.c_str());
    gtk_file_chooser_add_filter(pChooser, pFilter);
    gtk_file_chooser_set_local_only(pChooser, TRUE);
    gtk_file_chooser_set_current_folder(pChooser, dialog.folder.c_str());
    gtk_window_set_modal(GTK_WINDOW(pDialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(pDialog), TRUE);

    HookTurn turn{pChooser, &hook, dialog.pattern, {}};
    if (hook)
        g_signal_connect(pDialog, "map", G_CALLBACK(OnDialogShown), &turn);
    std::optional<std::string> chosen;
    const gint nResponse = gtk_dialog_run(GTK_DIALOG(pDialog));
    if (nResponse == RESPONSE_ANSWERED)
        chosen = std::move(turn.answer);
    else if (nResponse == GTK_RESPONSE_ACCEPT)
    {
        if (gchar* pFile = gtk_file_chooser_get_filename(pChooser))
        {
            chosen = std::string(pFile);
            g_free(pFile);
        }
    }
    gtk_widget_destroy(pDialog);
    // The dialog leaves the screen now, not at GTK's next turn.
    PumpModuleGtk();
    return chosen;
}

} // namespace host::gtk
