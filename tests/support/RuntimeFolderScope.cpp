/*
 * Points XDG_RUNTIME_DIR at a scratch folder for the object's lifetime.
 */
#include "tests/support/RuntimeFolderScope.h"

#include <cstdlib>

RuntimeFolderScope::RuntimeFolderScope()
{
    // Copied before setenv, which may invalidate the pointer; an empty m_saved means the variable
    // was unset.
    if (const char* pOld = std::getenv("XDG_RUNTIME_DIR"))
        m_saved = pOld;
    setenv("XDG_RUNTIME_DIR", m_folder.GetPath().c_str(), 1);
}

RuntimeFolderScope::~RuntimeFolderScope()
{
    if (m_saved)
        setenv("XDG_RUNTIME_DIR", m_saved->c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
