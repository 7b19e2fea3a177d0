#include "host/PagePrefault.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace host
{

namespace
{

// The whole pages within a block; where the kernel cannot do this the pages come in as they are
// first written, as they would have.
void Populate(std::span<u8> block)
{
    static const auto nPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto nStart = reinterpret_cast<std::uintptr_t>(block.data());
    const std::uintptr_t nFirst = (nStart + nPage - 1) & ~(nPage - 1);
    const std::uintptr_t nEnd = (nStart + block.size()) & ~(nPage - 1);
    if (nEnd > nFirst)
        static_cast<void>(madvise(reinterpret_cast<void*>(nFirst), nEnd - nFirst, MADV_POPULATE_WRITE));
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
