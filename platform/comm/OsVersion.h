#pragma once

#include "host/Types.h"

#include <string>

// Bits of the Windows version word that callers test (the NT family is 0x10 and above).
constexpr u32 OS_WIN32S = 0x1;
constexpr u32 OS_WIN95 = 0x2;
constexpr u32 OS_WIN98 = 0x4;
constexpr u32 OS_WINME = 0x8;
constexpr u32 OS_NT4 = 0x10;
constexpr u32 OS_NT50 = 0x20;
constexpr u32 OS_NT51 = 0x40;
constexpr u32 OS_NT60 = 0x80;
constexpr u32 OS_NT61 = 0x100;
constexpr u32 OS_NT62 = 0x200;
constexpr u32 OS_NT_LATER = 0x10000000;
constexpr u32 OS_PRODUCT_WORKSTATION = 0x20000;
constexpr u32 OS_PRODUCT_SERVER = 0x40000;
constexpr u32 OS_PRODUCT_DOMAIN_CONTROLLER = 0x80000;
constexpr u32 OS_PRODUCT_WINNT = 0x10000;

enum class OsPlatform
{
    Win32s,
    Windows9x,
    WindowsNT
};

enum class OsProduct
{
    Unknown,
    Workstation,
    DomainController,
    Server
};

// What the version query reports. Without the extended form the product type comes from the
// registry's ProductType text instead.
struct OsVersionInfo
{
    OsPlatform ePlatform = OsPlatform::WindowsNT;
    u32 nMajor = 0;
    u32 nMinor = 0;
    bool bExtended = false;
    OsProduct eProduct = OsProduct::Unknown;
    std::string productType;
};

// The flag word of one version description.
[[nodiscard]] u32 ComputeOSVersionFlags(const OsVersionInfo& info);

// 1 with the flags of the system we run on, 0 when its version cannot be read. This host
// answers as an NT 6.1 workstation, so callers take their NT-family paths.
[[nodiscard]] int GetOSVersionFlags(u32& nFlags);
