/*
 * Derives a machine's identifier from its Ethernet addresses, or failing that from the hall's
 * settings, or failing that by making a new one. Only a newly made identifier is written to the
 * settings, where a later call without adapters can find it. The folder parameter lets a caller
 * choose where adapters are looked up.
 */
#include "platform/comm/MachineId.h"

#include "host/Files.h"
#include "host/NetworkAdapters.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/CommUtils.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/comm/HallPaths.h"

#include <cstring>

int GetAdapterAddresses(u8 (&buffer)[ADAPTER_BUFFER_SIZE], std::string_view netFolder)
{
    std::vector<host::HardwareAddress> addresses;
    if (!host::ListEthernetAddresses(addresses, netFolder))
        return -1;
    int nCount = 0;
    std::size_t nOffset = 0;
    for (const auto& address : addresses)
    {
        // Whole addresses only: one that would not fit ends the list and is not counted.
        if (nOffset + address.size() > ADAPTER_BUFFER_SIZE)
            break;
        std::memcpy(buffer + nOffset, address.data(), address.size());
        nOffset += address.size();
        ++nCount;
    }
    return nCount;
}

int GetAdapterAddresses(u8 (&buffer)[ADAPTER_BUFFER_SIZE])
{
    return GetAdapterAddresses(buffer, host::SYSTEM_NET_FOLDER);
}

void GetMachineIdFrom(std::string_view netFolder, char (&szOut)[32])
{
    // The copies below bring no terminating zero, so TrimSpaces relies on the zeros set here.
    std::memset(szOut, 0, sizeof(szOut));
    const std::string settings = GetHallSettingsPath();
    u8 buffer[ADAPTER_BUFFER_SIZE] = {};
    // Both no adapter (0) and a failed listing (-1) lead to the stored identifier.
    if (GetAdapterAddresses(buffer, netFolder) >= 1)
    {
        std::string hex;
        BytesToHex(buffer, ADAPTER_BUFFER_SIZE, hex);
        std::memcpy(szOut, hex.data(), MACHINE_ID_DIGITS);
    }
    else
    {
        const std::string stored =
            host::GetProfileString(HALL_SETTINGS_SECTION, HALL_KEY_UNIQUE_ID, "", settings);
        std::memcpy(szOut, stored.data(), std::min<std::size_t>(stored.size(), MACHINE_ID_DIGITS));
    }
    TrimSpaces(szOut);
    if (szOut[0] != 0)
        return;
    (void)MakeUniqueId(szOut);
    (void)host::MakeFolders(host::GetSystemFolder());
    (void)host::WriteProfileString(HALL_SETTINGS_SECTION, HALL_KEY_UNIQUE_ID, szOut, settings);
}

void GetMachineId(char (&szOut)[32])
{
    GetMachineIdFrom(host::SYSTEM_NET_FOLDER, szOut);
}
