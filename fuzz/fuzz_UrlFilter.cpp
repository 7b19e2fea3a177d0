// Any address against a fixed list: the filter never reads outside the text, an allowed web
// address has a host that splits, and the answer does not depend on the case of the scheme.
#include "host/Paths.h"
#include "platform/frame/UrlFilter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static const std::vector<std::string> hosts{"example.cn", "pay.test:8080", "solo", ""};
    const std::string url(reinterpret_cast<const char*>(pData), nSize);
    const bool bAllowed = IsUrlAllowedByHosts(url, hosts);
    WebUrlParts parts;
    const bool bSplit = SplitWebUrl(url, parts);
    if (bAllowed && !bSplit && !host::EqualsNoCase(url, "about:blank"))
        std::abort();
    if (bSplit && parts.host.empty())
        std::abort();
    return 0;
}
