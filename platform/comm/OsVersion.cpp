/*
 * Turns a Windows version description into one flag word: a version bit and, for the NT family, a
 * product bit combined with it. GetOSVersionFlags passes it a fixed description instead of asking
 * the system.
 */
#include "platform/comm/OsVersion.h"

#include "host/Paths.h"

namespace
{

u32 NtVersionFlags(u32 nMajor, u32 nMinor)
{
    if (nMajor <= 4)
        return OS_NT4;
    if (nMajor == 5)
        return nMinor == 0 ? OS_NT50 : nMinor == 1 ? OS_NT51 : 0;
    // A minor number without a bit of its own gives 0, so 6.3 leaves the product bit alone, while
    // 10.0 gets OS_NT_LATER below.
    if (nMajor == 6)
        return nMinor == 0 ? OS_NT60 : nMinor == 1 ? OS_NT61 : nMinor == 2 ? OS_NT62 : 0;
    return OS_NT_LATER;
}

u32 NtProductFlags(const OsVersionInfo& info)
{
    if (info.bExtended)
    {
        switch (info.eProduct)
        {
        case OsProduct::Workstation:
            return OS_PRODUCT_WORKSTATION;
        case OsProduct::Server:
            return OS_PRODUCT_SERVER;
        case OsProduct::DomainController:
            return OS_PRODUCT_DOMAIN_CONTROLLER;
        case OsProduct::Unknown:
            return 0;
        }
        return 0;
    }
    // Reached only without the extended form. A text that matches neither name adds no product
    // bit.
    if (host::EqualsNoCase(info.productType, "WINNT"))
        return OS_PRODUCT_WINNT;
    if (host::EqualsNoCase(info.productType, "SERVERNT"))
        return OS_PRODUCT_SERVER;
    return 0;
}

} // namespace

u32 ComputeOSVersionFlags(const OsVersionInfo& info)
{
    switch (info.ePlatform)
    {
    case OsPlatform::Win32s:
        return OS_WIN32S;
    case OsPlatform::Windows9x:
        // 4.0 and below count as 95, then 4.10 is 98 and 4.90 is ME.
        if (info.nMajor < 4 || (info.nMajor == 4 && info.nMinor == 0))
            return OS_WIN95;
        return info.nMinor == 10 ? OS_WIN98 : info.nMinor == 90 ? OS_WINME : 0;
    case OsPlatform::WindowsNT:
        return NtVersionFlags(info.nMajor, info.nMinor) | NtProductFlags(info);
    }
    return 0;
}

int GetOSVersionFlags(u32& nFlags)
{
    const OsVersionInfo host{.ePlatform = OsPlatform::WindowsNT,
                             .nMajor = 6,
                             .nMinor = 1,
                             .bExtended = true,
                             .eProduct = OsProduct::Workstation,
                             .productType = {}};
    // The word comes out as 0x100 | 0x20000 = 0x20100.
    nFlags = ComputeOSVersionFlags(host);
    return 1;
}
