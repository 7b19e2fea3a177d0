#pragma once

#include "host/Types.h"

#include <string>
#include <string_view>

constexpr u32 ADAPTER_BUFFER_SIZE = 128;
constexpr u32 MACHINE_ID_DIGITS = 31;

// The identifier that goes into requests to the game server: at most 31 lowercase hex digits,
// from the Ethernet adapters, else the hall's stored "UniqueID" (made and stored when missing).
void GetMachineId(char (&szOut)[32]);

// The hardware addresses of the Ethernet adapters one after the other in buffer (at most 128
// bytes); their number, -1 when the adapter list cannot be read. netFolder: where the system
// lists its adapters.
[[nodiscard]] int GetAdapterAddresses(u8 (&buffer)[ADAPTER_BUFFER_SIZE], std::string_view netFolder);

// The same on this machine's adapter list.
[[nodiscard]] int GetAdapterAddresses(u8 (&buffer)[ADAPTER_BUFFER_SIZE]);

// The identifier made from a machine's adapters, or from the settings file when it has none.
void GetMachineIdFrom(std::string_view netFolder, char (&szOut)[32]);
