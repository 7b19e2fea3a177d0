/*
 * Reads little-endian words at fixed offsets in a notification's bytes, giving the caller's
 * default for a word not wholly there.
 */
#include "variant/VariantNotices.h"

i32 NoticeWords::WordAt(std::size_t nOffset, i32 nMissing) const
{
    // Testing the offset first keeps the unsigned subtraction from wrapping; at offset 8 of 10
    // bytes, 2 remain: missing.
    if (nOffset > m_bytes.size() || m_bytes.size() - nOffset < 4)
        return nMissing;
    const u8* p = m_bytes.data() + nOffset;
    return static_cast<i32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 |
                            static_cast<u32>(p[2]) << 16 | static_cast<u32>(p[3]) << 24);
}

void NoticeWords::CopyWords(std::size_t nOffset, std::span<i32> out, i32 nMissing) const
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = WordAt(nOffset + i * 4, nMissing);
}

ThrowNotice::ThrowNotice(std::span<const u8> bytes)
    : NoticeWords(bytes), m_thrown(ReadNotice<ThrownNotice>(bytes))
{
}
