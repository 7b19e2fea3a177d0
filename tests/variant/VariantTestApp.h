/*
 * Supplies test doubles for the variant's application and helpers for building the byte records
 * fed to it. TestVariantApp overrides the getters for the play area, root view and side panel, so
 * code that asks the app for them gets the recording objects it owns by default. Calls on those
 * objects become entries in `calls` and `boxes`, which a test reads back to check what happened
 * and in what order. Neither list is cleared here, so entries pile up until the test empties them.
 */
#pragma once

#include "engine/objects/EngineObject.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/HallCommandLine.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "tests/support/app/TestFrameApp.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"

#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The variant's play area as a test double: a line per reaction the handler called, in order.
class RecordingVariantView : public CVariantMainView
{
public:
    // None of the overrides in this class calls its base version, so a reaction leaves a line and
    // changes nothing else in the view.
    void OnGameStart() override { calls.emplace_back("start"); }
    void OnGameEnd(std::span<const u8> record) override { Add("end", record); }
    void ResetSeatTiles() override { calls.emplace_back("reset"); }
    void RestoreSeats() override { calls.emplace_back("restore"); }
    void OnPlayerReady(i32 nChair) override { calls.push_back("ready " + std::to_string(nChair)); }
    using CVariantMainView::OnTileDrawn;
    using CVariantMainView::OnTileThrown;
    void OnTileDrawn(const DrawNotice& notice) override
    {
        calls.push_back("drawn " + std::to_string(notice.Chair()));
    }
    void OnTileThrown(const ThrowNotice& notice) override
    {
        calls.push_back("thrown " + std::to_string(notice.Kind()));
    }
    void OnGameMessage(const GameMessageHead& /*head*/, std::span<const u8> bytes) override
    {
        Add("message", bytes);
    }
    void OnHuDone(const HuDoneRecord& record) override { Add("hu", record.GetBytes()); }
    void OnTianJiaoNotify(std::span<const u8> record) override { Add("tianjiao", record); }
    void OnMingGangDone(u32 nCode, const VariantGangRecord& record) override
    {
        // Of the payments only the fourth entry is logged, so a difference in the others does not
        // show in the line.
        calls.push_back("gang " + std::to_string(nCode) + " " + std::to_string(record.aPayments[3]));
    }
    void OnTableChanged(std::span<const u8> record) override { Add("table", record); }
    void OnQrCodeText(std::span<const u8> record) override { Add("qr", record); }
    void UpdateLotteryButton(i32 nDraws) override { calls.push_back("draws " + std::to_string(nDraws)); }
    void OnLotteryBox(const LotteryBoxRecord& record) override
    {
        calls.push_back("box " + std::to_string(record.nPrizeAmount));
    }
    void OnLotteryState(const LotteryStateRecord& record) override
    {
        calls.push_back("state " + std::to_string(record.nState));
    }
    void OnLotteryCounts(const LotteryCountsRecord& record) override
    {
        calls.push_back("counts " + std::to_string(record.aWords[6]));
    }

    std::vector<std::string> calls;

private:
    // Logs the record's size in bytes, not its contents: a 12-byte record passed to OnGameEnd
    // gives "end 12".
    void Add(const char* pszName, std::span<const u8> record)
    {
        calls.push_back(std::string(pszName) + " " + std::to_string(record.size()));
    }
};

// A root view that keeps the boxes it was asked for.
class BoxKeepingView : public CGameViewBase
{
public:
    int ShowGameOverBox(std::string_view text, int nCountdown, u32 nStyle, std::string_view emote) override
    {
        // The views are copied into strings, so a kept box stays readable after the caller's text
        // is gone.
        boxes.push_back({std::string(text), nCountdown, nStyle, std::string(emote)});
        return 1;
    }

    struct Box
    {
        std::string text;
        int nCountdown = 0;
        u32 nStyle = 0;
        std::string emote;
    };
    std::vector<Box> boxes;
};

// The variant's application with the play area, root view and side panel the test gives.
class TestVariantApp : public CVariantApp
{
public:
    static constexpr u32 ME = 501;
    static constexpr u32 ROOM = 33;
    static constexpr u32 TABLE = 7;

    using CGameFrameData::GetRoundHistoryRecord;

    [[nodiscard]] engine::EngineObject* GetMainGame() override { return pMainGame; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return pView; }
    [[nodiscard]] engine::EngineObject* GetSidePanel() override { return pSidePanel; }

    // Me at that chair of the table, seated or looking on.
    void SitAt(i32 nChair, bool bLookOn = false)
    {
        // The identity is spread over three records, the command line, the room and the table, and
        // all are filled so that they agree.
        HallCommandLine& line = GetCommandLineFields();
        line.nUserId = ME;
        line.nChair = nChair;
        line.nLookOn = bLookOn ? 1 : 0;
        GetRoomRecord().nRoomId = ROOM;
        GetTableRecord().nTableNo = TABLE;
    }
    PlayerRecord& Seat(i32 nChair, u32 nUserId, std::string_view nickname)
    {
        // The chair must be one that has a seat record, as the pointer is dereferenced directly.
        return SeatPlayer(*GetSeatRecord(nChair), nChair, nUserId, nickname);
    }

    CVariantConnection& connection = GetVariantConnection();
    RecordingVariantView view;
    BoxKeepingView boxView;
    // These pointers can be redirected, or set to null, to change what the getters return from
    // then on.
    engine::EngineObject* pMainGame = &view;
    CGameViewBase* pView = &boxView;
    engine::EngineObject* pSidePanel = nullptr;
};

// Lays the words end to end in the machine's byte order, 4 bytes each: three words give 12 bytes,
// and an empty list an empty vector.
inline std::vector<u8> WordBytes(std::initializer_list<u32> words)
{
    std::vector<u8> bytes(words.size() * 4);
    if (!bytes.empty())
        std::memcpy(bytes.data(), std::data(words), bytes.size());
    return bytes;
}

// A word of a byte record, as the record holds it.
inline void PutWord(std::vector<u8>& bytes, std::size_t nWord, u32 nValue)
{
    // Overwrites in place and never grows the vector, which must already hold 4 * nWord + 4 bytes;
    // word 6 takes bytes 24 to 27.
    std::memcpy(bytes.data() + 4 * nWord, &nValue, sizeof(nValue));
}
