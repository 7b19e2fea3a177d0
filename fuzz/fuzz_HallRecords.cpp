// What the hall sends, of any content: the enter data of table and match mode, the head of a
// hall-link record and web-sign answers. Each is read as far as its length; a refused record
// stores nothing, and the player texts stay inside their fields. The first byte picks the
// application (see FuzzFrameApp), the second the record.
#include "fuzz/FrameFuzzApp.h"
#include "host/HallLinkRecord.h"
#include "platform/frame/HallRecords.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    FuzzFrameApp app(pData[0]);
    const std::span<const u8> record(pData + 2, nSize - 2);
    switch (pData[1] % 4)
    {
    case 0:
        (void)app.StoreHallTableData(record);
        if (app.GetTablePlayerCount() > MAX_SEATS)
            std::abort();
        break;
    case 1:
        if (app.StoreHallMatchData(record) != (record.size() >= sizeof(HallMatchData)))
            std::abort();
        break;
    case 2:
    {
        host::HallLinkRecordHead head;
        if (host::ReadHallLinkRecordHead(record, head) && head.length > host::HALL_LINK_MAX_PAYLOAD)
            std::abort();
        break;
    }
    default:
        // Only the hall's answers count; no request is pending, so none may be answered.
        app.GetCommandLineFields().nHallWindow = 5;
        app.GetHallSession().OnWebSignReply(5, record);
        app.GetHallSession().OnWebSignReply(6, record);
        if (app.GetHallSession().GetPendingSignCount() != 0)
            std::abort();
        break;
    }
    for (u32 i = 0; i < 60; ++i)
        (void)app.GetListText(i);
    app.CheckPlayerTexts();
    return 0;
}
