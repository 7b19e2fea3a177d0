#pragma once

#include <utility>

namespace host
{

// Runs the work and tells whether it finished. An exception that the work lets escape is
// caught here and reported as a fault, so the caller can switch off the part that failed
// and carry on; nothing is rethrown.
template <class Work>
[[nodiscard]] bool RunGuarded(Work&& work) noexcept
{
    try
    {
        std::forward<Work>(work)();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace host
