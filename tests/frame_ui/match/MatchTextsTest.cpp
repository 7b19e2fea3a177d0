/*
 * Pins the exact strings and title sizes that the match texts produce, including spaces, line ends
 * and colour tags. Most tests run a table of inputs through one formatting function, with cases
 * chosen at the points where a part appears, disappears or reaches a limit.
 */
#include "frame_ui/match/MatchTexts.h"

#include "frame_ui/match/MatchListBar.h"
#include "frame_ui/match/MatchScreenRecords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

TEST(MatchTexts, CountdownLeavesOutLeadingZeroPartsOnly)
{
    struct Case
    {
        i32 nSeconds;
        const char* text;
    };
    // The first part that isn't zero brings in all the smaller ones: 86460 = 86400 + 60 keeps its
    // zero hours because a day stands before them. Seconds are shown even when the whole time is
    // 0.
    const Case cases[] = {
        {7199, "比赛倒计时:1小时59分59秒"},
        {90000, "比赛倒计时:1天1小时0分0秒"},
        {86460, "比赛倒计时:1天0小时1分0秒"},
        {90061, "比赛倒计时:1天1小时1分1秒"},
        {86400, "比赛倒计时:1天0小时0分0秒"},
        {3600, "比赛倒计时:1小时0分0秒"},
        {60, "比赛倒计时:1分0秒"},
        {59, "比赛倒计时:59秒"},
        {0, "比赛倒计时:0秒"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMatchCountdown(c.nSeconds), c.text) << c.nSeconds;
}

TEST(MatchTexts, FeeByKindAndTablesWithAndWithoutPromotion)
{
    // The first argument picks the currency, and a kind other than the two known here gives an
    // empty text.
    EXPECT_EQ(FormatSignUpFee(1, 500), "报名费500两\r\n");
    EXPECT_EQ(FormatSignUpFee(2, 20), "报名费20通宝\r\n");
    EXPECT_EQ(FormatSignUpFee(3, 20), "");
    EXPECT_EQ(FormatTablesPlaying(3, 8), " 还有3桌游戏中，前8名晋级");
    // Without a promotion count the leading space goes as well as the clause.
    EXPECT_EQ(FormatTablesPlaying(3, 0), "还有3桌游戏中");
}

TEST(MatchTexts, ResultLinesTestTicketsAndSilverForNonZeroAndTheRestForAboveZero)
{
    struct Case
    {
        const char* label;
        MatchResultRecord result;
        std::vector<std::string> lines;
    };
    MatchResultRecord champion;
    champion.nRank = 1;
    champion.nAwardId = 7;
    champion.awardText = "冠军";
    champion.nTickets = 3;
    MatchResultRecord third;
    third.nRank = 3;
    third.nSilver = 500;
    third.nRatingGained = 20;
    // A negative ticket count still gets a line, and its fixed plus sign makes that "+-5". The
    // negative rating and award id give none.
    MatchResultRecord losing;
    losing.nTickets = -5;
    losing.nRatingGained = -3;
    losing.nAwardId = -1;
    // Each '<', '>' and '#' of the award text gets a '#' in front, so "<c=1>#" comes out as
    // "#<c=1#>##" and differs from the real colour tag before it.
    MatchResultRecord markup;
    markup.nAwardId = 2;
    markup.awardText = "<c=1>#";
    // The rating line, when there is one, comes after the closing blank line and has no line end
    // of its own.
    const Case cases[] = {
        {"champion", champion, {"\r\n", "  <c=65535>冠军\r\n", "  奖券   +3\r\n", "\r\n"}},
        {"third", third, {"\r\n", "  银两   +500\r\n", "\r\n", "  <c=16776960>段位分   +20"}},
        {"losing", losing, {"\r\n", "  奖券   +-5\r\n", "\r\n"}},
        {"award text with markup", markup, {"\r\n", "  <c=65535>#<c=1#>##\r\n", "\r\n"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatMatchResultLines(c.result), c.lines) << c.label;
}

TEST(MatchTexts, RunningTimeWithAndWithoutMyRecordAndTheEntrants)
{
    // 3725 seconds are 3600 + 2 * 60 + 5. The count of 4 is shown as 05, one higher than the
    // number passed in.
    EXPECT_EQ(FormatMatchRunningTime(3725, 4u),
              " <rgb=115,226,149>总第<rgb=198,255,10> 05 <rgb=115,226,149>局   "
              "比赛进行:<rgb=198,255,10>01小时02分05秒");
    EXPECT_EQ(FormatMatchRunningTime(126, std::nullopt),
              "           <rgb=115,226,149>比赛进行:<rgb=198,255,10>00小时02分06秒");
    // The format pads to two digits, no more.
    EXPECT_NE(FormatMatchRunningTime(100 * 3600, std::nullopt).find("100小时00分00秒"), std::string::npos);
    EXPECT_EQ(FormatMatchEntrants(12),
              "    <rgb=115,226,149>本场比赛当前<rgb=255,255,255> 12 <rgb=115,226,149>人报名。");
}

TEST(MatchTexts, TitleFontFitsTheBandAndNeverDropsBelowOne)
{
    struct Case
    {
        double fBand;
        std::size_t nBytes;
        i32 nSize;
    };
    // The size is twice the width left per byte, after a margin of 30 is taken off the band, and
    // stops at 32. For 20 bytes in a band of 230, 200 / 20 = 10 gives 20. The smallest width of 1
    // gives 2.
    const Case cases[] = {
        {230.0, 12, 32},                 // 200 >= 192: the full size
        {230.0, 13, 30},                 // 200 / 13 = 15
        {230.0, 20, 20}, {230.0, 0, 32}, // an empty room name divides by nothing
        {20.0, 0, 32},   {20.0, 4, 2},   // a band narrower than the margin: at least 1
        {30.0, 300, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchTitleFontSize(c.fBand, c.nBytes), c.nSize) << c.fBand << " " << c.nBytes;
}

} // namespace
