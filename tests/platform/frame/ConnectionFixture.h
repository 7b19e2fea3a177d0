#pragma once

#include "platform/frame/GameConnection.h"
#include "tests/peers/MessageQueueTarget.h"
#include "tests/peers/frame/TestGameServer.h"
#include "tests/platform/frame/FrameTestSupport.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WaitUntil.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// A test game server, and an application whose connection delivers to a test queue. The
// program folder and the user's configuration folder are scratch folders for the test. The
// application is the frame's test application or a game's, with its connection as `connection`.
template <typename App>
class BasicConnectionFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* pOld = std::getenv("XDG_CONFIG_HOME"))
            m_savedConfig = pOld;
        setenv("XDG_CONFIG_HOME", m_config.GetPath().c_str(), 1);
        ASSERT_TRUE(server.Start());
        app.connection.SetNotifyThread(&owner);
    }

    void TearDown() override
    {
        app.connection.Close();
        if (m_savedConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
    }

    // Connected, and the greeting (kept in `greeting`) taken by the server: what the server
    // sends then reaches the client.
    [[nodiscard]] bool Connect()
    {
        u32 nProxyFailed = 7;
        app.connection.InitCrypt();
        const bool bConnected = app.connection.ConnectServer("", "127.0.0.1", server.GetPort(), nProxyFailed);
        EXPECT_EQ(nProxyFailed, 0u);
        return bConnected && server.WaitGreeting(greeting, CONDITION_WAIT_MS);
    }

    ProgramFolderScope folder;
    TestGameServer server;
    MessageQueueTarget owner;
    App app;
    std::vector<u8> greeting;

private:
    ScratchFolder m_config;
    std::string m_savedConfig;
};

using ConnectionFixture = BasicConnectionFixture<TestFrameApp>;
