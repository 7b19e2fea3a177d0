#pragma once

#include "tests/support/ScratchFolder.h"

#include <optional>
#include <string>

// A scratch folder made the user's runtime folder (XDG_RUNTIME_DIR) for one test, so that the
// hall link's sockets of one test meet no others; the previous setting comes back when the
// scope ends. Programs the test starts inherit it.
class RuntimeFolderScope
{
public:
    RuntimeFolderScope();
    ~RuntimeFolderScope();
    RuntimeFolderScope(const RuntimeFolderScope&) = delete;
    RuntimeFolderScope& operator=(const RuntimeFolderScope&) = delete;

    [[nodiscard]] const std::string& GetPath() const { return m_folder.GetPath(); }

private:
    ScratchFolder m_folder;
    std::optional<std::string> m_saved;
};
