// The result dialog filled from game-end records and seat entries of any content: no seat, chair
// or fan index read from them reaches past the record, the entries, the players or a row's cells,
// and every cell's text ends inside its field. The first byte picks my chair (some outside the
// table), the second the seat then shown, the third how many entries the record claims; the rest
// is the record, then the entries.
#include "engine/core/EngineEvent.h"
#include "fuzz/FrameFuzzStage.h"
#include "platform/frame/PlayerRecords.h"
#include "platform/frame/RecordFields.h"
#include "variant/ResultDialog.h"
#include "variant/ResultList.h"
#include "variant/ResultListItem.h"
#include "variant/VariantApp.h"
#include "variant/VariantRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace
{

// Chairs 0-3 with nicknames that fill their field, carry markup or end in a lone lead byte.
class FuzzVariantApp : public CVariantApp
{
public:
    FuzzVariantApp()
    {
        constexpr const char* NAMES[] = {"一二三四五六七八九十壹贰叁肆伍x", "<c=255>#", "\xB0", ""};
        for (i32 nChair = 0; nChair < 4; ++nChair)
        {
            PlayerRecord& record = *GetSeatRecord(nChair);
            record.nUserId = 700 + static_cast<u32>(nChair);
            record.nChair = static_cast<u32>(nChair);
            SetTextField(record.szNickname, NAMES[nChair]);
        }
    }
    void SitAt(i32 nChair) { GetCommandLineFields().nChair = nChair; }
};

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void CheckRows(const CResultList* pList)
{
    for (i32 i = 0; pList != nullptr && i < pList->GetRowCount(); ++i)
    {
        const CResultListItem* pRow = pList->GetRowObject(i);
        if (pRow == nullptr)
            continue;
        const ResultPlayerLine& player = pRow->GetPlayerLine();
        Require(CellText(player.szStatus).size() < sizeof(player.szStatus));
        Require(CellText(player.szName).size() < sizeof(player.szName));
        Require(CellText(pRow->GetFanLine().szName).size() < sizeof(pRow->GetFanLine().szName));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 3)
        return 0;
    static FuzzVariantApp* s_pApp = new FuzzVariantApp();
    static CResultDialog* s_pDialog = static_cast<CResultDialog*>(
        FuzzStageEngine::Get().GetObjects().AddObject(std::make_unique<CResultDialog>(), nullptr));
    Require(s_pDialog != nullptr);
    s_pApp->SitAt(static_cast<i32>(pData[0] % 8) - 2);

    // Exactly the bytes that came as the record, so that a read past them is caught.
    const std::size_t nRecord = std::min(nSize - 3, GAME_END_BYTES);
    auto pRecord = std::make_unique<u8[]>(std::max<std::size_t>(nRecord, 1));
    std::memcpy(pRecord.get(), pData + 3, nRecord);
    // The table data keeps the entries behind a whole fixed part.
    std::vector<u8> end(GAME_END_BYTES);
    std::memcpy(end.data(), pData + 3, nRecord);
    const u32 nClaimed = pData[2];
    std::memcpy(end.data() + 4 * CVariantGameData::END_WORD_SEAT_RESULTS, &nClaimed, 4);
    end.insert(end.end(), pData + 3 + nRecord, pData + nSize);
    Require(s_pApp->GetVariantData().ApplyGameEnd(end));

    s_pDialog->SetResult({pRecord.get(), nRecord});
    CheckRows(s_pDialog->GetUserList());
    CheckRows(s_pDialog->GetFanList());
    static_cast<void>(s_pDialog->OnEvent(engine::MakeEngineEvent(
        s_pDialog->GetId(), CResultList::CMD_RESULT_SHOW_SEAT, static_cast<std::uintptr_t>(pData[1] % 8))));
    CheckRows(s_pDialog->GetFanList());
    for (i32 nFan : {-1, 0, 31, 99, 100})
        Require(s_pDialog->GetFanName(nFan).size() <= GAME_END_BYTES);
    FuzzStageEngine::Get().Settle();
    return 0;
}
