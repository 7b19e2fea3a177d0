#pragma once

#include <functional>
#include <optional>
#include <string>

// The modal dialog in which the user picks a file to open.
namespace host
{

struct FileChooserRequest
{
    std::string title;      // GBK
    std::string folder;     // one of the system's paths; made when it is missing
    std::string filterName; // GBK
    std::string pattern;    // "*.kvrep"
};

// What the dialog shows when it opens: its folder and its file pattern; dialog is false when
// there is no display and so no dialog.
struct FileChooserView
{
    std::string folder; // a path of this machine
    std::string pattern;
    bool bDialog = false;
};

// Answers in the user's place (tests): the file to choose, a path of this machine, or nothing
// for a cancelled dialog. With a display it is asked once the dialog is shown.
using FileChooserHook = std::function<std::optional<std::string>(const FileChooserView& view)>;

// Shows the dialog and waits for the user; the chosen file as one of the system's paths, or
// nothing when the user cancels. Without a display (and without a hook) nothing is chosen.
[[nodiscard]] std::optional<std::string> ChooseFile(const FileChooserRequest& request);
// An empty hook leaves the answer to the user again.
void SetFileChooserHook(FileChooserHook hook);

} // namespace host
