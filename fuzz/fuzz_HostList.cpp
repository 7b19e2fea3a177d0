// An allowed-host list file of any content: every whole record gives one name of at most 64
// bytes (the whole record when it holds no zero byte), a short tail none.
#include "fuzz/FuzzScratch.h"
#include "host/Files.h"
#include "platform/comm/HostList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string path = GetFuzzScratchFolder() + "/domain.dat";
    if (!host::WriteWholeFile(path, std::span<const u8>(pData, nSize)))
        return 0;
    std::vector<std::string> hosts;
    const i32 nCount = LoadAllowedHosts(path, GetDefaultCryptKey(CryptKeyKind::HostList), hosts);
    if (static_cast<std::size_t>(nCount) != nSize / HOST_LIST_RECORD_SIZE ||
        hosts.size() != nSize / HOST_LIST_RECORD_SIZE)
        std::abort();
    for (const std::string& name : hosts)
        if (name.size() > HOST_LIST_RECORD_SIZE)
            std::abort();
    return 0;
}
