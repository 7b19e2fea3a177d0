/*
 * Packs single planes of frame pixels as run-length records or a zlib stream, unpacks them, and
 * converts between interleaved pixels and planes. Run-length packing marks units that equal a
 * neighbour, walks the groups of equal marks and writes one record per group. The best form tries
 * both codings and leaves its choice in the frame flags, which the unpacking side needs to pick
 * the decoder. No state is kept between calls.
 */
#include "engine/core/PpsPlaneCoder.h"

#include "engine/core/PpsFormat.h"
#include "host/ByteReader.h"

#include <cstring>
#include <zlib.h>

namespace engine
{

namespace
{

// The kind fills the low two bits of a record's first byte, the low six bits of the count the
// rest. Long kinds add a second byte with the next eight count bits, so 14 bits reach
// PPS_RLE_MAX_COUNT.
constexpr u32 KIND_SHORT_RUN = 0;
constexpr u32 KIND_SHORT_LITERAL = 1;
constexpr u32 KIND_LONG_RUN = 2;
constexpr u32 KIND_LONG_LITERAL = 3;
constexpr u32 SHORT_COUNT_LIMIT = 64;

// The units of a plane with their run marks: a unit equal to a neighbour is marked by
// its value plus one, any other unit by 0.
class UnitMarks
{
public:
    // Only views the plane, so its bytes must outlive this object; bytes after the last whole unit
    // are not counted.
    UnitMarks(std::span<const u8> plane, u32 unit)
        : m_plane(plane), m_nUnit(unit), m_nCount(plane.size() / unit)
    {
    }

    [[nodiscard]] size_t GetCount() const { return m_nCount; }
    [[nodiscard]] const u8* GetUnit(size_t i) const { return m_plane.data() + i * m_nUnit; }

    [[nodiscard]] u32 GetMark(size_t i) const
    {
        // Bytes 5 5 7 8 8 give marks 6 6 0 9 9: run, literal, run. Adding one keeps a run of zero
        // units apart from literals, and with units of at most three bytes it cannot wrap to 0.
        const bool bMarked = (i + 1 < m_nCount && Equal(i, i + 1)) || (i > 0 && Equal(i - 1, i));
        return bMarked ? Value(i) + 1 : 0;
    }

private:
    [[nodiscard]] bool Equal(size_t a, size_t b) const
    {
        return std::memcmp(GetUnit(a), GetUnit(b), m_nUnit) == 0;
    }

    [[nodiscard]] u32 Value(size_t i) const
    {
        u32 nValue = 0;
        for (u32 k = 0; k < m_nUnit; ++k)
        {
            nValue |= static_cast<u32>(GetUnit(i)[k]) << (8 * k);
        }
        return nValue;
    }

    std::span<const u8> m_plane;
    u32 m_nUnit = 1;
    size_t m_nCount = 0;
};

// Walks the groups of equal marks, at most PPS_RLE_MAX_COUNT units each, and hands each
// group (first unit, count, run or literal) to `emit`.
template <class Emit>
void WalkGroups(const UnitMarks& marks, Emit emit)
{
    size_t i = 0;
    while (i < marks.GetCount())
    {
        const u32 nMark = marks.GetMark(i);
        size_t n = 1;
        // A group cut at the limit keeps its kind, since marks depend on neighbours, not on
        // groups: 16384 equal units become a run of 16383 and a run of 1.
        while (i + n < marks.GetCount() && n < PPS_RLE_MAX_COUNT && marks.GetMark(i + n) == nMark)
        {
            ++n;
        }
        emit(i, static_cast<u32>(n), nMark != 0);
        i += n;
    }
}

std::vector<u8> RlePack(std::span<const u8> plane, u32 unit)
{
    const UnitMarks marks(plane, unit);
    size_t nSize = 0;
    // The first pass only measures; the second writes through a bare pointer, so both must agree
    // on every record's size.
    WalkGroups(marks, [&](size_t, u32 n, bool bRun)
               { nSize += (n < SHORT_COUNT_LIMIT ? 1 : 2) + (bRun ? unit : n * unit); });
    std::vector<u8> out(nSize);
    u8* o = out.data();
    WalkGroups(marks,
               [&](size_t first, u32 n, bool bRun)
               {
                   const bool bShort = n < SHORT_COUNT_LIMIT;
                   // For 100 equal units, (100 & 0x3F) << 2 is 144, kind 2 makes it 146, and the
                   // second byte is 100 >> 6 = 1.
                   const u32 nKind = bRun ? (bShort ? KIND_SHORT_RUN : KIND_LONG_RUN)
                                          : (bShort ? KIND_SHORT_LITERAL : KIND_LONG_LITERAL);
                   *o++ = static_cast<u8>(((n & 0x3F) << 2) | nKind);
                   if (!bShort)
                   {
                       *o++ = static_cast<u8>(n >> 6);
                   }
                   const size_t nBytes = bRun ? unit : static_cast<size_t>(n) * unit;
                   const u8* from = bRun ? marks.GetUnit(first + n - 1) : marks.GetUnit(first);
                   std::memcpy(o, from, nBytes);
                   o += nBytes;
               });
    return out;
}

} // namespace

std::vector<u8> RlePackBytes(std::span<const u8> plane)
{
    return RlePack(plane, 1);
}

std::vector<u8> RlePackTriples(std::span<const u8> plane)
{
    return RlePack(plane, 3);
}

bool RleUnpack(std::span<const u8> coded, std::span<u8> out, u32 unit)
{
    host::ByteReader reader(coded);
    size_t nOut = 0;
    while (reader.GetRemaining() > 0)
    {
        u8 nHead = 0;
        (void)reader.ReadU8(nHead);
        const u32 nKind = nHead & 3;
        size_t n = nHead >> 2;
        u8 nHigh = 0;
        if ((nKind == KIND_LONG_RUN || nKind == KIND_LONG_LITERAL) && !reader.ReadU8(nHigh))
        {
            return false;
        }
        // For bytes 146 and 1, 146 >> 2 is 36 and 1 << 6 adds 64, giving 100. Short kinds leave
        // nHigh at 0.
        n |= static_cast<size_t>(nHigh) << 6;
        const bool bRun = nKind == KIND_SHORT_RUN || nKind == KIND_LONG_RUN;
        std::span<const u8> data;
        // The room left is compared in whole units before anything is written, which keeps nOut
        // within out.size() and the subtraction from wrapping.
        if (!reader.ReadView(bRun ? unit : n * unit, data) || (out.size() - nOut) / unit < n)
        {
            return false;
        }
        if (bRun)
        {
            for (size_t k = 0; k < n; ++k)
            {
                std::memcpy(out.data() + nOut + k * unit, data.data(), unit);
            }
        }
        else
        {
            std::memcpy(out.data() + nOut, data.data(), data.size());
        }
        nOut += n * unit;
    }
    // Records that end early fail too, with out already partly written.
    return nOut == out.size();
}

std::vector<u8> ZlibPackPlane(std::span<const u8> plane)
{
    // Room for the stream of incompressible data as well, so one call always fits.
    uLongf nCapacity = compressBound(static_cast<uLong>(plane.size()));
    std::vector<u8> out(nCapacity);
    if (compress(out.data(), &nCapacity, plane.data(), static_cast<uLong>(plane.size())) != Z_OK)
    {
        return {};
    }
    out.resize(nCapacity);
    return out;
}

bool ZlibUnpackPlane(std::span<const u8> coded, std::span<u8> out)
{
    uLongf nSize = static_cast<uLongf>(out.size());
    // zlib wants a writable pointer even for an empty plane.
    u8 empty = 0;
    u8* dest = out.empty() ? &empty : out.data();
    const int nResult = uncompress(dest, &nSize, coded.data(), static_cast<uLong>(coded.size()));
    // A complete stream shorter than out still gives Z_OK, so the length is compared as well.
    return nResult == Z_OK && nSize == out.size();
}

std::vector<u8> PackPlaneBest(std::span<const u8> plane, u32 unit, u32& frameFlags)
{
    std::vector<u8> rle = unit == 3 ? RlePackTriples(plane) : RlePackBytes(plane);
    std::vector<u8> zlib = ZlibPackPlane(plane);
    if (rle.size() <= zlib.size())
    {
        frameFlags |= PPS_FRAME_PLANE_RLE;
        return rle;
    }
    frameFlags |= PPS_FRAME_PLANE_ZLIB;
    return zlib;
}

bool UnpackPlaneBest(std::span<const u8> coded, std::span<u8> out, u32 frameFlags, u32 unit)
{
    // The zlib bit decides alone; without it the plane is read as run-length records.
    if ((frameFlags & PPS_FRAME_PLANE_ZLIB) != 0)
    {
        return ZlibUnpackPlane(coded, out);
    }
    return RleUnpack(coded, out, unit);
}

void SplitPpsPlanes(const u8* pixels, std::span<u8> colour, std::span<u8> alpha, u32 pixelCount, u32 depth)
{
    // Any depth other than 32 is taken as one index byte plus alpha. At depth 32, pixel 2 is read
    // from byte 8 and its colour goes to byte 6.
    const u32 nColour = depth == 32 ? 3 : 1;
    const u32 nStep = nColour + 1;
    for (u32 i = 0; i < pixelCount; ++i)
    {
        const u8* p = pixels + static_cast<size_t>(i) * nStep;
        std::memcpy(colour.data() + static_cast<size_t>(i) * nColour, p, nColour);
        if (!alpha.empty())
        {
            alpha[i] = p[nColour];
        }
    }
}

void MergePpsPlanes(u8* pixels, std::span<const u8> colour, std::span<const u8> alpha, u32 pixelCount,
                    u32 depth)
{
    const u32 nColour = depth == 32 ? 3 : 1;
    const u32 nStep = nColour + 1;
    for (u32 i = 0; i < pixelCount; ++i)
    {
        u8* p = pixels + static_cast<size_t>(i) * nStep;
        std::memcpy(p, colour.data() + static_cast<size_t>(i) * nColour, nColour);
        // The fill of 255 applies to both depths.
        p[nColour] = alpha.empty() ? 255 : alpha[i];
    }
}

} // namespace engine
