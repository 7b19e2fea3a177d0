#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace host
{

enum class MessageBoxIcon
{
    None,
    Error,
    Warning,
    Information,
};

struct MessageBoxRequest
{
    std::string text; // GBK
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

using MessageBoxPresenter = std::function<void(const MessageBoxRequest&)>;

// Shows a modal box with an OK button. Until the window layer installs a presenter, and
// whenever there is no display, the box is written to the standard error stream instead.
void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon);

// Installs the presenter that shows boxes (the window layer, or a test that records them) and
// returns the one it replaces; an empty presenter restores the standard error stream.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace host
