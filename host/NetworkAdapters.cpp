/*
 * Lists the addresses of physical Ethernet adapters from a folder laid out like sysfs, one entry
 * per device. The entry paths are gathered and sorted first, since a directory is read in no fixed
 * order; each then has to pass a check of where its link leads, of its type file and of its
 * address file. An entry that fails a check is skipped without failing the call.
 */
#include "host/NetworkAdapters.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

namespace host
{

namespace
{

constexpr int ARP_TYPE_ETHERNET = 1;

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

bool ParseAddress(const std::string& text, HardwareAddress& address)
{
    // Six pairs of digits and five colons make 17 characters, so the fixed offsets below stay
    // inside the text.
    if (text.size() != 17)
        return false;
    for (std::size_t i = 0; i < address.size(); ++i)
    {
        const std::string pair = text.substr(i * 3, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) ||
            !std::isxdigit(static_cast<unsigned char>(pair[1])) || (i < 5 && text[i * 3 + 2] != ':'))
            return false;
        address[i] = static_cast<u8>(std::stoi(pair, nullptr, 16));
    }
    return std::any_of(address.begin(), address.end(), [](u8 n) { return n != 0; });
}

} // namespace

bool ListEthernetAddresses(std::vector<HardwareAddress>& out, std::string_view netFolder)
{
    out.clear();
    std::error_code error;
    std::filesystem::directory_iterator entries(std::filesystem::path(netFolder), error);
    if (error)
        return false;
    std::vector<std::filesystem::path> devices;
    for (const auto& entry : entries)
        devices.push_back(entry.path());
    std::sort(devices.begin(), devices.end());
    for (const auto& device : devices)
    {
        // Entries in /sys/class/net are links, and those without hardware lead into
        // /sys/devices/virtual, which shows only once the link is resolved.
        const std::filesystem::path real = std::filesystem::canonical(device, error);
        if (error || real.string().find("/virtual/") != std::string::npos)
            continue;
        if (ReadFirstLine(device / "type") != std::to_string(ARP_TYPE_ETHERNET))
            continue;
        HardwareAddress address{};
        if (ParseAddress(ReadFirstLine(device / "address"), address))
            out.push_back(address);
    }
    return true;
}

} // namespace host
