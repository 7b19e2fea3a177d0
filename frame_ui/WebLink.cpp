#include "frame_ui/WebLink.h"

#include "host/Browser.h"

void OpenWebLink(std::string_view url, engine::Toggle /*withSign*/)
{
    // The user's sign comes from the hall; until the application offers it, a signed link
    // opens as it stands.
    static_cast<void>(host::OpenUrlInBrowser(url));
}
