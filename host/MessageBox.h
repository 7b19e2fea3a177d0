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

enum class MessageBoxButtons
{
    Ok,
    YesNo,
};

enum class MessageBoxAnswer
{
    Ok,
    Yes,
    No,
};

struct MessageBoxRequest
{
    std::string text; // GBK
    std::string caption;
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

// Shows the box and answers the button the user chose.
using MessageBoxPresenter = std::function<MessageBoxAnswer(const MessageBoxRequest&)>;

// Shows a modal box with an OK button. Until the window layer installs a presenter, and
// whenever there is no display, the box is written to the standard error stream instead.
void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon);

// Asks with Yes and No buttons. Without a presenter the question goes to the standard error
// stream and the answer is No: nobody is there to say yes.
[[nodiscard]] MessageBoxAnswer AskYesNo(std::string_view text, std::string_view caption, MessageBoxIcon icon);

// Installs the presenter that shows boxes (the window layer, or a test that records them) and
// returns the one it replaces; an empty presenter restores the standard error stream.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

} // namespace host
