/*
 * Swaps the host's program folder for a scratch one and restores the saved one before the scratch
 * folder is removed.
 */
#include "tests/support/ProgramFolderScope.h"

#include "host/Paths.h"

ProgramFolderScope::ProgramFolderScope() : m_saved(host::GetProgramFolder())
{
    host::SetProgramFolder(m_folder.GetPath());
}

ProgramFolderScope::~ProgramFolderScope()
{
    host::SetProgramFolder(m_saved);
}
