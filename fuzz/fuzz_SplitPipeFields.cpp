#include "platform/comm/CommUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The hall's command line is split with SplitPipeFields; any bytes must split within the limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize == 0)
        return 0;
    const int nMax = pData[0] % 40;
    std::vector<char> text(pData + 1, pData + nSize);
    text.push_back('\0');
    std::vector<char*> fields(static_cast<std::size_t>(nMax > 0 ? nMax : 1), nullptr);
    char* pRest = nullptr;
    const int nCount = SplitPipeFields(text.data(), fields.data(), nMax, &pRest);
    if (nCount < 0 || nCount > nMax)
        __builtin_trap();
    for (int i = 0; i < nCount; ++i)
        (void)std::strlen(fields[static_cast<std::size_t>(i)]);
    return 0;
}
