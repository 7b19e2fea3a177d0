// The frame's notifications of any content, on the frame's stage with its side panel and play
// area, opened as the table screen opens (see FuzzStageCache): every handler reads as far as the
// notification's length and no further, keeps the player texts inside their fields and never crashes, nor do
// the screens it reaches. The first byte picks the application (see FuzzFrameApp), the second
// the code.
#include "fuzz/FrameFuzzApp.h"
#include "fuzz/FrameFuzzStage.h"
#include "host/MessageBox.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/NotifyCodes.h"

#include <cstddef>
#include <cstdint>

namespace
{

constexpr u32 CODES[] = {
    NTF_PLAYER_CALLED,
    NTF_ADVERT_URL,
    NTF_CHAT_MESSAGE,
    NTF_PLAYER_INFO,
    NTF_GAME_OVER_PLAYER_LEFT,
    NTF_LEAVE_ASKED,
    NTF_LEAVE_ANSWERED,
    NTF_HALL_FORWARD,
    NTF_ONLOOKER_LEFT,
    NTF_GAME_OVER_SEAT_EMPTY,
    NTF_GAME_OVER_SILVER_SHORT,
    NTF_GAME_OVER_SCORE_SHORT,
    NTF_GAME_OVER_SCORE_LIMIT,
    NTF_GAME_OVER_PLAYER_BOUTS,
    NTF_GAME_OVER_TABLE_BOUTS,
    NTF_GAME_OVER_CLOSING_TIME,
    NTF_GAME_OVER_TEXT,
    NTF_CHAT_LINE,
    NTF_CLOSE_WITH_NOTICE,
    NTF_IDLE_BOUTS_KICK,
    NTF_AMULET_USED,
    NTF_SEAT_NICKNAMES,
    NTF_QR_CODE_TEXT,
    NTF_PLAYER_SEATED,
    NTF_PLAYER_LEFT,
    NTF_RANDOM_TABLE_ASSIGNED,
    NTF_MATCH_ROUND,
    NTF_MATCH_LIST,
    NTF_SYSTEM_MESSAGE_BOX,
    NTF_MATCH_BEGIN,
    NTF_MATCH_TABLES_LEFT,
    NTF_PLAYER_DETAIL,
    NTF_MATCH_FINISHED,
    NTF_MATCH_RESULT,
    NTF_MATCH_OUT_FULL,
    NTF_MATCH_GAME_TIMEOUT,
    NTF_MATCH_CANCELLED_BY_SYSTEM,
    NTF_MATCH_GAME_NOTICE,
    NTF_MATCH_SIGNED_UP,
    NTF_MATCH_WITHDRAWN,
    NTF_MATCH_SIGN_UP_FAILED,
    NTF_MATCH_WITHDRAW_FAILED,
    NTF_MATCH_ENTRANT_COUNT,
    NTF_SYSTEM_BOARD,
    NTF_PLAYER_RESULT,
    NTF_SAFEBOX_CHANGED,
    NTF_TABLE_CHANGED,
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    // Boxes of the window system are answered at once.
    static const host::MessageBoxPresenter s_previous = host::SetMessageBoxPresenter(
        [](const host::MessageBoxRequest&) { return host::MessageBoxAnswer::Ok; });
    // One application for the run, with its stages: making them is what takes the time.
    static FuzzFrameApp* s_pApp = new FuzzFrameApp(0);
    static FuzzStageCache* s_pStages = new FuzzStageCache();
    FuzzFrameApp& app = *s_pApp;
    app.Reset(pData[0]);
    static_cast<void>(s_pStages->Use(app, pData[0]));
    CGameNotifyHandler handler;
    const u32 nCode = CODES[pData[1] % std::size(CODES)];
    const std::span<const u8> record(pData + 2, nSize - 2);
    if (!handler.OnNotify(nCode, record))
        std::abort();
    handler.AfterNotify(nCode, record);
    if (handler.GetLastLength() != record.size() || app.GetTablePlayerCount() > MAX_SEATS)
        std::abort();
    // What the screens posted to themselves runs too.
    FuzzStageEngine::Get().Settle();
    app.CheckPlayerTexts();
    return 0;
}
