// The snapshot's meld block, of any content and length: every list the restore reads stays
// inside its record (six melds, 36 discards or flowers), holds only tile ids, and no read
// leaves the bytes given. Chairs outside the record read nothing.
#include "mahjong/MahjongSnapshotReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace
{

using Reader = CMahjongSnapshotReader;

void CheckTiles(const std::vector<i32>& ids)
{
    if (ids.size() > static_cast<std::size_t>(Reader::TILE_LIST))
        std::abort();
    for (const i32 nId : ids)
        if (nId < 0 || nId >= Reader::TILE_ID_END)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const Reader reader(std::span<const u8>(pData, nSize));
    for (i32 nChair = -1; nChair <= Reader::CHAIRS; ++nChair)
    {
        const bool bInRecord = nChair >= 0 && nChair < Reader::CHAIRS;
        for (const auto list :
             {Reader::MeldList::Pungs, Reader::MeldList::Runs, Reader::MeldList::ExposedKongs,
              Reader::MeldList::ConcealedKongs, Reader::MeldList::AddedKongs})
        {
            const auto melds = reader.GetMelds(list, nChair);
            if (melds.size() > static_cast<std::size_t>(Reader::MELDS) || (!bInRecord && !melds.empty()))
                std::abort();
        }
        const auto discards = reader.GetDiscards(nChair);
        const auto flowers = reader.GetFlowers(nChair);
        CheckTiles(discards);
        CheckTiles(flowers);
        if (!bInRecord && (!discards.empty() || !flowers.empty()))
            std::abort();
    }
    return 0;
}
