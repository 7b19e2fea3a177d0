#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>

// A scratch folder made the program folder for one test; the previous program folder comes back
// when the scope ends.
class ProgramFolderScope
{
public:
    ProgramFolderScope();
    ~ProgramFolderScope();
    ProgramFolderScope(const ProgramFolderScope&) = delete;
    ProgramFolderScope& operator=(const ProgramFolderScope&) = delete;

    [[nodiscard]] const std::string& GetPath() const { return m_folder.GetPath(); }

private:
    ScratchFolder m_folder;
    std::string m_saved;
};
