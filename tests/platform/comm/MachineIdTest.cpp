/*
 * Checks how a machine identifier is formed from network adapter addresses, and how a stored or
 * newly made one takes over when there are none. The fixture builds a fake adapter folder and
 * points XDG_CONFIG_HOME at a scratch folder, so the settings that hold the stored identifier
 * start out empty for each test. The last test reads the hall's paths from the same settings.
 */
#include "platform/comm/MachineId.h"

#include "host/Files.h"
#include "host/Paths.h"
#include "host/Profile.h"
#include "platform/comm/HallPaths.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

class MachineIdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* pOld = std::getenv("XDG_CONFIG_HOME");
        m_bHadConfig = pOld != nullptr;
        // The text is copied before setenv, which may invalidate the pointer getenv returned. The
        // separate flag tells a variable that was unset from one that was empty, so TearDown can
        // restore either.
        if (pOld != nullptr)
            m_oldConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        m_netFolder = m_net.GetPath() + "/net";
        std::filesystem::create_directories(m_netFolder);
    }

    void TearDown() override
    {
        if (m_bHadConfig)
            setenv("XDG_CONFIG_HOME", m_oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    // Follows the layout of Linux's /sys/class/net: a folder per adapter with one-line type and
    // address files.
    void AddAdapter(const std::string& name, const std::string& type, const std::string& address)
    {
        const std::string folder = m_netFolder + "/" + name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/type") << type << "\n";
        std::ofstream(folder + "/address") << address << "\n";
    }

    std::string Identify()
    {
        // The old text shows that the buffer is overwritten and terminated.
        char szId[32] = "left over";
        GetMachineIdFrom(m_netFolder, szId);
        return szId;
    }

    ScratchFolder m_config;
    ScratchFolder m_net;
    std::string m_netFolder;
    std::string m_oldConfig;
    bool m_bHadConfig = false;
};

TEST_F(MachineIdTest, EthernetAdaptersGiveTheIdentifierInNameOrder)
{
    // Type 1 is Ethernet; the loopback, the other type and the all-zero address are passed over.
    // eth1 is made before eth0 to show that names decide the order.
    AddAdapter("lo", "772", "00:00:00:00:00:00");
    AddAdapter("eth1", "1", "aa:bb:cc:dd:ee:ff");
    AddAdapter("eth0", "1", "00:1A:2B:3C:4D:5E");
    AddAdapter("eth2", "1", "00:00:00:00:00:00");
    AddAdapter("wwan0", "65534", "12:34:56:78:9a:bc");
    u8 buffer[ADAPTER_BUFFER_SIZE] = {};
    EXPECT_EQ(GetAdapterAddresses(buffer, m_netFolder), 2);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[6], 0xaa);
    // Two addresses give 24 digits, and seven zeros fill up to 31, which with the terminator takes
    // all 32 characters.
    EXPECT_EQ(Identify(), "001a2b3c4d5eaabbccddeeff0000000");
}

TEST_F(MachineIdTest, OneAdapterIsPaddedWithZeros)
{
    AddAdapter("eth0", "1", "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(Identify(), "001a2b3c4d5e" + std::string(19, '0'));
}

TEST_F(MachineIdTest, WithoutAdaptersTheStoredIdentifierIsUsedTrimmedOrMade)
{
    u8 buffer[ADAPTER_BUFFER_SIZE] = {};
    // A folder that cannot be read gives -1, unlike a count of adapters.
    EXPECT_EQ(GetAdapterAddresses(buffer, m_netFolder + "/missing"), -1);

    const std::string made = Identify();
    ASSERT_EQ(made.size(), 30u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(host::GetProfileString("SYSTEM", "UniqueID", "", GetHallSettingsPath()), made);
    // The second call finds the stored identifier and must not make another.
    EXPECT_EQ(Identify(), made);

    std::filesystem::remove_all(m_netFolder);
    ASSERT_TRUE(host::WriteProfileString("SYSTEM", "UniqueID", "\"  5f3e  \"", GetHallSettingsPath()));
    // Quotes and the spaces inside them are removed, and a short stored identifier is not padded.
    EXPECT_EQ(Identify(), "5f3e");
}

TEST_F(MachineIdTest, HallPathsComeFromTheSettingsFile)
{
    std::string out = "x";
    GetHallFolder(out);
    EXPECT_EQ(out, "");
    ASSERT_TRUE(host::MakeFolders(host::GetSystemFolder()));
    ASSERT_TRUE(
        host::WriteProfileString("SYSTEM", "ExePath", "C:\\Games\\Hall\\hall.exe", GetHallSettingsPath()));
    GetHallExePath(out);
    EXPECT_EQ(out, "C:\\Games\\Hall\\hall.exe");
    GetHallFolder(out);
    // The folder keeps its trailing backslash.
    EXPECT_EQ(out, "C:\\Games\\Hall\\");
    GetAdvertDomainPath(out);
    EXPECT_EQ(out, "C:\\Games\\Hall\\Share\\advert\\domain.dat");
}

} // namespace
