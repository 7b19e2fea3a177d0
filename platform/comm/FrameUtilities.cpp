/*
 * Independent text helpers that share no changing state: a title for an amount of silver, a colour
 * from decimal text, an integer as text and trimming in place.
 */
#include "platform/comm/FrameUtilities.h"

#include <cstdlib>
#include <cstring>

namespace
{

struct SilverTitle
{
    i64 nLowerBound;
    const char* pszTitle;
};

// 100 * 2^k for k = 18 down to 0, then 0; below 0 is debt.
constexpr SilverTitle SILVER_TITLES[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"}, {3276800, "大富豪"},
    {1638400, "富豪"},      {819200, "董事长"},       {409600, "副董事长"},  {204800, "董事"},
    {102400, "总裁"},       {51200, "副总裁"},        {25600, "总经理"},     {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},        {800, "副主管"},
    {400, "正式工"},        {200, "合同工"},          {100, "临时工"},       {0, "待业"},
};
constexpr const char* SILVER_DEBT_TITLE = "负债";

// The leading number by atoi's rules: blanks, a sign and digits; 0 when none.
int LeadingNumber(std::string_view text)
{
    // strtol needs a terminating zero, which a view need not have.
    const std::string copy(text);
    return static_cast<int>(std::strtol(copy.c_str(), nullptr, 10));
}

std::string_view TrimWhite(std::string_view text)
{
    constexpr std::string_view WHITE = " \t\r\n\f\v";
    const std::size_t nStart = text.find_first_not_of(WHITE);
    // Blank text ends here, since substr would throw with npos as its start.
    if (nStart == std::string_view::npos)
        return {};
    return text.substr(nStart, text.find_last_not_of(WHITE) - nStart + 1);
}

} // namespace

std::string& GetSilverRankTitle(i64 nSilver, std::string& dest)
{
    dest = SILVER_DEBT_TITLE;
    // The bounds fall from row to row, so the first one reached is the highest: 250 misses 400 and
    // stops at 200. A negative amount reaches none and keeps the debt title.
    for (const SilverTitle& title : SILVER_TITLES)
    {
        if (nSilver >= title.nLowerBound)
        {
            dest = title.pszTitle;
            break;
        }
    }
    return dest;
}

u32 ParseColorText(std::string_view text, u32 nDefaultColor)
{
    if (text.empty())
        return nDefaultColor;
    const int nRed = LeadingNumber(text);
    std::string_view rest = text;
    int nGreen = nRed;
    if (const std::size_t nSpace = rest.find(' '); nSpace != std::string_view::npos)
    {
        rest = TrimWhite(rest.substr(nSpace + 1));
        nGreen = LeadingNumber(rest);
    }
    // Without a second space blue repeats green: "255 128" leaves "128" in rest and gives
    // 0x8080FF.
    int nBlue = nGreen;
    if (const std::size_t nSpace = rest.find(' '); nSpace != std::string_view::npos)
        nBlue = LeadingNumber(TrimWhite(rest.substr(nSpace + 1)));
    // Only the low byte of each part counts, so 300 becomes 44 and cannot spill into its
    // neighbour.
    return (static_cast<u32>(nRed) & 0xFF) | (static_cast<u32>(nGreen) & 0xFF) << 8 |
           (static_cast<u32>(nBlue) & 0xFF) << 16;
}

void FormatInt(std::string& out, int nValue)
{
    out = std::to_string(nValue);
}

char* TrimSpaces(char* pszText)
{
    if (pszText == nullptr)
        return pszText;
    std::size_t nLength = std::strlen(pszText);
    // Trailing spaces go first, so text of spaces only is already empty when the leading ones are
    // counted.
    while (nLength > 0 && pszText[nLength - 1] == ' ')
        pszText[--nLength] = '\0';
    std::size_t nLead = 0;
    while (pszText[nLead] == ' ')
        ++nLead;
    // The ranges overlap, hence memmove; the + 1 brings the terminating zero along.
    if (nLead > 0)
        std::memmove(pszText, pszText + nLead, nLength - nLead + 1);
    return pszText;
}
