#include "host/PagePrefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace host
{

namespace
{

// One byte of each page read from this thread. A virtual machine may map a page for the program
// only at its first touch from user space, after the kernel has made it present, and that touch
// costs as much again as the fault: made here, it is not made by the thread that draws. The bytes
// read are thrown away, so a write meanwhile races with nothing that is kept, and the checker of
// threads is not shown these reads.
[[gnu::no_sanitize("thread")]] void TouchPages(std::uintptr_t nFirst, std::uintptr_t nEnd,
                                               std::uintptr_t nPage)
{
    for (std::uintptr_t nAt = nFirst; nAt < nEnd; nAt += nPage)
        static_cast<void>(*reinterpret_cast<const volatile u8*>(nAt));
}

// The whole pages within a block; where the kernel cannot do this the pages come in as they are
// first written, as they would have.
void Populate(std::span<u8> block)
{
    static const auto nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto nStart = reinterpret_cast<std::uintptr_t>(block.data());
    const std::uintptr_t nFirst = (nStart + nPage - 1) & ~(nPage - 1);
    const std::uintptr_t nEnd = (nStart + block.size()) & ~(nPage - 1);
    if (nEnd > nFirst && madvise(reinterpret_cast<void*>(nFirst), nEnd - nFirst, MADV_POPULATE_WRITE) == 0)
        TouchPages(nFirst, nEnd, nPage);
}

} // namespace

PagePrefault::PagePrefault(std::vector<std::span<u8>> blocks)
    : m_thread(
          [blocks = std::move(blocks)]
          {
              for (const std::span<u8> block : blocks)
                  Populate(block);
          })
{
}

void PagePrefault::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace host
