/*
 * Encodes the names first and touches the disk only once that has worked, so a name that does not
 * fit leaves no new folder or file behind.
 */
#include "tests/peers/HostListFile.h"

#include "host/Files.h"
#include "host/Paths.h"
#include "platform/comm/HostList.h"

bool WriteHostListFile(std::string_view path, const std::vector<std::string>& names, const CryptKey& key)
{
    std::vector<u8> data;
    if (!EncodeAllowedHosts(names, key, data))
        return false;
    const std::string hostPath = host::ToHostPath(path);
    const std::size_t nSlash = hostPath.rfind('/');
    if (nSlash != std::string::npos && !host::MakeFolders(hostPath.substr(0, nSlash)))
        return false;
    return host::WriteWholeFile(path, data);
}
