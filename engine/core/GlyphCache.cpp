/*
 * Keeps glyphs by key within a byte budget, evicting the least recently used first. The list runs
 * from latest to oldest use, the index maps keys to list nodes, and m_nUsed stays the sum of
 * CostOf over the list.
 */
#include "engine/core/GlyphCache.h"

#include <utility>

namespace engine
{

namespace
{

// What an entry costs besides its coverage: the list node, the index node and the vector.
constexpr std::size_t ENTRY_OVERHEAD_BYTES = 128;

} // namespace

std::size_t GlyphCache::KeyHash::operator()(const Key& key) const
{
    u64 nHash = (u64{key.nFont} << 32) ^ key.nCode;
    nHash ^= (static_cast<u64>(static_cast<u32>(key.nCellWidth)) << 40) ^
             (static_cast<u64>(static_cast<u32>(key.nWidth)) << 20) ^ static_cast<u32>(key.nHeight) ^
             (static_cast<u64>(static_cast<u32>(key.nCellX)) << 52) ^ (static_cast<u64>(key.nCellY) << 12);
    nHash *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(nHash ^ (nHash >> 29));
}

const GlyphCache::Glyph* GlyphCache::Find(const Key& key)
{
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    // Splicing relinks the node without moving it, so the iterator held in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return &found->second->glyph;
}

const GlyphCache::Glyph& GlyphCache::Add(const Key& key, Glyph glyph)
{
    const std::size_t nCost = CostOf(glyph);
    if (nCost > m_nCapacity)
    {
        // A glyph costing more than the whole budget evicts nothing; its reference holds only
        // until the next such glyph replaces it.
        m_passing = std::move(glyph);
        return m_passing;
    }
    if (const auto found = m_index.find(key); found != m_index.end())
    {
        m_nUsed -= CostOf(found->second->glyph);
        m_entries.erase(found->second);
        m_index.erase(found);
    }
    // Trimming before the insert spares the new entry: with capacity 1000 and cost 300, older ones
    // shrink to 700.
    Trim(m_nCapacity - nCost);
    m_entries.push_front({key, std::move(glyph)});
    m_index.emplace(key, m_entries.begin());
    m_nUsed += nCost;
    return m_entries.front().glyph;
}

// Zero empties the cache, since even an empty glyph costs 128.
void GlyphCache::SetCapacity(std::size_t nBytes)
{
    m_nCapacity = nBytes;
    Trim(nBytes);
}

std::size_t GlyphCache::CostOf(const Glyph& glyph)
{
    return glyph.coverage.size() + ENTRY_OVERHEAD_BYTES;
}

void GlyphCache::Trim(std::size_t nCapacity)
{
    while (m_nUsed > nCapacity && !m_entries.empty())
    {
        m_nUsed -= CostOf(m_entries.back().glyph);
        m_index.erase(m_entries.back().key);
        m_entries.pop_back();
    }
}

} // namespace engine
