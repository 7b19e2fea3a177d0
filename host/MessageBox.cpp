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

} // namespace

void ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxIcon icon)
{
    MessageBoxRequest request{std::string(text), std::string(caption), icon};
    if (Presenter())
    {
        Presenter()(request);
        return;
    }
    std::fprintf(stderr, "[%s box] %s: %s\n", IconName(icon), request.caption.c_str(), request.text.c_str());
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    return std::exchange(Presenter(), std::move(presenter));
}

} // namespace host
