/*
 * Packs byte planes by run length or zlib, unpacks them and expects the starting bytes back. The
 * unpackers take the plane's length from the size of the output vector, so the tests size it
 * before the call. PackPlaneBest returns the smaller form and reports its pick in flags, which
 * must be handed on to UnpackPlaneBest. Other tests feed damaged records to the run-length decoder
 * and split interleaved pixels into planes and merge them again.
 */
#include "engine/core/PpsPlaneCoder.h"

#include "engine/core/PpsFormat.h"

#include <gtest/gtest.h>
#include <random>

using namespace engine;

namespace
{

// n counts copies of the whole unit, not bytes: Repeat({4, 5, 6}, 16384) gives 49152 bytes.
std::vector<u8> Repeat(std::vector<u8> unit, size_t n)
{
    std::vector<u8> out;
    for (size_t i = 0; i < n; ++i)
    {
        out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
}

std::vector<u8> Concat(std::vector<u8> a, const std::vector<u8>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes 0, 1, ..., n - 1: no two neighbours equal.
std::vector<u8> Sequence(size_t n)
{
    std::vector<u8> out;
    for (size_t i = 0; i < n; ++i)
    {
        out.push_back(static_cast<u8>(i));
    }
    return out;
}

// The fixed seed makes std::mt19937 give the same bytes on every run, so a failure can be
// repeated.
std::vector<u8> RandomBytes(size_t n, u32 seed)
{
    std::mt19937 random(seed);
    std::vector<u8> out(n);
    for (u8& b : out)
    {
        b = static_cast<u8>(random());
    }
    return out;
}

} // namespace

TEST(PpsPlaneCoderTest, RunLengthRecords)
{
    struct Case
    {
        const char* name;
        std::vector<u8> plane;
        u32 unit;
        std::vector<u8> coded;
    };
    // In a record's first byte, bit 0 marks a literal, bit 1 a long record, and the upper six bits
    // hold the unit count; a long record's second byte adds 64 per step. So 0x0C is a run of 3,
    // and 0x1B 0x01 a literal of 6 + 64 = 70. The largest count is 63 + 255 * 64 = 16383, so 16384
    // equal units need a second record.
    const Case cases[] = {
        {"one pixel: short literal of one unit", {1, 2, 3}, 3, {0x05, 1, 2, 3}},
        {"64 equal units: long run", Repeat({7}, 64), 1, {0x02, 0x01, 7}},
        {"16384 equal units: 16383 then 1",
         Repeat({4, 5, 6}, 16384),
         3,
         {0xFE, 0xFF, 4, 5, 6, 0x04, 4, 5, 6}},
        {"A A B", {9, 9, 8}, 1, {0x08, 9, 0x05, 8}},
        {"A B B", {9, 8, 8}, 1, {0x05, 9, 0x08, 8}},
        {"zero units are runs", {0, 0, 0}, 1, {0x0C, 0}},
        {"two runs of different values", {1, 1, 2, 2}, 1, {0x08, 1, 0x08, 2}},
        {"long literal", Sequence(70), 1, Concat({0x1B, 0x01}, Sequence(70))},
        {"empty plane", {}, 1, {}},
    };
    for (const Case& c : cases)
    {
        const std::vector<u8> coded = c.unit == 3 ? RlePackTriples(c.plane) : RlePackBytes(c.plane);
        EXPECT_EQ(coded, c.coded) << c.name;
        std::vector<u8> back(c.plane.size());
        EXPECT_TRUE(RleUnpack(coded, back, c.unit)) << c.name;
        EXPECT_EQ(back, c.plane) << c.name;
    }
}

TEST(PpsPlaneCoderTest, RunLengthDecoderRefusesDamagedRecords)
{
    struct Case
    {
        const char* name;
        std::vector<u8> coded;
        size_t planeSize;
        u32 unit;
    };
    // Lengths must match exactly on both sides. 0x0C asks for 3 units where the plane holds 2,
    // 0x08 with a unit of 3 needs three value bytes but finds two, and the last row yields 2 of 3
    // bytes.
    const Case cases[] = {
        {"run past the plane", {0x0C, 5}, 2, 1},
        {"literal past the plane", {0x0D, 1, 2, 3}, 2, 1},
        {"literal past the coded part", {0x0D, 1, 2}, 3, 1},
        {"run unit cut short", {0x08, 1, 2}, 6, 3},
        {"long record without its second byte", {0x02}, 64, 1},
        {"plane not filled", {0x08, 1}, 3, 1},
    };
    for (const Case& c : cases)
    {
        std::vector<u8> out(c.planeSize);
        EXPECT_FALSE(RleUnpack(c.coded, out, c.unit)) << c.name;
    }
}

TEST(PpsPlaneCoderTest, ZlibPlanesRoundTripEvenWhenIncompressible)
{
    for (const std::vector<u8>& plane :
         {RandomBytes(5000, 1), Repeat({3}, 5000), RandomBytes(1, 2), std::vector<u8>{}})
    {
        const std::vector<u8> coded = ZlibPackPlane(plane);
        // Even the empty plane gives bytes, because a zlib stream carries a header and a checksum.
        ASSERT_FALSE(coded.empty());
        std::vector<u8> back(plane.size());
        EXPECT_TRUE(ZlibUnpackPlane(coded, back));
        EXPECT_EQ(back, plane);
        std::vector<u8> wrongSize(plane.size() + 1);
        EXPECT_FALSE(ZlibUnpackPlane(coded, wrongSize));
    }
}

TEST(PpsPlaneCoderTest, BestFormIsTheSmallerAndDecodes)
{
    const std::vector<u8> runs = Repeat({1, 2, 3}, 100);
    const std::vector<u8> noise = RandomBytes(3000, 3);
    // The first 2700 bytes have no two equal neighbouring triples, so run length must store them
    // as literals, while zlib can use their 9-byte period.
    const std::vector<u8> mixed = Concat(Repeat({1, 2, 3, 4, 5, 6, 7, 8, 9}, 300), Repeat({0, 0, 0}, 500));
    for (const std::vector<u8>& plane : {runs, noise, mixed})
    {
        u32 flags = 0;
        const std::vector<u8> best = PackPlaneBest(plane, 3, flags);
        const size_t rle = RlePackTriples(plane).size();
        const size_t zlib = ZlibPackPlane(plane).size();
        EXPECT_EQ(best.size(), std::min(rle, zlib));
        // On equal sizes the run-length form is chosen.
        EXPECT_EQ(flags, rle <= zlib ? PPS_FRAME_PLANE_RLE : PPS_FRAME_PLANE_ZLIB);
        std::vector<u8> back(plane.size());
        EXPECT_TRUE(UnpackPlaneBest(best, back, flags, 3));
        EXPECT_EQ(back, plane);
    }
}

TEST(PpsPlaneCoderTest, SplitAndMergePlanes)
{
    const std::vector<u8> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<u8> colour(6);
    std::vector<u8> alpha(2);
    SplitPpsPlanes(pixels.data(), colour, alpha, 2, 32);
    EXPECT_EQ(colour, (std::vector<u8>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(alpha, (std::vector<u8>{4, 8}));
    std::vector<u8> merged(8);
    // An empty alpha plane stands for opaque: each pixel's fourth byte becomes 255.
    MergePpsPlanes(merged.data(), colour, {}, 2, 32);
    EXPECT_EQ(merged, (std::vector<u8>{1, 2, 3, 255, 5, 6, 7, 255}));

    std::vector<u8> index(4);
    std::vector<u8> alpha8(4);
    SplitPpsPlanes(pixels.data(), index, alpha8, 4, 8);
    EXPECT_EQ(index, (std::vector<u8>{1, 3, 5, 7}));
    EXPECT_EQ(alpha8, (std::vector<u8>{2, 4, 6, 8}));
    MergePpsPlanes(merged.data(), index, alpha8, 4, 8);
    EXPECT_EQ(merged, pixels);
}
