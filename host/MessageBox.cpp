/*
 * Turns a message box request into a call of the installed presenter or, when there is none, into
 * one line on stderr with a default answer. Both public entry points copy their text into a
 * request and share that path, which reads the single process-wide presenter that
 * SetMessageBoxPresenter swaps.
 */
#include "host/MessageBox.h"

#include <cstdio>
#include <utility>

namespace host
{

namespace
{

MessageBoxPresenter& Presenter()
{
    static MessageBoxPresenter presenter;
    return presenter;
}

const char* IconName(MessageBoxIcon icon)
{
    switch (icon)
    {
    case MessageBoxIcon::Error:
        return "error";
    case MessageBoxIcon::Warning:
        return "warning";
    case MessageBoxIcon::Information:
        return "information";
    case MessageBoxIcon::None:
        break;
    }
    return "message";
}

MessageBoxAnswer Present(const MessageBoxRequest& request)
{
    if (Presenter())
        return Presenter()(request);
    const bool bQuestion = request.buttons == MessageBoxButtons::YesNo;
    // A YesNo request with the warning icon, caption Save and text Overwrite? prints "[warning
    // box] Save: Overwrite? (answered No)".
    std::fprintf(stderr, "[%s box] %s: %s%s\n", IconName(request.icon), request.caption.c_str(),
                 request.text.c_str(), bQuestion ? " (answered No)" : "");
    return bQuestion ? MessageBoxAnswer::No : MessageBoxAnswer::Ok;
}

} // namespace

void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon)
{
    (void)Present({std::string(text), std::string(caption), icon, MessageBoxButtons::Ok});
}

MessageBoxAnswer AskYesNo(std::string_view text, std::string_view caption, MessageBoxIcon icon)
{
    return Present({std::string(text), std::string(caption), icon, MessageBoxButtons::YesNo});
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    return std::exchange(Presenter(), std::move(presenter));
}

} // namespace host
