/*
 * Fills a call record from the application's current state and passes it directly to the
 * notification handler, or does nothing when there is no handler.
 */
#include "frame_ui/controls/CallNotice.h"

#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"
#include "platform/frame/RecordFields.h"

#include <array>

namespace
{

// My user id, room, table, my chair, the called user and his chair, four zeros.
struct CallRecord
{
    std::array<u32, 10> words{};
};
// The handler gets the record as raw bytes, so ten words of 4 bytes must add up to exactly this
// size.
static_assert(sizeof(CallRecord) == 40);

} // namespace

void NotifyOwnCall(CGameFrameApp& app, i32 nUserId)
{
    CGameNotifyHandler* pHandler = app.GetNotifyHandler();
    if (pHandler == nullptr)
        return;
    CallRecord record;
    // The order of the words is the record's layout; a signed value of -1 would arrive as
    // 0xFFFFFFFF.
    record.words = {static_cast<u32>(app.GetMyUserId()),
                    app.GetRoomId(),
                    app.GetTableNo(),
                    static_cast<u32>(app.GetMyChair()),
                    static_cast<u32>(nUserId),
                    static_cast<u32>(app.GetChairOfUser(nUserId)),
                    0,
                    0,
                    0,
                    0};
    pHandler->OnCall(RecordBytes(record));
}
