/*
 * Turns word-indexed game records into typed values, converts between chairs and the seats seen
 * from the player's own chair, and works out the history line and the panel sizes. Records are
 * reached through the virtual GetGameState and GetGameEnd, which give empty spans unless a derived
 * class supplies them. Writes go straight into the state record, so later getters see them. The
 * seat conversions, the history line and the sizes that depend on the screen class ask the frame
 * app, which must exist before they are called.
 */
#include "mahjong/MahjongTableData.h"

#include "engine/objects/widgets/RichTextEscape.h"
#include "host/TextFormat.h"
#include "host/media/HostWindow.h"
#include "mahjong/SeatSteps.h"
#include "platform/frame/GameFrameApp.h"

namespace
{

constexpr u32 STATUS_RUNNING = 0x1;
constexpr std::size_t GE_FLAGS = 0;
constexpr std::size_t GE_WORD_134 = 134;
constexpr std::size_t GS_DICE = 23;

[[nodiscard]] i32 MyChair()
{
    return GetFrameApp()->GetMyChair();
}

} // namespace

i32 CMahjongTableData::StateWord(std::size_t nWord) const
{
    const std::span<const u32> words = GetGameState();
    // The cast keeps the bits, so a stored 0xFFFFFFFF comes out as -1, the value the joker getters
    // use for no tile.
    return nWord < words.size() ? static_cast<i32>(words[nWord]) : 0;
}

void CMahjongTableData::SetStateWord(std::size_t nWord, i32 nValue)
{
    const std::span<u32> words = GetGameState();
    if (nWord < words.size())
        words[nWord] = static_cast<u32>(nValue);
}

bool CMahjongTableData::HasEndFlag(u32 nBit) const
{
    const std::span<const u32> words = GetGameEnd();
    return GE_FLAGS < words.size() && (words[GE_FLAGS] & nBit) != 0;
}

bool CMahjongTableData::IsGameRunning() const
{
    return (GetStatus() & STATUS_RUNNING) != 0;
}

i32 CMahjongTableData::GetEndWord134() const
{
    const std::span<const u32> words = GetGameEnd();
    return GE_WORD_134 < words.size() ? static_cast<i32>(words[GE_WORD_134]) : 0;
}

void CMahjongTableData::GetDice(std::span<i32, 4> dice) const
{
    for (std::size_t i = 0; i < dice.size(); ++i)
        dice[i] = StateWord(GS_DICE + i);
}

// The tests run in this order, so that at three chairs a chair both next and opposite is the
// left seat's.
i32 CMahjongTableData::ChairToSeat(i32 nChair) const
{
    const i32 nMine = MyChair();
    if (nChair == nMine)
        return SEAT_OWN;
    if (nChair == GetNextChair(nMine))
        return SEAT_LEFT;
    if (nChair == GetPrevChair(nMine))
        return SEAT_RIGHT;
    if (nChair == GetOppositeChair(nMine))
        return SEAT_TOP;
    return -1;
}

// Not a strict inverse of ChairToSeat when there are few chairs. With two, the next and the
// previous chair are the same, so SEAT_RIGHT gives a chair that ChairToSeat reports as SEAT_LEFT.
i32 CMahjongTableData::SeatToChair(i32 nSeat) const
{
    const i32 nMine = MyChair();
    switch (nSeat)
    {
    case SEAT_OWN:
        return nMine;
    case SEAT_LEFT:
        return GetNextChair(nMine);
    case SEAT_TOP:
        return GetOppositeChair(nMine);
    case SEAT_RIGHT:
        return GetPrevChair(nMine);
    default:
        return -1;
    }
}

i32 CMahjongTableData::GetPrevChair(i32 nChair) const
{
    const i32 nCount = GetChairCount();
    // A step back is asked for as a step forward of one less than the chair count: 3 with four
    // chairs. Without chairs there is nothing to step around, hence -1.
    return nCount > 0 ? StepAround(nChair, i64{nCount} - 1, nCount) : -1;
}

i32 CMahjongTableData::GetNextChair(i32 nChair) const
{
    const i32 nCount = GetChairCount();
    return nCount > 0 ? StepAround(nChair, 1, nCount) : -1;
}

std::string CMahjongTableData::GetBaseLabel() const
{
    return IsSilverGame() ? "基础银" : "基础分";
}

std::string CMahjongTableData::FormatRoundHistory() const
{
    const bool bSilver = IsSilverGame();
    const char* pszFormat = bSilver ? "【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 两\r\n"
                                    : "【第%d局】庄：<c=255>%s <>\r\n         %s：<c=255>%d<> 分\r\n";
    // A player's name is his own text: markup in it is shown, never obeyed.
    const std::string banker =
        engine::SafeOutsideText(GetFrameApp()->GetSeatPlayerName(GetBanker()), engine::TextPath::RichText);
    // Both formats take the same four arguments in this order and differ in the unit alone. The
    // name is escaped before it goes in, because escaping the finished line would also disable the
    // format's own colour tags.
    return host::FormatText(pszFormat, GetRound(), banker.c_str(), GetBaseLabel().c_str(),
                            bSilver ? GetBaseSilver() : GetBaseScore());
}

bool CMahjongTableData::IsSmallScreen()
{
    return GetFrameApp()->IsSmallScreen();
}

i32 CMahjongTableData::GetWideWidth() const
{
    // The multiplication comes first because 14 / 18 alone is 0 in integers. A width of 800 gives
    // 11200 / 18 = 622, or 612 on a small screen.
    const i32 nWidth = host::GetScreenMetrics().nWidth * 14 / 18;
    return IsSmallScreen() ? nWidth - 10 : nWidth;
}

i32 CMahjongTableData::GetSixthHeight() const
{
    return host::GetScreenMetrics().nHeight / 6;
}

i32 CMahjongTableData::GetHeaderHeight() const
{
    return IsSmallScreen() && GetLayoutMode() == LAYOUT_DOUBLE_HEADER ? 72 : 36;
}

i32 CMahjongTableData::GetListHeight() const
{
    // Four chairs give 4 * 16 + 56 = 120 on a small screen and 4 * 32 + 72 = 200 otherwise.
    return IsSmallScreen() ? GetChairCount() * 16 + 56 : GetChairCount() * 32 + 72;
}

i32 CMahjongTableData::GetTableHeight() const
{
    return IsSmallScreen() ? GetChairCount() * 16 + 68 : GetChairCount() * 24 + 68;
}
