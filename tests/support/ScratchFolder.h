#pragma once

#include <string>

// A fresh folder under /tmp for one test, removed with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};
