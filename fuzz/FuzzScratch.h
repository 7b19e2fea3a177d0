#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>

// The folder of the files a run writes, made on first use and removed with them when it ends.
inline const std::string& GetFuzzScratchFolder()
{
    static const ScratchFolder folder;
    return folder.GetPath();
}
