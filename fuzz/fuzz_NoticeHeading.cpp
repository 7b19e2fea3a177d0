#include "frame_ui/controls/NoticeBoxParts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A requester's name from the server goes into the notice heading's markup: whatever its bytes,
// the neutralised name holds no byte that could open or close a tag, and stays bounded.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string_view name(reinterpret_cast<const char*>(pData), nSize);
    const std::string safe = NeutraliseMarkup(name);
    if (safe.find_first_of("<>") != std::string::npos || safe.size() > 3 * nSize)
        __builtin_trap();
    return 0;
}
