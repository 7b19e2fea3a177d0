#pragma once

#include "host/Types.h"
#include "platform/comm/CommLog.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameFrameData.h"
#include "platform/frame/GameViewBase.h"
#include "platform/frame/MatchRecords.h"
#include "platform/frame/RecordFields.h"
#include "platform/frame/RoomRecords.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// The frame targets' application: a table with me at chair 1 and another player at chair 0,
// the base view (every screen empty) unless a target gives its stage, table-data buffers of 64
// bytes, and refusals of the match entry kept instead of shown.
class FuzzFrameApp : public CGameFrameApp
{
public:
    static constexpr i32 ME = 501;

    // Bits of the selector byte: match mode, silver room, safe-box rooms, onlooker.
    explicit FuzzFrameApp(u8 nSelector) : CGameFrameApp("vohq", 21376, 6, 0) { Reset(nSelector); }

    // The table as the selector makes it, whatever notifications did to it before: for a target
    // that keeps its application from one input to the next.
    void Reset(u8 nSelector)
    {
        m_bMatch = (nSelector & 0x1) != 0;
        ClearGamePlaying();
        GetCommandLineFields().nUserId = ME;
        GetCommandLineFields().nChair = 1;
        GetCommandLineFields().nTableNo = 0;
        GetCommandLineFields().nLookOn = (nSelector & 0x8) != 0 ? 1 : 0;
        GetRoomRecord().nOptions = (nSelector & 0x2) != 0 ? ROOM_OPTION_SILVER : 0;
        GetRoomRecord().nConfig = (nSelector & 0x4) != 0 ? 0x10000CA : 0x48;
        GetTableRecord() = TableRecord{};
        GetMatchRecord() = MatchRecord{};
        ClearSeats();
        for (i32 i = 0; i < static_cast<i32>(MAX_ONLOOKERS); ++i)
            *GetOnlookerRecord(i) = PlayerRecord{};
        PlayerRecord me;
        me.nUserId = ME;
        me.nChair = 1;
        SetTextField(me.szNickname, "me");
        *GetSeatRecord(1) = me;
        PlayerRecord other = me;
        other.nUserId = 600;
        other.nChair = 0;
        *GetSeatRecord(0) = other;
    }

    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] bool IsMatchMode() const override { return m_bMatch; }
    [[nodiscard]] std::span<u8> GetTableDataBufferA() override { return m_bufferA; }
    [[nodiscard]] std::span<u8> GetTableDataBufferB() override { return m_bufferB; }
    [[nodiscard]] CGameViewBase* GetGameView() override { return m_pView; }
    // The view from now on; none gives the base view again.
    void SetGameView(CGameViewBase* pView) { m_pView = pView != nullptr ? pView : &m_view; }
    void ShowEnterFailure(std::string_view text) override { m_nFailureLength = text.size(); }

    // Every text the frame wrote into a player record ends inside its field.
    void CheckPlayerTexts()
    {
        for (i32 i = 0; i < 72; ++i)
        {
            const PlayerRecord* pRecord = i < 8 ? GetSeatRecord(i) : GetOnlookerRecord(i - 8);
            if (::strnlen(pRecord->szNickname, sizeof(pRecord->szNickname)) == sizeof(pRecord->szNickname) ||
                ::strnlen(pRecord->szMark, sizeof(pRecord->szMark)) == sizeof(pRecord->szMark) ||
                ::strnlen(pRecord->szLevelName, sizeof(pRecord->szLevelName)) == sizeof(pRecord->szLevelName))
                std::abort();
        }
    }

private:
    bool m_bMatch = false;
    std::array<u8, 64> m_bufferA{};
    std::array<u8, 64> m_bufferB{};
    CGameViewBase m_view;
    CGameViewBase* m_pView = &m_view;
    std::size_t m_nFailureLength = 0;
};

// The log stays quiet, and the machine id's settings file and the hall link's folder, should
// this machine need them, go to a folder of the target's own that is removed at exit.
extern "C" int LLVMFuzzerInitialize(int* /*pArgc*/, char*** /*pArgv*/)
{
    InitCommLog(nullptr, COMMLOG_FLAG_CRLF);
    static std::string s_folder = (std::filesystem::temp_directory_path() / "qvfuzz-XXXXXX").string();
    if (::mkdtemp(s_folder.data()) == nullptr)
        return 0;
    ::setenv("XDG_CONFIG_HOME", s_folder.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", s_folder.c_str(), 1);
    std::atexit(
        []
        {
            std::error_code error;
            std::filesystem::remove_all(s_folder, error);
        });
    return 0;
}
