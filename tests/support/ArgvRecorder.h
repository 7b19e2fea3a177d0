#pragma once

#include "host/Types.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

#include <string>
#include <vector>

// A program that records the arguments it is started with, reached through a link in a
// scratch folder of its own.
class ArgvRecorder
{
public:
    ArgvRecorder();

    // The link to start.
    [[nodiscard]] const std::string& GetProgramPath() const { return m_programPath; }
    // The arguments of the run, argv[0] first, once the program wrote them.
    [[nodiscard]] bool WaitRecorded(std::vector<std::string>& argv, u32 nTimeoutMs = CONDITION_WAIT_MS) const;

private:
    ScratchFolder m_folder;
    std::string m_programPath;
};
