/*
 * Turns UTF-8 into GBK by looking code points up in a reverse table, which is filled by running
 * the GBK decoder over the two-byte codes. Utf8ToGbk walks the text with NextCodePoint, copies
 * ASCII straight through and consults the table for the rest. The table is built on first need and
 * only read afterwards.
 */
#include "host/GbkEncode.h"

#include "host/GbkText.h"
#include "host/Types.h"

#include <unordered_map>

namespace host
{

namespace
{

// Built once from the decoding table, so both directions agree.
const std::unordered_map<u32, u16>& CodePointToGbk()
{
    static const std::unordered_map<u32, u16> table = []
    {
        std::unordered_map<u32, u16> map;
        for (u32 nLead = 0x81; nLead <= 0xFE; ++nLead)
        {
            for (u32 nTrail = 0x40; nTrail <= 0xFE; ++nTrail)
            {
                const u32 nCode = nLead * 256 + nTrail;
                const u32 nPoint = GbkCodeToCodePoint(nCode);
                // A code that does not decode gives 0 and is skipped; emplace keeps the lowest
                // code when two decode to the same point.
                if (nPoint != 0)
                    map.emplace(nPoint, static_cast<u16>(nCode));
            }
        }
        return map;
    }();
    return table;
}

// The next code point of the UTF-8 text, or 0 for a malformed sequence (which is skipped).
u32 NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto byte = [&text](std::size_t n) { return static_cast<u8>(text[n]); };
    const u8 nFirst = byte(i++);
    if (nFirst < 0x80)
        return nFirst;
    std::size_t nMore = 0;
    u32 nPoint = 0;
    if ((nFirst & 0xE0) == 0xC0)
    {
        nMore = 1;
        nPoint = nFirst & 0x1F;
    }
    else if ((nFirst & 0xF0) == 0xE0)
    {
        nMore = 2;
        nPoint = nFirst & 0x0F;
    }
    else if ((nFirst & 0xF8) == 0xF0)
    {
        nMore = 3;
        nPoint = nFirst & 0x07;
    }
    else
        return 0;
    for (; nMore > 0; --nMore)
    {
        // The byte that breaks the sequence is not consumed, so the next call starts at it and a
        // cut-off sequence does not swallow the character after it.
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80)
            return 0;
        // Six bits per byte: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        nPoint = (nPoint << 6) | (byte(i++) & 0x3F);
    }
    return nPoint;
}

} // namespace

std::string Utf8ToGbk(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size())
    {
        const u32 nPoint = NextCodePoint(text, i);
        // A NUL in the text also gives 0 and is dropped.
        if (nPoint == 0)
            continue;
        if (nPoint < 0x80)
        {
            out.push_back(static_cast<char>(nPoint));
            continue;
        }
        const auto& table = CodePointToGbk();
        const auto it = table.find(nPoint);
        if (it == table.end())
            continue;
        out.push_back(static_cast<char>(it->second >> 8));
        out.push_back(static_cast<char>(it->second & 0xFF));
    }
    return out;
}

} // namespace host
