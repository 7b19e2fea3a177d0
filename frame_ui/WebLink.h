#pragma once

#include "engine/objects/NodeFlags.h"

#include <string_view>

// Opens a web address a screen's link asks for, in the desktop's browser: only http and https
// addresses open (host::OpenUrlInBrowser refuses any other with a log line). The one place the
// screens' links pass, so that they all follow the application's way of opening pages.
void OpenWebLink(std::string_view url, engine::Toggle withSign);
