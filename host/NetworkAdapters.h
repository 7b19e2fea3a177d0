#pragma once

#include "host/Types.h"

#include <array>
#include <string_view>
#include <vector>

namespace host
{

using HardwareAddress = std::array<u8, 6>;

constexpr const char* SYSTEM_NET_FOLDER = "/sys/class/net";

// The hardware addresses of this machine's Ethernet adapters, ordered by adapter name so that
// every call gives the same list: devices of Ethernet type with a non-zero 6-byte address;
// loopback and virtual devices (bridges, tunnels, container links) come and go and are left
// out. False when the adapter list cannot be read.
[[nodiscard]] bool ListEthernetAddresses(std::vector<HardwareAddress>& out,
                                         std::string_view netFolder = SYSTEM_NET_FOLDER);

} // namespace host
