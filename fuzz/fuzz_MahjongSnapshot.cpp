// The table snapshot of any content and length. Its meld block (from byte 196): every list the
// restore reads stays inside its record (six melds, 36 discards or flowers), holds only tile ids,
// and no read leaves the bytes given; chairs outside the record read nothing. The whole record
// then rebuilds the variant's table on its view, seated or looking on as the byte after the
// record says: the chairs that have won name real tiles, the own row holds only the game's
// tiles, and a throw without a click names one of them.
#include "fuzz/FrameFuzzStage.h"
#include "mahjong/MahjongSnapshotReader.h"
#include "mahjong/MahjongTile.h"
#include "platform/frame/ResultCodes.h"
#include "rules/mahjong/MahjongRecords.h"
#include "variant/VariantApp.h"
#include "variant/VariantMainView.h"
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

using Reader = CMahjongSnapshotReader;

void Require(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void CheckTiles(const std::vector<i32>& ids)
{
    Require(ids.size() <= static_cast<std::size_t>(Reader::TILE_LIST));
    for (const i32 nId : ids)
        Require(nId >= 0 && nId < Reader::TILE_ID_END);
}

void ReadMeldBlock(std::span<const u8> block)
{
    const Reader reader(block);
    for (i32 nChair = -1; nChair <= Reader::CHAIRS; ++nChair)
    {
        const bool bInRecord = nChair >= 0 && nChair < Reader::CHAIRS;
        for (const auto list :
             {Reader::MeldList::Pungs, Reader::MeldList::Runs, Reader::MeldList::ExposedKongs,
              Reader::MeldList::ConcealedKongs, Reader::MeldList::AddedKongs})
        {
            const auto melds = reader.GetMelds(list, nChair);
            Require(melds.size() <= static_cast<std::size_t>(Reader::MELDS) && (bInRecord || melds.empty()));
            for (const Reader::Meld& meld : melds)
                for (const i32 nTile : meld.tiles)
                    Require(nTile >= -1 && nTile < Reader::TILE_ID_END);
        }
        const auto discards = reader.GetDiscards(nChair);
        const auto flowers = reader.GetFlowers(nChair);
        CheckTiles(discards);
        CheckTiles(flowers);
        Require(bInRecord || (discards.empty() && flowers.empty()));
    }
}

[[nodiscard]] bool IsGameTile(i32 nId)
{
    return nId >= 0 && nId < CVariantMainView::TILE_IDS;
}

// The view with its throws kept instead of sent: the fuzzer has no server to wait on.
class FuzzRestoreView : public CVariantMainView
{
public:
    u32 SendThrowRecord(i32 nTileId) override
    {
        Require(IsGameTile(nTileId));
        return ERR_OK;
    }

    void CheckRestored() const
    {
        for (i32 nChair = 0; nChair < SEAT_COUNT; ++nChair)
        {
            const i32 nState = GetChairHuState(nChair);
            Require(nState == 0 || IsGameTile(GetChairHuTile(nChair)));
        }
        for (i32 nPlace = 0; nPlace < ROW_PLACES; ++nPlace)
        {
            const CMahjongTile* pTile = GetHandTile(OWN_SEAT, nPlace);
            if (pTile == nullptr || pTile->m_bShown == 0 || pTile->m_bFaceUp == 0)
                continue;
            Require(pTile->m_nTileId == -1 || IsGameTile(pTile->m_nTileId));
        }
    }
};

class FuzzRestoreApp : public CVariantApp
{
public:
    [[nodiscard]] engine::EngineObject* GetMainGame() override { return pView; }

    FuzzRestoreView* pView = nullptr; // owned by the object module
};

// Seated at the chair or looking on at it, four players at the table.
void SitDown(FuzzRestoreApp& app, u8 nSelector)
{
    HallCommandLine& line = app.GetCommandLineFields();
    line.nUserId = 1000 + (nSelector & 0x3);
    line.nChair = nSelector & 0x3;
    line.nLookOn = (nSelector & 0x4) != 0 ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // Exactly the bytes that came, so that a read past them is caught.
    auto pRecord = std::make_unique<u8[]>(std::max<std::size_t>(nSize, 1));
    std::memcpy(pRecord.get(), pData, nSize);
    const std::span<const u8> record(pRecord.get(), nSize);
    ReadMeldBlock(record.size() > sizeof(GameHead) ? record.subspan(sizeof(GameHead))
                                                   : std::span<const u8>{});

    static FuzzRestoreApp* s_pApp = new FuzzRestoreApp();
    if (s_pApp->pView == nullptr)
        s_pApp->pView = static_cast<FuzzRestoreView*>(
            FuzzStageEngine::Get().GetObjects().AddObject(std::make_unique<FuzzRestoreView>(), nullptr));
    SitDown(*s_pApp, nSize > GAME_STATE_BYTES ? pData[GAME_STATE_BYTES] : 0);
    static_cast<void>(s_pApp->GetNotifyHandler()->OnNotify(NTF_TABLE_SNAPSHOT, record));
    if (nSize >= GAME_STATE_BYTES)
        s_pApp->pView->CheckRestored();
    FuzzStageEngine::Get().Settle();
    return 0;
}
