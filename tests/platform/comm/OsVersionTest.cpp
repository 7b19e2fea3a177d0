/*
 * Checks how a system description becomes version and product bits. Hand-made records go through
 * ComputeOSVersionFlags, so the table covers systems the test does not run on, and a second test
 * asks GetOSVersionFlags about the host itself.
 */
#include "platform/comm/OsVersion.h"

#include <gtest/gtest.h>

namespace
{

TEST(OsVersionTest, VersionsMapToTheirBits)
{
    struct Case
    {
        OsVersionInfo info;
        u32 nFlags;
    };
    // A version without a bit of its own adds nothing: 9x 4.50 gives 0, and NT 5.2 gives the
    // product bit alone. The NT 4.0 rows take their product from the string, while the 6.0 row,
    // with its flag true and its product Unknown, gets no product bit from the string.
    const Case cases[] = {
        {{OsPlatform::Win32s, 3, 10, false, OsProduct::Unknown, ""}, OS_WIN32S},
        {{OsPlatform::Windows9x, 4, 0, false, OsProduct::Unknown, ""}, OS_WIN95},
        {{OsPlatform::Windows9x, 4, 10, false, OsProduct::Unknown, ""}, OS_WIN98},
        {{OsPlatform::Windows9x, 4, 90, false, OsProduct::Unknown, ""}, OS_WINME},
        {{OsPlatform::Windows9x, 4, 50, false, OsProduct::Unknown, ""}, 0},
        {{OsPlatform::WindowsNT, 4, 0, false, OsProduct::Unknown, "winnt"}, OS_NT4 | OS_PRODUCT_WINNT},
        {{OsPlatform::WindowsNT, 4, 0, false, OsProduct::Unknown, "ServerNT"}, OS_NT4 | OS_PRODUCT_SERVER},
        {{OsPlatform::WindowsNT, 5, 0, true, OsProduct::Server, ""}, OS_NT50 | OS_PRODUCT_SERVER},
        {{OsPlatform::WindowsNT, 5, 1, true, OsProduct::Workstation, ""}, OS_NT51 | OS_PRODUCT_WORKSTATION},
        {{OsPlatform::WindowsNT, 5, 2, true, OsProduct::DomainController, ""}, OS_PRODUCT_DOMAIN_CONTROLLER},
        {{OsPlatform::WindowsNT, 6, 0, true, OsProduct::Unknown, "WINNT"}, OS_NT60},
        {{OsPlatform::WindowsNT, 6, 2, true, OsProduct::Workstation, ""}, OS_NT62 | OS_PRODUCT_WORKSTATION},
        {{OsPlatform::WindowsNT, 10, 0, true, OsProduct::Workstation, ""},
         OS_NT_LATER | OS_PRODUCT_WORKSTATION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeOSVersionFlags(c.info), c.nFlags) << c.info.nMajor << "." << c.info.nMinor;
}

TEST(OsVersionTest, ThisHostAnswersAsTheNtFamily)
{
    u32 nFlags = 0;
    ASSERT_EQ(GetOSVersionFlags(nFlags), 1);
    EXPECT_GE(nFlags, OS_NT4);
    // The match is exact, so one extra bit fails it.
    EXPECT_EQ(nFlags, OS_NT61 | OS_PRODUCT_WORKSTATION);
}

} // namespace
