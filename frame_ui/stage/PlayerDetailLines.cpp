/*
 * Turns the counts in a player record into the display strings of the player detail board.
 * MakePlayerDetailLines builds the strings and puts them in room order, taking its percentages
 * from the two rate functions.
 */
#include "frame_ui/stage/PlayerDetailLines.h"

#include "host/TextFormat.h"
#include "platform/comm/FrameUtilities.h"
#include "platform/frame/PlayerRecords.h"

#include <cstring>

std::string FormatGameRate(u32 nCount, u32 nTotal)
{
    const double fRate = nTotal == 0 ? 0.0 : static_cast<double>(nCount) / nTotal * 100.0;
    return host::FormatText("%.2f%%", fRate);
}

// Only the empty total differs from FormatGameRate: 0 of 0 gives "100%", while 1 of 3 gives
// "33.33%".
std::string FormatWinRate(u32 nWon, u32 nTotal)
{
    return nTotal == 0 ? std::string("100%") : FormatGameRate(nWon, nTotal);
}

PlayerDetailLines MakePlayerDetailLines(const PlayerRecord& record, bool bSilverRoom)
{
    std::string wealthTitle;
    static_cast<void>(GetSilverRankTitle(record.nSilver, wealthTitle));
    const std::string silver = host::FormatText("   银 子 ： %d 两", record.nSilver);
    const std::string wealth = "财富等级 ： " + wealthTitle;
    const std::string score = host::FormatText("   积 分 ： %d", record.nScore);
    // strnlen stops at the field's size, so a level name that fills the field without a terminator
    // is not read past its end.
    const std::string level =
        "   级 别 ： " +
        std::string(record.szLevelName, strnlen(record.szLevelName, sizeof(record.szLevelName)));
    // Disconnections are no part of the total: 3 won, 1 lost, 1 drawn and 1 disconnection give
    // 60.00% and 20.00%.
    const u32 nTotal = record.nWon + record.nLost + record.nDrawn;
    return {
        bSilverRoom ? silver : score,
        bSilverRoom ? wealth : level,
        bSilverRoom ? score : silver,
        bSilverRoom ? level : wealth,
        host::FormatText("   经 验 ： %d", record.nExperience),
        "断 线 率 ： " + FormatGameRate(record.nDisconnections, nTotal),
        host::FormatText("   网 速 ： %d", record.nNetSpeed),
        host::FormatText("   赢 局 ： %d", record.nWon),
        host::FormatText("   输 局 ： %d", record.nLost),
        host::FormatText("   和 局 ： %d", record.nDrawn),
        "   胜 率 ： " + FormatWinRate(record.nWon, nTotal),
    };
}
