/*
 * Gives tests a mahjong application that runs without a server, together with helpers that turn
 * records and words into raw bytes. The app owns its connection, handler, table data and recording
 * view, and its overridden getters hand these out, so code under test works on the objects the
 * test inspects. A test seats itself with SitAt and others with Seat, then writes the state and
 * end vectors directly.
 */
#pragma once

#include "mahjong/MahjongApp.h"
#include "mahjong/MahjongConnection.h"
#include "mahjong/MahjongNotifyHandler.h"
#include "mahjong/MahjongRecords.h"
#include "mahjong/MahjongTableData.h"
#include "mahjong/MahjongView.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/app/TestFrameApp.h"
#include "tests/support/mahjong/RecordingMahjongView.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

// A record's first bytes, as a notification or reply carries them.
template <typename Record>
std::vector<u8> Bytes(const Record& record, std::size_t nLength = sizeof(Record))
{
    // The result is a copy cut to nLength, which lets a test build a short record. nLength must
    // not exceed the record's size, as the end iterator is not checked.
    const auto bytes = RecordBytes(record);
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nLength)};
}

inline std::vector<u8> Words(std::initializer_list<u32> words)
{
    std::vector<u8> bytes(words.size() * 4);
    // An empty list may give null data pointers, which memcpy must not receive even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

// Table data over a game-state record the test writes, and the ready records it was given.
class TestMahjongTableData : public CMahjongTableData
{
public:
    static constexpr std::size_t STATE_WORDS = 49;
    static constexpr std::size_t END_WORDS = 135;

    [[nodiscard]] bool IsChairReady(i32 nChair) const override
    {
        return nChair >= 0 && nChair < 4 && ready[static_cast<std::size_t>(nChair)];
    }
    // Restores the full 49 words even after a test emptied the vector; the ready flags stay as
    // they are.
    void ClearGameState() override { state.assign(STATE_WORDS, 0); }
    void SetSeatReady(std::span<const u8> record) override
    {
        const auto notice = ReadNotice<PlayerReadyNotice>(record);
        // Chairs from 4 up are ignored, as the array has four entries. A flag once set is not
        // cleared here.
        if (notice.head.nChair < 4)
            ready[notice.head.nChair] = true;
    }
    [[nodiscard]] std::span<u32> GetGameState() const override { return state; }
    [[nodiscard]] std::span<const u32> GetGameEnd() const override { return end; }

    // Mutable because the const GetGameState hands out writable words over this very vector.
    mutable std::vector<u32> state = std::vector<u32>(STATE_WORDS);
    std::vector<u32> end = std::vector<u32>(END_WORDS);
    bool ready[4] = {};
};

// A mahjong game's application as the tests make it: four chairs, the mahjong connection,
// handler and table data, and the play area and root view the test gives.
class TestMahjongApp : public CMahjongApp
{
public:
    TestMahjongApp() : CMahjongApp("vohq") {}

    using CGameFrameData::GetCommandLineFields;

    // Stays 4 even when a test gives the table data three chairs.
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameConnection* GetConnection() override { return &connection; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &handler; }
    [[nodiscard]] CGameTableData* GetTableData() override { return &data; }
    [[nodiscard]] CMahjongTableData* GetMahjongData() override { return &data; }
    [[nodiscard]] engine::EngineObject* GetMainGame() override { return pMainGame; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pView; }
    [[nodiscard]] bool IsRejectingHandViewAsks() const override { return bRejectAsks; }

    // Me at that chair of table 7 in room 33, seated or looking on.
    void SitAt(i32 nChair, bool bLookOn = false)
    {
        HallCommandLine& line = GetCommandLineFields();
        line.nUserId = ME;
        line.nChair = nChair;
        line.nLookOn = bLookOn ? 1 : 0;
        GetRoomRecord().nRoomId = ROOM;
        GetTableRecord().nTableNo = TABLE;
    }
    PlayerRecord& Seat(i32 nChair, u32 nUserId, std::string_view nickname)
    {
        // Needs a chair that has a seat record, since the pointer is dereferenced at once.
        return SeatPlayer(*GetSeatRecord(nChair), nChair, nUserId, nickname);
    }

    static constexpr u32 ME = 501;
    static constexpr u32 ROOM = 33;
    static constexpr u32 TABLE = 7;

    CMahjongConnection connection;
    CMahjongNotifyHandler handler;
    TestMahjongTableData data;
    RecordingMahjongView view;
    // Not owned. A test may point it at another object or at null, while pView stays null until a
    // test sets it.
    engine::EngineObject* pMainGame = &view;
    CGameViewBase* pView = nullptr;
    bool bRejectAsks = false;
};
