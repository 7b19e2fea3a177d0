#pragma once

#include "host/Types.h"

#include <span>

// What the frame keeps in the game's table data, which derives from this: the forced-exit
// requests made and the tick count of my last leave request (0 = none). The frame's
// leave flow writes them; a game's start leaves them as they are.
class CGameTableData
{
public:
    CGameTableData() = default;
    virtual ~CGameTableData() = default;
    CGameTableData(const CGameTableData&) = delete;
    CGameTableData& operator=(const CGameTableData&) = delete;

    [[nodiscard]] u32 GetForcedExitRequests() const { return m_nForcedExitRequests; }
    void SetForcedExitRequests(u32 nCount) { m_nForcedExitRequests = nCount; }
    [[nodiscard]] u32 GetLastLeaveTick() const { return m_nLastLeaveTick; }
    void SetLastLeaveTick(u32 nTick) { m_nLastLeaveTick = nTick; }
    // The words of the game's game-state record (a replay keeps words 8 to 11); none here.
    [[nodiscard]] virtual std::span<const u32> GetGameStateWords() const { return {}; }

private:
    u32 m_nForcedExitRequests = 0;
    u32 m_nLastLeaveTick = 0;
};
