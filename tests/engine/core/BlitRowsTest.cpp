#include "engine/core/BlitRows.h"

#include "engine/core/BlitLoops.h"
#include "engine/core/DrawParams.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace
{

using Bytes = std::vector<u8>;

enum class Loop
{
    Keyed,
    Alpha,
    OntoOpaque,
};

constexpr Loop LOOPS[] = {Loop::Keyed, Loop::Alpha, Loop::OntoOpaque};
// Global alpha 1 (the unweighted rows) and weights 127, 254 and 1.
constexpr double ALPHAS[] = {1.0, 0.5, 0.999, 0.004};

const char* LoopName(Loop loop)
{
    switch (loop)
    {
    case Loop::Keyed:
        return "keyed";
    case Loop::Alpha:
        return "alpha";
    default:
        return "onto opaque";
    }
}

// Where a draw lands: the surface, the source buffer, the placement and clip, and how
// far the surface bytes start from an aligned address.
struct Placement
{
    const char* name = "";
    i32 surfaceW = 0;
    i32 surfaceH = 0;
    i32 stride = 0; // source pixels a row
    i32 srcX = 0;
    i32 srcY = 0;
    i32 srcW = 0;
    i32 srcH = 0;
    i32 left = 0;
    i32 top = 0;
    Rect clip;
    i32 misalign = 0; // bytes
};

// Draws the source onto a copy of the surface with one set of rows.
Bytes Draw(const Placement& p, const Bytes& surface, const Bytes& source, Loop loop, double alpha,
           const BlitRowKernels& rows)
{
    Bytes out(surface.size() + 1);
    std::copy(surface.begin(), surface.end(), out.begin() + p.misalign);
    BlitTarget dst;
    dst.pixels = out.data() + p.misalign;
    dst.width = p.surfaceW;
    dst.clip = p.clip;
    dst.left = p.left;
    dst.top = p.top;
    const BlitSource src{source.data(), p.stride, p.srcX, p.srcY, p.srcW, p.srcH, 4, 256, nullptr};
    switch (loop)
    {
    case Loop::Keyed:
        BlitKeyed32(dst, src, alpha, DRAW_NO_MATTE, rows);
        break;
    case Loop::Alpha:
        BlitAlpha32(dst, src, alpha, DRAW_NO_MATTE, rows);
        break;
    case Loop::OntoOpaque:
        BlitAlphaOntoOpaque32(dst, src, alpha, DRAW_NO_MATTE, rows);
        break;
    }
    out.erase(out.begin(), out.begin() + p.misalign);
    out.pop_back();
    return out;
}

// Empty when both surfaces agree, else the first pixel where they differ, with its inputs.
std::string FirstDifference(const Bytes& expected, const Bytes& actual, const Bytes& surface)
{
    for (size_t i = 0; i < expected.size(); i += 4)
    {
        if (!std::equal(expected.begin() + i, expected.begin() + i + 4, actual.begin() + i))
        {
            std::ostringstream os;
            const auto pixel = [&os](const Bytes& b, size_t at)
            { os << int(b[at]) << "," << int(b[at + 1]) << "," << int(b[at + 2]) << "," << int(b[at + 3]); };
            os << "surface pixel " << i / 4 << ": was ";
            pixel(surface, i);
            os << ", expected ";
            pixel(expected, i);
            os << ", got ";
            pixel(actual, i);
            return os.str();
        }
    }
    return {};
}

class BlitRowsTest : public ::testing::TestWithParam<BlitRowSet>
{
protected:
    void SetUp() override
    {
        m_pRows = FindBlitRows(GetParam());
        if (m_pRows == nullptr)
        {
            GTEST_SKIP() << "this processor lacks the instruction set";
        }
    }

    // Every loop at every global alpha through these rows and through the scalar rows.
    void ExpectSameAsScalar(const Placement& p, const Bytes& surface, const Bytes& source) const
    {
        for (const Loop loop : LOOPS)
        {
            for (const double alpha : ALPHAS)
            {
                const Bytes expected = Draw(p, surface, source, loop, alpha, GetScalarBlitRows());
                const Bytes actual = Draw(p, surface, source, loop, alpha, *m_pRows);
                ASSERT_EQ(FirstDifference(expected, actual, surface), "")
                    << p.name << ", " << LoopName(loop) << " at global alpha " << alpha;
            }
        }
    }

    const BlitRowKernels* m_pRows = nullptr;
};

// B, G, R and A of a pixel, B and R from `colour`, G its complement.
void PutPixel(Bytes& bytes, size_t at, u8 colour, u8 alpha)
{
    bytes[at * 4] = colour;
    bytes[at * 4 + 1] = static_cast<u8>(255 - colour);
    bytes[at * 4 + 2] = colour;
    bytes[at * 4 + 3] = alpha;
}

TEST_P(BlitRowsTest, EveryCornerOfSourceAndSurfaceBytesAndAlphas)
{
    // 8 values for each of source colour, source alpha, surface colour and surface alpha.
    const u8 corners[8] = {0, 1, 2, 127, 128, 129, 254, 255};
    std::vector<size_t> order(4096);
    std::iota(order.begin(), order.end(), 0);
    const Placement whole{"whole", 64, 64, 64, 0, 0, 64, 64, 0, 0, Rect{0, 0, 64, 64}};
    for (const bool shuffled : {false, true})
    {
        // In order, the source alpha changes slowest and the surface alpha fastest, so
        // that whole blocks of one source alpha meet every kind of surface pixel.
        if (shuffled)
        {
            std::shuffle(order.begin(), order.end(), std::mt19937(5));
        }
        Bytes source(4096 * 4);
        Bytes surface(4096 * 4);
        for (size_t i = 0; i < order.size(); ++i)
        {
            const size_t k = order[i];
            PutPixel(source, i, corners[(k >> 6) & 7], corners[k >> 9]);
            PutPixel(surface, i, corners[(k >> 3) & 7], corners[k & 7]);
        }
        ExpectSameAsScalar(whole, surface, source);
    }
}

// Random pixels: alpha 0 and 255 a quarter of the time each, in runs of one alpha kind
// when `runLength` is above 1, so that blocks of every kind start anywhere.
Bytes RandomPixels(size_t count, size_t runLength, std::mt19937& random)
{
    Bytes bytes(count * 4);
    u32 kind = 0;
    for (size_t i = 0; i < count; ++i)
    {
        if (i % runLength == 0)
        {
            kind = random() % 4;
        }
        for (int c = 0; c < 3; ++c)
        {
            bytes[i * 4 + c] = static_cast<u8>(random());
        }
        bytes[i * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<u8>(1 + random() % 254);
    }
    return bytes;
}

TEST_P(BlitRowsTest, RandomPixelsWithClippingOddWidthsAndUnalignedStarts)
{
    // A 79-pixel-wide source buffer onto an 80 x 12 surface.
    const Rect full{0, 0, 80, 12};
    const Placement placements[] = {
        {"whole rows", 80, 12, 79, 0, 0, 77, 9, 1, 1, full},
        {"cut on the left and top", 80, 12, 79, 0, 0, 77, 9, -5, -2, full},
        {"cut on the right and bottom", 80, 12, 79, 0, 0, 77, 9, 10, 6, full},
        {"own clip rectangle", 80, 12, 79, 0, 0, 77, 9, 0, 0, Rect{3, 2, 60, 10}},
        {"odd start in the source", 80, 12, 79, 3, 1, 61, 7, 2, 3, full},
        {"short rows", 80, 12, 79, 5, 0, 13, 9, 7, 1, full},
        {"rows below one block", 80, 12, 79, 0, 0, 3, 9, 0, 0, full},
        {"surface off by a byte", 80, 12, 79, 1, 0, 75, 9, 3, 1, full, 1},
    };
    std::mt19937 random(23);
    for (const size_t runLength : {size_t{1}, size_t{11}})
    {
        const Bytes source = RandomPixels(79 * 9, runLength, random);
        const Bytes surface = RandomPixels(80 * 12, runLength, random);
        for (const Placement& p : placements)
        {
            ExpectSameAsScalar(p, surface, source);
        }
    }
}

TEST_P(BlitRowsTest, OpaqueBlocksLoseOneStepOverSurfaceAndAreCopiedOntoEmptyPixels)
{
    // The shortcut's bytes from the blend rule itself: (s * 255 + d * 0) >> 8 is s - 1
    // (0 stays 0); an empty surface pixel takes the source as it is.
    Bytes source(32 * 4);
    Bytes surface(32 * 4);
    for (size_t i = 0; i < 32; ++i)
    {
        PutPixel(source, i, static_cast<u8>(i * 8), 255);
        PutPixel(surface, i, 77, i % 3 == 0 ? 0 : 200);
    }
    const Placement row{"row", 32, 1, 32, 0, 0, 32, 1, 0, 0, Rect{0, 0, 32, 1}};
    const Bytes drawn = Draw(row, surface, source, Loop::Alpha, 1.0, *m_pRows);
    for (size_t i = 0; i < 32; ++i)
    {
        const u8 s = static_cast<u8>(i * 8);
        const u8 step = i % 3 == 0 || s == 0 ? 0 : 1;
        const Bytes expected{static_cast<u8>(s - step), static_cast<u8>(255 - s - (i % 3 == 0 ? 0 : 1)),
                             static_cast<u8>(s - step), 255};
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), drawn.begin() + i * 4)) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, BlitRowsTest, ::testing::Values(BlitRowSet::Sse2, BlitRowSet::Avx2),
                         [](const ::testing::TestParamInfo<BlitRowSet>& info)
                         { return info.param == BlitRowSet::Sse2 ? "Sse2" : "Avx2"; });

TEST(BlitRowsSelectionTest, TheActiveSetIsTheWidestThisProcessorRuns)
{
    const BlitRowKernels* pAvx2 = FindBlitRows(BlitRowSet::Avx2);
    const BlitRowKernels* pExpected = pAvx2 != nullptr ? pAvx2 : FindBlitRows(BlitRowSet::Sse2);
    ASSERT_NE(pExpected, nullptr);
    EXPECT_EQ(&GetBlitRows(), pExpected);
}

} // namespace
