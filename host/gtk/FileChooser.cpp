/*
 * Lets the user pick a file through the GTK module's dialog or, when GTK cannot start, lets the
 * hook answer alone. Texts are converted to UTF-8 and the folder to a host path on the way in; the
 * chosen path is converted back on the way out.
 */
#include "host/gtk/FileChooser.h"

#include "host/Files.h"
#include "host/GbkText.h"
#include "host/Paths.h"
#include "host/gtk/GtkModule.h"
#include "host/gtk/GtkSession.h"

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

} // namespace

std::optional<std::string> ChooseFile(const FileChooserRequest& request)
{
    (void)MakeFolders(request.folder);
    const std::string folder = ToHostPath(request.folder);
    std::optional<std::string> chosen;
    if (StartGtk())
        chosen = gtk::GetModule()->pRunFileDialog(
            {GbkToUtf8(request.title), folder, GbkToUtf8(request.filterName), request.pattern}, Hook());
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
