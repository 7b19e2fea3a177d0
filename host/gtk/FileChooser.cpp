#include "host/gtk/FileChooser.h"

#include "host/Files.h"
#include "host/GbkText.h"
#include "host/Paths.h"
#include "host/gtk/GtkSession.h"

#include <gtk/gtk.h>
#include <memory>
#include <utility>

namespace host
{

namespace
{

FileChooserHook& Hook()
{
    static FileChooserHook s_hook;
    return s_hook;
}

// The hook's turn once the dialog is on the screen, and its answer.
struct HookTurn
{
    GtkFileChooser* pChooser = nullptr;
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
    turn.answer = Hook()(view);
    gtk_dialog_response(GTK_DIALOG(turn.pChooser), turn.answer ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

void OnDialogShown(GtkWidget* /*pWidget*/, gpointer pData)
{
    g_idle_add(AnswerThroughHook, pData);
}

std::optional<std::string> RunDialog(const FileChooserRequest& request, const std::string& folder)
{
    GtkWidget* pDialog =
        gtk_file_chooser_dialog_new(GbkToUtf8(request.title).c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
                                    "_Cancel", GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    auto* pChooser = GTK_FILE_CHOOSER(pDialog);
    GtkFileFilter* pFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(pFilter, GbkToUtf8(request.filterName).c_str());
    gtk_file_filter_add_pattern(pFilter, request.pattern.c_str());
    gtk_file_chooser_add_filter(pChooser, pFilter);
    gtk_file_chooser_set_local_only(pChooser, TRUE);
    gtk_file_chooser_set_current_folder(pChooser, folder.c_str());
    gtk_window_set_modal(GTK_WINDOW(pDialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(pDialog), TRUE);

    HookTurn turn{pChooser, request.pattern, {}};
    if (Hook())
        g_signal_connect(pDialog, "map", G_CALLBACK(OnDialogShown), &turn);
    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(pDialog)) == GTK_RESPONSE_ACCEPT)
    {
        if (turn.answer)
            chosen = std::move(turn.answer);
        else if (gchar* pFile = gtk_file_chooser_get_filename(pChooser))
        {
            chosen = std::string(pFile);
            g_free(pFile);
        }
    }
    gtk_widget_destroy(pDialog);
    // The dialog leaves the screen now, not at GTK's next turn.
    PumpGtk();
    return chosen;
}

} // namespace

std::optional<std::string> ChooseFile(const FileChooserRequest& request)
{
    (void)MakeFolders(request.folder);
    const std::string folder = ToHostPath(request.folder);
    std::optional<std::string> chosen;
    if (StartGtk())
        chosen = RunDialog(request, folder);
    else if (Hook())
        chosen = Hook()({folder, request.pattern, false});
    if (!chosen)
        return std::nullopt;
    return ToSystemPath(*chosen);
}

void SetFileChooserHook(FileChooserHook hook)
{
    Hook() = std::move(hook);
}

} // namespace host
