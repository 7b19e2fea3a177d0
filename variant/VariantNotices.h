#pragma once

#include "host/Types.h"
#include "mahjong/MahjongRecords.h"
#include "variant/VariantRecords.h"

#include <cstddef>
#include <span>

// The variant's play notifications read where their words lie in the bytes that arrived. A word
// the server did not send reads as its field's "none", so that a short record can never be read
// past; the handler has already dropped the records too short for what every reader needs.
class NoticeWords
{
public:
    explicit NoticeWords(std::span<const u8> bytes) : m_bytes(bytes) {}

    // The little-endian word at that byte offset; nMissing when it lies past the bytes.
    [[nodiscard]] i32 WordAt(std::size_t nOffset, i32 nMissing) const;
    // Consecutive words from the offset into out; those past the bytes read nMissing.
    void CopyWords(std::size_t nOffset, std::span<i32> out, i32 nMissing) const;
    [[nodiscard]] std::span<const u8> GetBytes() const { return m_bytes; }

private:
    std::span<const u8> m_bytes;
};

// 229800: a chair won (kind 3) or the turn passes to a chair after a win (kind 4).
class HuDoneRecord : public NoticeWords
{
public:
    static constexpr i32 KIND_WON = 3;
    static constexpr i32 KIND_TURN = 4;
    static constexpr i32 HU_ON_DISCARD = 1;
    static constexpr i32 HU_SELF_DRAWN = 2;
    static constexpr i32 HU_ROBBED_KONG = 4;

    using NoticeWords::NoticeWords;

    [[nodiscard]] i32 Kind() const { return WordAt(8, 0); }
    [[nodiscard]] i32 Chair() const { return WordAt(12, -1); }
    // The discarder of a discard win, the kong's owner of a robbed kong.
    [[nodiscard]] i32 OtherChair() const { return WordAt(16, -1); }
    [[nodiscard]] i32 HuKind() const { return WordAt(20, 0); }
    [[nodiscard]] i32 Tile() const { return WordAt(24, -1); }
    void CopyForbiddenTiles(std::span<i32, VARIANT_FACES> out) const { CopyWords(28, out, -1); }
};

// 222170 as the variant reads it: the mahjong throw, and behind a dance the dancer's forbidden
// tiles and shown-face counts.
class ThrowNotice : public NoticeWords
{
public:
    explicit ThrowNotice(std::span<const u8> bytes);
    // The mahjong view's own throw, as a test or the mahjong dispatcher hands it over.
    explicit ThrowNotice(const ThrownNotice& thrown) : NoticeWords({}), m_thrown(thrown) {}

    [[nodiscard]] const ThrownNotice& GetThrown() const { return m_thrown; }
    [[nodiscard]] i32 Chair() const { return m_thrown.nChair; }
    [[nodiscard]] u32 Kind() const { return m_thrown.nThrowKind; }
    // The thrown tile, -1 for a throw of no tiles.
    [[nodiscard]] i32 Tile() const { return m_thrown.nTileCount != 0 ? m_thrown.aTiles[0] : -1; }
    void CopyForbiddenTiles(std::span<i32, VARIANT_FACES> out) const
    {
        CopyWords(sizeof(ThrownNotice), out, -1);
    }
    void CopyShownCounts(std::span<i32, VARIANT_FACES> out) const
    {
        CopyWords(sizeof(ThrownNotice) + VARIANT_FACES * 4, out, 0);
    }

private:
    ThrownNotice m_thrown{};
};

// 229160 as the variant reads it: the draw, and a wall tile turned face up with it.
class DrawNotice : public NoticeWords
{
public:
    using NoticeWords::NoticeWords;

    [[nodiscard]] i32 Chair() const { return WordAt(0, -1); }
    [[nodiscard]] i32 Tile() const { return WordAt(4, -1); }
    [[nodiscard]] i32 WallPosition() const { return WordAt(8, -1); }
    [[nodiscard]] i32 RevealTile() const { return WordAt(16, -1); }
    // The wall index of the tile to turn face up, -1 for none.
    [[nodiscard]] i32 RevealIndex() const { return WordAt(20, -1); }
};
