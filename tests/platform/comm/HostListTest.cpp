/*
 * Checks the enciphered list of allowed hosts, a row of fixed 64-byte records: encoding names,
 * reading them back from a file or from memory, and refusing names a record cannot hold.
 */
#include "platform/comm/HostList.h"

#include "host/Files.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{

const CryptKey KEY = GetDefaultCryptKey(CryptKeyKind::HostList);

TEST(HostListTest, WholeRecordsAreReadLowerCasedAndAShortTailIsIgnored)
{
    std::vector<u8> data;
    ASSERT_TRUE(EncodeAllowedHosts(std::vector<std::string>{"Example.CN", "pay.test:8080"}, KEY, data));
    ASSERT_EQ(data.size(), 128u);
    data.push_back(0x11);
    data.push_back(0x22); // 130 bytes: two records and two stray bytes

    ScratchFolder folder;
    const std::string path = folder.GetPath() + "/domain.dat";
    ASSERT_TRUE(host::WriteWholeFile(path, data));
    std::vector<std::string> hosts{"kept"};
    // New names go behind those already in the list. The result here is 3 with one name present
    // beforehand; the same 130 bytes read into an empty list below give 2.
    EXPECT_EQ(LoadAllowedHosts(path, KEY, hosts), 3);
    EXPECT_EQ(hosts, (std::vector<std::string>{"kept", "example.cn", "pay.test:8080"}));

    // A missing file leaves the list as it was; a wrong key reads garbage, not past the record.
    std::vector<std::string> none{"kept"};
    EXPECT_EQ(LoadAllowedHosts(folder.GetPath() + "/missing.dat", KEY, none), 0);
    EXPECT_EQ(none, std::vector<std::string>{"kept"});
    std::vector<std::string> garbled;
    EXPECT_EQ(ReadAllowedHosts(data, GetDefaultCryptKey(CryptKeyKind::Hall), garbled), 2);
    for (const std::string& name : garbled)
        EXPECT_LT(name.size(), HOST_LIST_RECORD_SIZE + 1);
}

TEST(HostListTest, NamesThatDoNotFitARecordAreRefused)
{
    std::vector<u8> data{1, 2, 3};
    // 63 characters are the longest name that fits; 64 are refused.
    EXPECT_TRUE(EncodeAllowedHosts(std::vector<std::string>{std::string(63, 'a')}, KEY, data));
    EXPECT_EQ(data.size(), HOST_LIST_RECORD_SIZE);
    EXPECT_FALSE(EncodeAllowedHosts(std::vector<std::string>{"a.cn", std::string(64, 'a')}, KEY, data));
    // One bad name fails the whole list and empties the output, although a.cn would have fitted.
    EXPECT_TRUE(data.empty());
    // The explicit length 3 keeps the zero inside the name.
    EXPECT_FALSE(EncodeAllowedHosts(std::vector<std::string>{std::string("a\0b", 3)}, KEY, data));
}

} // namespace
