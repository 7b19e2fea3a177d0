#pragma once

#include "host/Types.h"

#include <cstddef>
#include <list>
#include <unordered_map>
#include <vector>

namespace engine
{

// The coverage of glyphs drawn before, so that text drawn again (a list refreshed, a chat
// redrawn around a new line) takes its characters from memory rather than from the font file.
// A glyph is kept by its font, character, cell width and the section it was clipped to, as the
// smallest rectangle holding its coverage. The cache holds at most its capacity in bytes and
// gives up the glyphs used longest ago first.
class GlyphCache
{
public:
    // Some three thousand characters of the 12-pixel fonts every screen uses, or a few dozen of
    // the largest sizes.
    static constexpr std::size_t DEFAULT_CAPACITY_BYTES = std::size_t{4} << 20;

    struct Key
    {
        u32 nFont = 0; // an id the glyph source gives each font it made, never reused
        u32 nCode = 0;
        i32 nCellWidth = 0;
        i32 nWidth = 0;
        i32 nHeight = 0;
        i32 nCellX = 0;
        i32 nCellY = 0;

        bool operator==(const Key&) const = default;
    };

    // Coverage 0-255 a pixel, nWidth × nHeight from (nLeft, nTop) of the section.
    struct Glyph
    {
        i32 nLeft = 0;
        i32 nTop = 0;
        i32 nWidth = 0;
        i32 nHeight = 0;
        std::vector<u8> coverage;
    };

    // The glyph, now the most recently used; null when it is not kept.
    [[nodiscard]] const Glyph* Find(const Key& key);
    // Keeps the glyph unless it alone exceeds the capacity; answers what is kept for the key.
    const Glyph& Add(const Key& key, Glyph glyph);
    // 0 keeps nothing; a smaller capacity gives up glyphs at once.
    void SetCapacity(std::size_t nBytes);
    [[nodiscard]] std::size_t GetCapacity() const { return m_nCapacity; }
    [[nodiscard]] std::size_t GetUsedBytes() const { return m_nUsed; }
    [[nodiscard]] std::size_t GetGlyphCount() const { return m_entries.size(); }

private:
    struct KeyHash
    {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry
    {
        Key key;
        Glyph glyph;
    };

    [[nodiscard]] static std::size_t CostOf(const Glyph& glyph);
    void Trim(std::size_t nCapacity);

    std::size_t m_nCapacity = DEFAULT_CAPACITY_BYTES;
    std::size_t m_nUsed = 0;
    std::list<Entry> m_entries; // most recently used first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> m_index;
    Glyph m_passing; // a glyph too large to keep, answered by Add until the next one
};

} // namespace engine
