#pragma once

#include "host/Types.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/peers/mahjong/TestMahjongTable.h"
#include "tests/support/app/CountedConnection.h"
#include "tests/support/app/TestFrameApp.h"
#include "variant/VariantApp.h"
#include "variant/VariantConnection.h"

#include <cstddef>
#include <span>

// The variant's application with its handler and table data, as the program has them, and the
// program's connection with its requests counted, at a table of the test server in its room; the
// play area is the test's.
class VariantWindowApp : public TestAppOf<CVariantApp>
{
public:
    [[nodiscard]] CGameConnection* GetConnection() override { return &gameConnection; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return CVariantApp::GetNotifyHandler(); }
    [[nodiscard]] CGameTableData* GetTableData() override { return CVariantApp::GetTableData(); }
    [[nodiscard]] std::span<u8> GetTableDataBufferA() override { return CVariantApp::GetTableDataBufferA(); }
    [[nodiscard]] std::span<u8> GetTableDataBufferB() override { return CVariantApp::GetTableDataBufferB(); }

    // The table's players in their chairs, as the hall gives them, and me in mine.
    void SitAt(const TestMahjongTable::Config& config, i32 nChair, u32 nRoom, u32 nTable)
    {
        EnterTable(config, nRoom, nTable);
        HallCommandLine& line = GetCommandLineFields();
        line.nUserId = static_cast<i32>(config.userIds[static_cast<std::size_t>(nChair)]);
        line.nChair = nChair;
        line.nLookOn = 0;
    }
    // The same with the config's onlooker looking on at the chair.
    void LookOnAt(const TestMahjongTable::Config& config, i32 nChair, u32 nRoom, u32 nTable)
    {
        EnterTable(config, nRoom, nTable);
        HallCommandLine& line = GetCommandLineFields();
        line.nUserId = static_cast<i32>(config.nOnlookerUserId);
        line.nChair = nChair;
        line.nLookOn = 1;
    }

    CountedConnection<CVariantConnection> gameConnection;

private:
    void EnterTable(const TestMahjongTable::Config& config, u32 nRoom, u32 nTable)
    {
        for (i32 nSeated = 0; nSeated < TestMahjongTable::CHAIRS; ++nSeated)
            Seat(nSeated, config.userIds[static_cast<std::size_t>(nSeated)], "player");
        GetRoomRecord().nRoomId = nRoom;
        GetTableRecord().nTableNo = nTable;
    }
};
