// qvhostlist: writes the advert browser's allowed-host list, one enciphered 64-byte record a
// name, under the [CRYPT] HostListKey of a game ini (the built-in key when it has none).
//   qvhostlist <domain.dat> <game.ini> <host>...
#include "platform/comm/CryptKeys.h"
#include "platform/comm/HostList.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: qvhostlist <domain.dat> <game.ini> <host>...\n");
        return 2;
    }
    const std::vector<std::string> names(argv + 3, argv + argc);
    const CryptKey key = LoadCryptKey(std::filesystem::absolute(argv[2]).string(), CryptKeyKind::HostList);
    std::vector<u8> data;
    if (!EncodeAllowedHosts(names, key, data))
    {
        std::fprintf(stderr, "qvhostlist: a host name is longer than 63 bytes or holds a zero byte\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush())
    {
        std::fprintf(stderr, "qvhostlist: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
