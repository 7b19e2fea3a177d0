#pragma once

#include "host/Types.h"

#include <optional>
#include <string>
#include <vector>

struct MatchResultRecord;

// The texts of the match screens, as the stage and the match list bar draw them.

// "比赛倒计时:" with the days, hours and minutes from the first that is not zero, and always
// the seconds: 3600 is "比赛倒计时:1小时0分0秒".
[[nodiscard]] std::string FormatMatchCountdown(i32 nSeconds);
// "报名费%d两\r\n" for kind 1, "报名费%d通宝\r\n" for kind 2, empty for any other kind.
[[nodiscard]] std::string FormatSignUpFee(u32 nKind, i32 nAmount);
// " 还有%d桌游戏中，前%d名晋级" with promoted players, else "还有%d桌游戏中".
[[nodiscard]] std::string FormatTablesPlaying(i32 nTables, i32 nPromoted);
// The result dialog's rich-text lines, in the order they are added; the award text is escaped.
[[nodiscard]] std::vector<std::string> FormatMatchResultLines(const MatchResultRecord& result);
// The match list bar's information line while the match runs: the number of the game I play
// (my games played + 1) when I have a server record, else eleven spaces in its place.
[[nodiscard]] std::string FormatMatchRunningTime(i32 nSeconds, std::optional<u32> gamesPlayed);
[[nodiscard]] std::string FormatMatchEntrants(i32 nCount);
