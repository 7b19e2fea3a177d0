/*
 * Fills a buffer through getrandom, which may deliver less than asked or be interrupted by a
 * signal, so it loops until all bytes are there.
 */
#include "host/Random.h"

#include <cerrno>
#include <sys/random.h>

namespace host
{

bool FillRandomBytes(std::span<u8> out)
{
    std::size_t nDone = 0;
    while (nDone < out.size())
    {
        const ssize_t nRead = getrandom(out.data() + nDone, out.size() - nDone, 0);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return false;
        nDone += static_cast<std::size_t>(nRead);
    }
    return true;
}

} // namespace host
