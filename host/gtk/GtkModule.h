#pragma once

#include "host/HostRect.h"
#include "host/Types.h"
#include "host/gtk/EmbeddedBrowser.h"
#include "host/gtk/FileChooser.h"

#include <optional>
#include <string>
#include <string_view>

// What the program asks of GTK, GDK, X11 and WebKitGTK, which live in a module of their own
// (module/): loaded at the first call that needs them, so that a program that never shows a
// browser or a file dialog never loads them, and one that does loads them after its first frame.
// Texts cross as UTF-8; the host layer's own state (the UI loop's work, the toolkit mark, the
// file chooser's hook) stays in the program.
namespace host::gtk
{

// The browser as the module makes it: EmbeddedBrowser's calls, one for one.
class Browser
{
public:
    virtual ~Browser() = default;
    virtual void Move(i32 x, i32 y, i32 nWidth, i32 nHeight) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    [[nodiscard]] virtual bool IsVisible() const = 0;
    virtual void Navigate(std::string_view url, std::string_view headers) = 0;
    virtual void Reload(ReloadMode mode) = 0;
    virtual void ClickLinksByText(std::string_view utf8Text) = 0;
    [[nodiscard]] virtual u64 GetParentWindowId() const = 0;
    [[nodiscard]] virtual HostRect GetPlacedRect() const = 0;
    [[nodiscard]] virtual HostRect GetScreenRect() const = 0;
    [[nodiscard]] virtual bool IsMapped() const = 0;
    [[nodiscard]] virtual const std::string& GetFinishedUrl() const = 0;
};

// The dialog's texts in UTF-8 and its folder as a path of this machine.
struct FileDialog
{
    std::string title;
    std::string folder;
    std::string filterName;
    std::string pattern;
};

struct Module
{
    // GTK started once in the C locale; false without a display it can open.
    bool (*pStartGtk)();
    void (*pPumpGtk)();
    // A hidden browser laid into the X11 window, the caller's to delete; null when GTK has not
    // started or the display is not X11.
    Browser* (*pCreateBrowser)(u64 nParentWindow, EmbeddedBrowserEvents events);
    // Runs the modal dialog of a started GTK, the hook answering for the user once it is shown;
    // the chosen path of this machine, or nothing.
    std::optional<std::string> (*pRunFileDialog)(const FileDialog& dialog, const FileChooserHook& hook);
};

// The module, loaded at the first call; null when it cannot be loaded.
[[nodiscard]] const Module* GetModule();

} // namespace host::gtk

// The module's one entry point.
extern "C" const host::gtk::Module* QvGtkModule();
