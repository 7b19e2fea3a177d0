#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>
#include <vector>

// A stand-in for the desktop's browser opener: an xdg-open first on PATH that writes the
// arguments of every call to a file and exits. PATH comes back when the scope ends.
class FakeBrowser
{
public:
    FakeBrowser();
    ~FakeBrowser();
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    struct Call
    {
        std::vector<std::string> args;
        // Where standard input, output and error were open, separated by spaces.
        std::string streams;
    };

    // The calls that have finished, in no particular order.
    [[nodiscard]] std::vector<Call> GetCalls() const;
    [[nodiscard]] std::vector<std::vector<std::string>> GetArgumentLists() const;
    // Waits (bounded) until that many calls have finished; false when they did not.
    [[nodiscard]] bool WaitForCalls(std::size_t nCount) const;

private:
    ScratchFolder m_folder;
    std::string m_savedPath;
    bool m_bHadPath = false;
};

// Whether this process has a child that has exited and not been reaped.
[[nodiscard]] bool HasUnreapedChild();
