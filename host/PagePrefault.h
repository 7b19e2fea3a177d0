#pragma once

#include "host/Types.h"

#include <span>
#include <thread>
#include <vector>

namespace host
{

// Makes the pages of new memory present for writing on a thread of its own while the caller goes
// on, so that the first drawing into a large buffer finds its memory there instead of faulting it
// in page by page (on a virtual machine each fault is dear). The bytes are left as they are: the
// memory may be used meanwhile. The thread is waited for when this goes, which comes before the
// memory is given back.
class PagePrefault
{
public:
    PagePrefault() = default;
    explicit PagePrefault(std::vector<std::span<u8>> blocks);
    PagePrefault(PagePrefault&&) = default;
    PagePrefault& operator=(PagePrefault&&) = default;
    ~PagePrefault() = default;

    // Waits until the pages are in.
    void Wait();

private:
    std::jthread m_thread;
};

} // namespace host
