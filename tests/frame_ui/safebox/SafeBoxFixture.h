#pragma once

#include "host/Files.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"
#include "tests/support/ProgramFolderScope.h"
#include "tests/support/stage/StageFixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace frame::test
{

constexpr u32 SAFEBOX_USER = 501;
constexpr i32 SAFEBOX_CHAIR = 1;
constexpr i32 SAFEBOX_CHALLENGE = 1234;
constexpr u32 SAFEBOX_ANSWER = 5678;

// A seated player of "四川麻将" in a silver room that allows the safe box, connected to the test
// server that keeps his safe box, with the hall's folder and the game's ini in a scratch program
// folder. The table is set before the stage is made (SetUpTable), so that the side panel sees it.
class SafeBoxFixture : public StageFixture
{
protected:
    void SetUp() override
    {
        StageFixture::SetUp();
        SetUpTable();
        StartScreen();
        ASSERT_TRUE(ConnectToServer());
        ASSERT_TRUE(host::MakeFolders(GetHallFolder() + "users"));
        PlaceHall(GetHallFolder());
        SetAccount(1000);
    }

    void SetUpTable()
    {
        HallCommandLine& line = app.GetCommandLineFields();
        line.nUserId = SAFEBOX_USER;
        line.nChair = SAFEBOX_CHAIR;
        SetTextField(line.szGameName, "四川麻将");
        SetPlace(true, true, true);
        PlayerRecord* pMe = app.GetSeatRecord(SAFEBOX_CHAIR);
        pMe->nUserId = SAFEBOX_USER;
        pMe->nChair = SAFEBOX_CHAIR;
    }

    void SetPlace(bool bSeated, bool bSilverRoom, bool bConfigBit)
    {
        app.GetCommandLineFields().nLookOn = bSeated ? 0 : 1;
        app.GetRoomRecord().nOptions = bSilverRoom ? ROOM_OPTION_SILVER : 0;
        app.GetRoomRecord().nConfig = bConfigBit ? ROOM_CONFIG_1000000 : 0;
    }

    // The silver I carry, as the client and the server know it, and my safe box.
    void SetAccount(i32 nCarried, bool bProtected = false, i32 nInBox = 5000)
    {
        app.GetSeatRecord(SAFEBOX_CHAIR)->nSilver = nCarried;
        TestGameServer::SafeBoxAccount account;
        account.nAmount = nInBox;
        account.nCarried = nCarried;
        account.nChair = SAFEBOX_CHAIR;
        account.bProtected = bProtected;
        account.nChallenge = SAFEBOX_CHALLENGE;
        account.nAnswer = SAFEBOX_ANSWER;
        server.SetSafeBox(SAFEBOX_USER, account);
    }

    [[nodiscard]] std::string GetHallFolder() const { return m_program.GetPath() + "/hall/"; }
    [[nodiscard]] std::string GetUserFile() const { return GetHallFolder() + "users/501.dat"; }

    // The last box the stage was asked for.
    [[nodiscard]] const ShownBox& LastBox()
    {
        static const ShownBox none;
        EXPECT_FALSE(GetScreenStage().boxes.empty());
        return GetScreenStage().boxes.empty() ? none : GetScreenStage().boxes.back();
    }

    // The requests of the code the server received so far.
    [[nodiscard]] std::vector<TestGameServer::Request> RequestsOf(u32 nCode)
    {
        std::vector<TestGameServer::Request> found;
        for (const TestGameServer::Request& request : server.GetRequests())
        {
            if (request.nCode == nCode)
                found.push_back(request);
        }
        return found;
    }

    [[nodiscard]] static u32 WordAt(const TestGameServer::Request& request, std::size_t nOffset)
    {
        u32 nWord = 0;
        if (request.data.size() >= nOffset + 4)
            std::memcpy(&nWord, request.data.data() + nOffset, 4);
        return nWord;
    }

    static void Send(engine::EngineNode& node, u32 nCode)
    {
        node.OnEvent(engine::MakeEngineEvent(node.GetId(), nCode));
    }

private:
    ProgramFolderScope m_program;
};

} // namespace frame::test
