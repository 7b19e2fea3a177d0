/*
 * Decides from a table of shapes whether a notification's bytes can be read as its record.
 * IsNoticeWhole finds the shape by code, and FitsShape tests the length, then the chair, then the
 * entry count. Game messages carry a length of their own and are checked apart. The limits come
 * from offsetof on the record types, so they follow changes in the layout.
 */
#include "mahjong/MahjongRecords.h"

#include "platform/frame/RecordFields.h"

#include <algorithm>
#include <iterator>

namespace
{

// Offset 0 is a valid field position, so absence needs a value of its own.
constexpr std::size_t NO_FIELD = static_cast<std::size_t>(-1);

// What of one notification is read: the bytes up to the last field, the word of its acting
// chair, and a count of 32-bit entries that follow its head.
struct NoticeShape
{
    u32 nCode;
    // For a record with a count, this is also the offset at which its entries begin.
    std::size_t nMinLength;
    std::size_t nChairOffset = NO_FIELD;
    std::size_t nCountOffset = NO_FIELD;
    u32 nMaxCount = 0;
};

constexpr std::size_t CLAIMER = offsetof(ClaimRecord, head.nChair);
// A claim's echo is read up to its hand tiles when drawn as a meld, to the placement value of
// the replacement tile for a gang.
constexpr std::size_t CLAIM_READ = offsetof(ClaimRecord, head.nChair) + 4;
// Ends just before nGangKind, while the gang limit below adds 4 to take in the whole nPlacement
// word.
constexpr std::size_t MELD_READ = offsetof(ClaimRecord, nGangKind);
constexpr std::size_t GANG_READ = offsetof(ClaimRecord, nPlacement) + 4;

constexpr NoticeShape NOTICE_SHAPES[] = {
    {NTF_PLAYER_READY, offsetof(PlayerReadyNotice, head.nChair) + 4,
     offsetof(PlayerReadyNotice, head.nChair)},
    {NTF_PLAYER_OFFLINE, 4},
    {NTF_TILES_THROWN, offsetof(ThrownNotice, aTiles), offsetof(ThrownNotice, nChair),
     offsetof(ThrownNotice, nTileCount), MJ_MAX_THROWN},
    {NTF_TILE_DRAWN, sizeof(DrawnNotice), offsetof(DrawnNotice, nChair)},
    {NTF_PENG_CLAIMED, CLAIM_READ, CLAIMER},
    {NTF_CHI_CLAIMED, CLAIM_READ, CLAIMER},
    {NTF_WIN_CHANCE, sizeof(WinChanceNotice), offsetof(WinChanceNotice, nChair)},
    {NTF_PENG_DONE, MELD_READ, CLAIMER},
    {NTF_CHI_DONE, MELD_READ, CLAIMER},
    {NTF_MING_GANG_DONE, GANG_READ, CLAIMER},
    {NTF_AN_GANG_DONE, GANG_READ, CLAIMER},
    {NTF_BU_GANG_DONE, GANG_READ, CLAIMER},
    {NTF_FLOWER_REPLACED, offsetof(FlowerRecord, nPlacement) + 4, offsetof(FlowerRecord, head.nChair)},
    {NTF_VIEW_HAND_ASKED, 4},
    {NTF_VIEW_HAND_PERMISSION, offsetof(LookOnPermissionRecord, nAllow) + 4,
     offsetof(LookOnPermissionRecord, head.nChair)},
    {NTF_SHOW_HAND, offsetof(ShowHandNotice, aTiles), offsetof(ShowHandNotice, nChair),
     offsetof(ShowHandNotice, nTileCount), MJ_MAX_SHOWN},
};

[[nodiscard]] u32 WordAt(std::span<const u8> data, std::size_t nOffset)
{
    // ReadWordAt takes a word index, hence the division by 4, so offsets must be multiples of 4.
    u32 nValue = 0;
    (void)ReadWordAt(data, nOffset / 4, nValue);
    return nValue;
}

[[nodiscard]] bool IsGameMessageWhole(std::span<const u8> data)
{
    if (data.size() < sizeof(GameMessageHead))
        return false;
    const u32 nLength = WordAt(data, offsetof(GameMessageHead, nLength));
    // The size test above keeps this subtraction from wrapping below zero.
    return nLength <= data.size() - sizeof(GameMessageHead);
}

[[nodiscard]] bool FitsShape(const NoticeShape& shape, std::span<const u8> data)
{
    if (data.size() < shape.nMinLength)
        return false;
    if (shape.nChairOffset != NO_FIELD && WordAt(data, shape.nChairOffset) >= MJ_CHAIRS)
        return false;
    if (shape.nCountOffset == NO_FIELD)
        return true;
    const u32 nCount = WordAt(data, shape.nCountOffset);
    // The cap is tested first, so a huge count never reaches the multiplication, where it could
    // wrap. A count of 3 needs 12 bytes after the head.
    return nCount <= shape.nMaxCount && nCount * 4 <= data.size() - shape.nMinLength;
}

} // namespace

bool IsNoticeWhole(u32 nCode, std::span<const u8> data)
{
    if (nCode == NTF_GAME_MESSAGE)
        return IsGameMessageWhole(data);
    const auto it = std::find_if(std::begin(NOTICE_SHAPES), std::end(NOTICE_SHAPES),
                                 [nCode](const NoticeShape& shape) { return shape.nCode == nCode; });
    // A code without a shape counts as whole, whatever its length.
    return it == std::end(NOTICE_SHAPES) || FitsShape(*it, data);
}

u32 GetNoticeMessageId(u32 nCode, std::span<const u8> data)
{
    return nCode == NTF_GAME_MESSAGE ? WordAt(data, offsetof(GameMessageHead, nMessageId)) : 0;
}
