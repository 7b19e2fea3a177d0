#include "rules/table/GameTableBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace
{

// A table that holds a pending game end, as derived tables do while they wait for the report.
class PendingTable : public CGameTableBase
{
public:
    PendingTable() : CGameTableBase(-1, -1, 1, 4, 0xa0042100, 0, 3)
    {
        for (int i = 0; i < 4; ++i)
        {
            auto pPlayer = std::make_unique<CTablePlayer>();
            pPlayer->m_nUserId = 100 + i;
            pPlayer->m_nChair = i;
            (void)SitDown(pPlayer);
        }
        m_pendingRecord.assign(BASE_GAME_END_SIZE / 4, 0);
    }
};

} // namespace

// The platform's result report settles a pending game end; any bytes must be refused or
// applied within the record.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    PendingTable table;
    LevelTitleMap titles;
    titles[4].szTitle[0] = 'x';
    (void)table.ApplyPendingResult(std::span<const u8>(pData, nSize), &titles);
    return 0;
}
