/*
 * Builds the Chinese texts of the match screens from plain numbers and a match result. The
 * functions keep no state and do not call each other; each returns a new string, or a list of
 * lines. Some texts carry colour tags for the rich-text drawing, so text that comes from the
 * server has to be escaped before it is put among them.
 */
#include "frame_ui/match/MatchTexts.h"

#include "engine/objects/widgets/RichTextEscape.h"
#include "frame_ui/match/MatchScreenRecords.h"
#include "host/TextFormat.h"

namespace
{

constexpr i32 SECONDS_PER_DAY = 86400;
constexpr i32 SECONDS_PER_HOUR = 3600;
constexpr i32 SECONDS_PER_MINUTE = 60;
constexpr u32 FEE_KIND_SILVER = 1;
constexpr u32 FEE_KIND_TONGBAO = 2;
// Kept as decimal numbers because they are printed with %d into the colour tag.
constexpr int AWARD_COLOR = 65535;
constexpr int RATING_COLOR = 16776960;

} // namespace

std::string FormatMatchCountdown(i32 nSeconds)
{
    // Each unit is taken from what the larger ones leave: 90061 seconds are 1 day, then 3661 /
    // 3600 = 1 hour, then 61 / 60 = 1 minute, and 1 second remains.
    const i32 nDays = nSeconds / SECONDS_PER_DAY;
    const i32 nHours = (nSeconds - nDays * SECONDS_PER_DAY) / SECONDS_PER_HOUR;
    const i32 nMinutes = (nSeconds - (nDays * 24 + nHours) * SECONDS_PER_HOUR) / SECONDS_PER_MINUTE;
    std::string text = "比赛倒计时:";
    if (nDays > 0)
        text += host::FormatText("%d天", nDays);
    // Once a larger unit is shown the smaller ones follow even at zero, so 86405 reads 1天0小时0分5秒.
    if (nHours > 0 || nDays > 0)
        text += host::FormatText("%d小时", nHours);
    if (nMinutes > 0 || nDays > 0 || nHours > 0)
        text += host::FormatText("%d分", nMinutes);
    text += host::FormatText("%d秒", nSeconds % SECONDS_PER_MINUTE);
    return text;
}

std::string FormatSignUpFee(u32 nKind, i32 nAmount)
{
    if (nKind == FEE_KIND_SILVER)
        return host::FormatText("报名费%d两\r\n", nAmount);
    if (nKind == FEE_KIND_TONGBAO)
        return host::FormatText("报名费%d通宝\r\n", nAmount);
    return {};
}

std::string FormatTablesPlaying(i32 nTables, i32 nPromoted)
{
    if (nPromoted > 0)
        return host::FormatText(" 还有%d桌游戏中，前%d名晋级", nTables, nPromoted);
    return host::FormatText("还有%d桌游戏中", nTables);
}

std::vector<std::string> FormatMatchResultLines(const MatchResultRecord& result)
{
    // Blank lines frame the award, silver and ticket lines, and stay when all three are left out.
    std::vector<std::string> lines{"\r\n"};
    // Escaping keeps markup in the server's award text from acting as tags; the colour tag before
    // it is added unescaped and so still works.
    if (result.nAwardId > 0)
        lines.push_back(
            host::FormatText("  <c=%d>%s\r\n", AWARD_COLOR,
                             engine::SafeOutsideText(result.awardText, engine::TextPath::RichText).c_str()));
    if (result.nSilver != 0)
        lines.push_back(host::FormatText("  银两   +%d\r\n", result.nSilver));
    if (result.nTickets != 0)
        lines.push_back(host::FormatText("  奖券   +%d\r\n", result.nTickets));
    lines.emplace_back("\r\n");
    if (result.nRatingGained > 0)
        lines.push_back(host::FormatText("  <c=%d>段位分   +%d", RATING_COLOR, result.nRatingGained));
    return lines;
}

std::string FormatMatchRunningTime(i32 nSeconds, std::optional<u32> gamesPlayed)
{
    // Hours are not split into days: 90000 seconds show as 25小时00分00秒.
    const i32 h = nSeconds / SECONDS_PER_HOUR;
    const i32 m = nSeconds % SECONDS_PER_HOUR / SECONDS_PER_MINUTE;
    const i32 s = nSeconds % SECONDS_PER_MINUTE;
    if (gamesPlayed.has_value())
        return host::FormatText(" <rgb=115,226,149>总第<rgb=198,255,10> %02d <rgb=115,226,149>局   "
                                "比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒",
                                static_cast<i32>(*gamesPlayed + 1), h, m, s);
    return host::FormatText("           <rgb=115,226,149>比赛进行:<rgb=198,255,10>%02d小时%02d分%02d秒", h, m,
                            s);
}

std::string FormatMatchEntrants(i32 nCount)
{
    return host::FormatText("    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> %d <rgb=115,226,149>人报名。",
                            nCount);
}
