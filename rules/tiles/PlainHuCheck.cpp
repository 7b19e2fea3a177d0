#include "rules/tiles/PlainHuCheck.h"

#include "rules/tiles/ClaimBits.h"
#include "rules/tiles/HuFlags.h"
#include "rules/tiles/PlainHuTable.h"
#include "rules/tiles/RuleFlags.h"
#include "rules/tiles/SuitPatterns.h"
#include "rules/tiles/SuitSplitLookup.h"
#include "rules/tiles/TileCallbacks.h"
#include "rules/tiles/TileFunctions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

constexpr i32 PLAIN_HAND_MOST_TILES = 13;
constexpr i32 PLAIN_FACE_COPIES = 4;
constexpr i32 SEVEN_PAIRS_TILES = 14;
// A pair wait sets the pair aside: six pairs are the rest of seven.
constexpr i32 SIX_PAIRS_TILES = 12;
constexpr std::size_t SUIT_PARTS = 3;
constexpr i32 HONOUR_VALUES = FACE_DRAGON_LAST - FACE_WIND_FIRST + 1;
constexpr u32 WHOLE_HAND_SHAPE_BITS =
    HU_SEVEN_PAIRS | HU_ALL_SEPARATE | HU_SEVEN_HONOURS | HU_ALL_HONOURS | HU_ALL_258;
// A suit's splits merged with an empty part's: it changes nothing.
constexpr u8 EMPTY_PART_SPLITS = SUIT_SPLITS_NO_PAIR;

// The faces a plain hand may hold lie below this (a multiple of four, for the vectors).
constexpr std::size_t PLAIN_FACES_END = 40;
// The most a plain hand holds of each face: four of a suit or honour face, none of another.
constexpr std::array<i16, PLAIN_FACES_END> PLAIN_FACE_MAXIMA = []
{
    std::array<i16, PLAIN_FACES_END> maxima{};
    for (TileFace face = 1; face <= FACE_DRAGON_LAST; ++face)
    {
        const bool bSuit = face % 10 != 0 && face < FACE_HONOUR_FIRST;
        maxima[static_cast<std::size_t>(face)] = bSuit || face >= FACE_WIND_FIRST ? PLAIN_FACE_COPIES : 0;
    }
    return maxima;
}();

// Two parts together: melds alone when both split so, exactly one pair when one of them gives it
// and the other splits without. Read from a word of every answer, two bits per pair of splits:
// the parts are merged one after another, and a load in that chain would wait for the one before.
constexpr u32 SPLITS_VALUES = 4;
constexpr u32 MERGED_SPLITS = []
{
    u32 merged = 0;
    for (u32 a = 0; a < SPLITS_VALUES; ++a)
    {
        for (u32 b = 0; b < SPLITS_VALUES; ++b)
        {
            const u32 noPair = a & b & SUIT_SPLITS_NO_PAIR;
            const u32 onePair = ((a & (b >> 1)) | (b & (a >> 1))) & 1;
            merged |= (noPair | onePair << 1) << ((a * SPLITS_VALUES + b) * 2);
        }
    }
    return merged;
}();

constexpr u8 MergeSplits(u8 a, u8 b)
{
    return static_cast<u8>(MERGED_SPLITS >> ((a * SPLITS_VALUES + b) * 2) & (SPLITS_VALUES - 1));
}

bool IsPlainQuestion(u32 ruleFlags, u32 patternFlags, u32 context)
{
    return (ruleFlags & (RULE_JOKERS | RULE_HONOUR_RUNS)) == 0 &&
           (patternFlags & WHOLE_HAND_SHAPE_BITS & ~HU_SEVEN_PAIRS) == 0 &&
           (context & WHOLE_HAND_SHAPE_BITS) == 0;
}

bool IsRefused(u32 ruleFlags, u32 context)
{
    return ((ruleFlags & RULE_SELF_DRAWN_ONLY) != 0 && (context & HU_ON_DISCARD) != 0) ||
           ((ruleFlags & RULE_NO_ROB_KONG) != 0 && (context & HU_ROB_KONG) != 0);
}

// The face of every suit and honour id as the library's own shape and value functions read it.
constexpr std::array<TileFace, TILE_ID_HONOURS_END> PLAIN_FACE_OF_ID = []
{
    std::array<TileFace, TILE_ID_HONOURS_END> faces{};
    for (TileId id = 0; id < TILE_ID_HONOURS_END; ++id)
    {
        faces[static_cast<std::size_t>(id)] =
            id < TILE_ID_SUITS_END ? id / (4 * SUIT_VALUES) * 10 + id % SUIT_VALUES + 1
                                   : FACE_WIND_FIRST + (id - TILE_ID_SUITS_END) % HONOUR_VALUES;
    }
    return faces;
}();

// The winning tile's face when it is a suit or honour tile, as the tile functions in force read it;
// FACE_NONE for another tile.
TileFace PlainTileFace(TileId tile, u32 ruleFlags)
{
    const TileCallbacks& callbacks = GetTileCallbacks();
    if (callbacks.pfnIsFlowerFace != IsFlowerFace || callbacks.pfnIsHonourFace != IsHonourFace)
    {
        return FACE_NONE;
    }
    if (callbacks.pfnGetTileShape == GetTileShape && callbacks.pfnGetTileValue == GetTileValue)
    {
        return static_cast<u32>(tile) < PLAIN_FACE_OF_ID.size()
                   ? PLAIN_FACE_OF_ID[static_cast<std::size_t>(tile)]
                   : FACE_NONE;
    }
    const TileShape shape = callbacks.pfnGetTileShape(tile, ruleFlags);
    const i32 nValue = callbacks.pfnGetTileValue(tile, ruleFlags);
    const i32 nTop = shape == SHAPE_HONOUR ? HONOUR_VALUES : SUIT_VALUES;
    if (shape < 0 || shape > SHAPE_HONOUR || nValue < 1 || nValue > nTop)
    {
        return FACE_NONE;
    }
    return shape * 10 + nValue;
}

// The kinds of meld by the index a split names them with.
constexpr u32 RUN_INDEX = 0;
constexpr u32 PUNG_INDEX = 1;
constexpr u32 PAIR_INDEX = 2;
constexpr u32 KONG_INDEX = 3;
// Per kind index, the faces of a natural meld as offsets from its first face, and the slots it
// fills (all bits) and leaves 0.
constexpr std::array<std::array<TileFace, HU_MELD_FACES>, 4> MELD_FACE_OFFSETS = {
    {{0, 1, 2, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
constexpr std::array<std::array<TileFace, HU_MELD_FACES>, 4> MELD_FACE_SLOTS = {
    {{-1, -1, -1, 0}, {-1, -1, -1, 0}, {-1, -1, 0, 0}, {-1, -1, -1, -1}}};

// A meld as a code of 8 bits: its kind index above PLAIN_CODE_FACE_BITS bits of the face it starts
// from (PlainHuTable.h). Code 0, a run from face 0, is no meld.
constexpr u64 MeldCode(u32 kindIndex, TileFace face)
{
    return u64{kindIndex} << PLAIN_CODE_FACE_BITS | static_cast<u64>(face);
}

// A record's entry as AddNaturalMeld writes it, per code; all 0 for code 0. Each is padded to a
// power of two, so that a code indexes it with a shift.
struct alignas(32) MeldEntry
{
    HuMeld meld;
};
static_assert(sizeof(MeldEntry) == 32);
constexpr std::size_t MELD_CODES = std::size_t{1} << PLAIN_CODE_BITS;
constexpr std::array<MeldEntry, MELD_CODES> MELD_ENTRIES = []
{
    std::array<MeldEntry, MELD_CODES> entries{};
    for (std::size_t code = 1; code < MELD_CODES; ++code)
    {
        const auto kindIndex = static_cast<u32>(code >> PLAIN_CODE_FACE_BITS);
        const auto face = static_cast<TileFace>(code & ((1u << PLAIN_CODE_FACE_BITS) - 1));
        HuMeld& meld = entries[code].meld;
        meld.dwKind = KIND_OF_SPLIT_MELD[kindIndex];
        for (std::size_t i = 0; i < HU_MELD_FACES; ++i)
        {
            meld.nFace[i] = (face + MELD_FACE_OFFSETS[kindIndex][i]) & MELD_FACE_SLOTS[kindIndex][i];
        }
    }
    return entries;
}();

// A record's melds as codes in the record's order, a byte each, gathered on the stack and written
// at once, every entry from the table of entries, without a branch per meld or per kind. A suit's
// codes are stored as the word the table gives, at once; the bytes past the last code are cleared
// before the record is written, so that every entry past the count is code 0's. A plain hand of
// at most 14 tiles makes at most 7 melds, so that no word is stored past the bytes kept.
class RecordCodes
{
public:
    void Append(u64 code)
    {
        m_codes[m_nCodes] = static_cast<u8>(code);
        m_nCodes += code != 0 ? 1 : 0;
    }

    void AppendCodes(u64 codes, u32 nCodes)
    {
        std::memcpy(m_codes.data() + m_nCodes, &codes, sizeof(codes));
        m_nCodes += nCodes;
    }

    // A suit's split from the table, its values made faces of the suit that follows base: no
    // value and base carry into a code's kind.
    void AppendSplit(u64 split, TileFace base)
    {
        const auto nCodes = static_cast<u32>(split >> PLAIN_SPLIT_COUNT_SHIFT & 0xF);
        AppendCodes((split & PLAIN_SPLIT_CODES) + static_cast<u64>(base) * 0x0101010101010101u, nCodes);
    }

    // The whole record: every word 0 but the shape, the wait, the meld count and the entries
    // the codes name. Every word is stored once, the words before the entries in whole vectors
    // (the first holding the shape and the wait, the last the meld count) and each entry copied
    // whole from the table of entries.
    void Write(HuResult& result, u32 shape, u32 wait)
    {
        AppendCodes(0, 0);
        WriteHead(result, shape, wait);
        WriteMelds(result, std::make_index_sequence<HU_MAX_MELDS>{});
        std::memset(result.dwMeldSpare, 0, sizeof(result.dwMeldSpare));
    }

private:
    // Words 0 to 68. With vectors, in whole 16-byte stores, the first holding the shape and the
    // wait, the last the meld count, the rest 0, unrolled: a loop costs a third more.
    void WriteHead(HuResult& result, u32 shape, u32 wait) const
    {
#if defined(__SSE2__)
        constexpr std::size_t VECTOR = sizeof(__m128i);
        constexpr std::size_t COUNT_VECTOR = offsetof(HuResult, nMeldCount) + sizeof(i32) - VECTOR;
        auto* const pBytes = reinterpret_cast<std::byte*>(&result);
        const auto store = [pBytes](std::size_t offset, __m128i words)
        { _mm_storeu_si128(reinterpret_cast<__m128i*>(pBytes + offset), words); };
        store(0, _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<i32>(shape)),
                                    _mm_cvtsi32_si128(static_cast<i32>(wait))));
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (store(VECTOR * (I + 1), _mm_setzero_si128()), ...);
        }
        (std::make_index_sequence<COUNT_VECTOR / VECTOR>{});
        store(COUNT_VECTOR,
              _mm_slli_si128(_mm_cvtsi32_si128(static_cast<i32>(m_nCodes)), VECTOR - sizeof(i32)));
#else
        std::memset(static_cast<void*>(&result), 0, offsetof(HuResult, melds));
        result.dwShape = shape;
        result.dwWait = wait;
        result.nMeldCount = static_cast<i32>(m_nCodes);
#endif
    }

    // Every entry copied whole from the table of entries, the empty ones from code 0's.
    template <std::size_t... I>
    void WriteMelds(HuResult& result, std::index_sequence<I...>) const
    {
        (std::memcpy(&result.melds[I], &MELD_ENTRIES[m_codes[I]].meld, sizeof(HuMeld)), ...);
    }

    std::array<u8, HU_MAX_MELDS + sizeof(u64)> m_codes{};
    u32 m_nCodes = 0;
};

constexpr u64 HONOUR_FACES = ((u64{1} << HONOUR_VALUES) - 1) << FACE_WIND_FIRST;

// The hand as the plain check reads it, before any table is read: its size and faces held an
// odd number of times, and as bits the faces held, and the honour faces held, held once and held
// twice.
struct PlainHand
{
    i32 nTiles = 0;
    i32 nOddFaces = 0;
    u64 held = 0;
    u64 honours = 0;
    u64 ones = 0;
    u64 twos = 0;
};

constexpr u64 PLAIN_FACES = (u64{1} << PLAIN_FACES_END) - 1;

using SuitPatterns = std::array<u32, SUIT_PARTS>;

#if defined(__SSE2__)
// A suit's pattern in two halves of 16-bit weights: values 1-5 weigh 1 to 625, values 6-9 1 to 125,
// UPPER_HALF_WEIGHT times less than they do in the pattern. A first multiply-add weighs each pair of
// faces, a second adds the pairs of a half and weighs the upper halves, so that the three patterns
// are eight lanes to add rather than fifteen. Its pairs of pairs never mix two suits but for the
// first suit's last pair, beside which lies the second suit's value 1 (face 11): that weighs nothing
// there and is added apart.
constexpr std::size_t PATTERN_LANES = 32;
constexpr TileFace PATTERN_APART_FACE = 11;
constexpr i32 LOWER_HALF_VALUES = 5;
constexpr u32 UPPER_HALF_WEIGHT = 3125;
constexpr std::array<i16, PATTERN_LANES> PATTERN_LANE_WEIGHTS = []
{
    std::array<i16, PATTERN_LANES> weights{};
    for (std::size_t face = 0; face < FACE_HONOUR_FIRST; ++face)
    {
        const auto v = static_cast<i32>(face % 10);
        const bool bWeighed = v != 0 && face != static_cast<std::size_t>(PATTERN_APART_FACE);
        weights[face] =
            bWeighed ? static_cast<i16>(SuitUnit(v <= LOWER_HALF_VALUES ? v : v - LOWER_HALF_VALUES)) : 0;
    }
    return weights;
}();
// Per pair of faces (2k, 2k + 1): 1 in a lower half, UPPER_HALF_WEIGHT in an upper one.
constexpr std::array<i16, PATTERN_LANES / 2> PATTERN_HALF_WEIGHTS = []
{
    std::array<i16, PATTERN_LANES / 2> weights{};
    for (std::size_t k = 0; k < weights.size(); ++k)
    {
        weights[k] =
            static_cast<i32>(2 * k % 10) > LOWER_HALF_VALUES ? static_cast<i16>(UPPER_HALF_WEIGHT) : 1;
    }
    return weights;
}();

// The hand's counts as bytes, sixteen faces to a vector: faces 0 to 39, then in the last eight
// lanes the faces past the honours folded together.
constexpr std::size_t BYTE_LANES = 16;
constexpr std::size_t BYTE_VECTORS = 3;
// The most of each byte lane: four of a suit or honour face, nothing in the others, the folded
// faces past the honours included.
constexpr std::array<u8, BYTE_LANES* BYTE_VECTORS> PLAIN_BYTE_MAXIMA = []
{
    std::array<u8, BYTE_LANES * BYTE_VECTORS> maxima{};
    for (std::size_t face = 0; face < PLAIN_FACES_END; ++face)
    {
        maxima[face] = static_cast<u8>(PLAIN_FACE_MAXIMA[face]);
    }
    return maxima;
}();

__m128i LoadCounts(const TileCounts& counts, std::size_t face)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(counts.data() + face));
}

// Eight faces to a vector, faces 8j to 8j + 7, the counts narrowed to 16 bits: a count out of
// range stays out of range.
__m128i NarrowCounts(const TileCounts& counts, std::size_t j)
{
    return _mm_packs_epi32(LoadCounts(counts, 8 * j), LoadCounts(counts, 8 * j + 4));
}
#endif

// The hand's size, faces held an odd number of times, and faces held; false for a hand that is not
// plain or holds more than PLAIN_HAND_MOST_TILES tiles. Read from each count once, without a
// branch per face.
bool MeasurePlainHand(const TileCounts& counts, PlainHand& hand)
{
#if defined(__SSE2__)
    // The counts past the honours folded by OR stay non-zero through the narrowing when any is
    // (the narrowing saturates), and their lanes may hold nothing.
    static_assert((TILE_FACE_SLOTS - PLAIN_FACES_END) % 8 == 0);
    __m128i beyondLow = _mm_setzero_si128();
    __m128i beyondHigh = _mm_setzero_si128();
    for (std::size_t face = PLAIN_FACES_END; face < counts.size(); face += 8)
    {
        beyondLow = _mm_or_si128(beyondLow, LoadCounts(counts, face));
        beyondHigh = _mm_or_si128(beyondHigh, LoadCounts(counts, face + 4));
    }
    const __m128i beyond = _mm_packs_epi32(beyondLow, beyondHigh);
    const __m128i faces32 = NarrowCounts(counts, 4);
    const __m128i faces24 = NarrowCounts(counts, 3);
    // A count below 0 narrows to a byte of 0x80 or above, one above 127 to 127: as unsigned bytes
    // both lie above every lane's most.
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi8(1);
    __m128i inRange = _mm_cmpeq_epi8(zero, zero);
    __m128i tiles = zero;
    __m128i odd = zero;
    u64 empty = 0;
    const auto measure = [&](__m128i bytes, std::size_t j)
    {
        const __m128i most =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(PLAIN_BYTE_MAXIMA.data() + BYTE_LANES * j));
        inRange = _mm_and_si128(inRange, _mm_cmpeq_epi8(_mm_max_epu8(bytes, most), most));
        tiles = _mm_add_epi64(tiles, _mm_sad_epu8(bytes, zero));
        odd = _mm_add_epi64(odd, _mm_sad_epu8(_mm_and_si128(bytes, one), zero));
        empty |= u64{static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))} << (BYTE_LANES * j);
    };
    measure(_mm_packs_epi16(NarrowCounts(counts, 0), NarrowCounts(counts, 1)), 0);
    measure(_mm_packs_epi16(NarrowCounts(counts, 2), faces24), 1);
    measure(_mm_packs_epi16(faces32, beyond), 2);
    // Both sums in one vector, the tiles' in the low half of each word and the odd faces' in the
    // high half, then its two words added.
    const __m128i sums = _mm_add_epi64(tiles, _mm_slli_epi64(odd, 32));
    const __m128i total = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
    const auto nTiles = static_cast<u32>(_mm_cvtsi128_si32(total));
    const auto nOdd = static_cast<u32>(_mm_cvtsi128_si32(_mm_srli_epi64(total, 32)));
    const bool bInRange = _mm_movemask_epi8(inRange) == 0xFFFF;
    // The honours' counts (faces 24 to 39) compared at once.
    const __m128i honourBytes = _mm_packs_epi16(faces24, faces32);
    const auto facesOf = [&](i32 n)
    {
        const __m128i count = _mm_set1_epi8(static_cast<char>(n));
        return u64{static_cast<u32>(_mm_movemask_epi8(_mm_cmpeq_epi8(honourBytes, count)))} << 24;
    };
    hand.held = ~empty & PLAIN_FACES;
    hand.ones = facesOf(1) & HONOUR_FACES;
    hand.twos = facesOf(2) & HONOUR_FACES;
#else
    // A count below 0 has its top bit set, and so has the most less a count above it, so one OR
    // of both tells them all.
    constexpr u32 TOP_BIT = 0x80000000u;
    u32 nOutside = 0;
    u32 nTiles = 0;
    u32 nOdd = 0;
    u64 held = 0;
    for (std::size_t face = 0; face < PLAIN_FACES_END; ++face)
    {
        const auto n = static_cast<u32>(counts[face]);
        nOutside |= n | (static_cast<u32>(PLAIN_FACE_MAXIMA[face]) - n);
        nTiles += n;
        nOdd += n & 1;
        held |= n != 0 ? u64{1} << face : 0;
    }
    // Past the honours nothing may be held.
    u32 nBeyond = 0;
    for (std::size_t face = PLAIN_FACES_END; face < counts.size(); ++face)
    {
        nBeyond |= static_cast<u32>(counts[face]);
    }
    const bool bInRange = (nOutside & TOP_BIT) == 0 && nBeyond == 0;
    hand.held = held;
    for (TileFace f = FACE_WIND_FIRST; f <= FACE_DRAGON_LAST; ++f)
    {
        const i32 n = counts[static_cast<std::size_t>(f)];
        hand.ones |= n == 1 ? u64{1} << f : 0;
        hand.twos |= n == 2 ? u64{1} << f : 0;
    }
#endif
    hand.honours = hand.held & HONOUR_FACES;
    hand.nTiles = static_cast<i32>(nTiles);
    hand.nOddFaces = static_cast<i32>(nOdd);
    return bInRange && nTiles <= static_cast<u32>(PLAIN_HAND_MOST_TILES);
}

// Each suit's pattern of a plain hand: read after the seven pairs a pair wait may make, which need
// none of them.
SuitPatterns ReadSuitPatterns(const TileCounts& counts)
{
    SuitPatterns patterns{};
#if defined(__SSE2__)
    const auto weighed = [](const __m128i* pWeights, __m128i counts)
    { return _mm_madd_epi16(counts, _mm_loadu_si128(pWeights)); };
    const auto halves = [&](std::size_t j)
    {
        const auto* pPairs = reinterpret_cast<const __m128i*>(PATTERN_LANE_WEIGHTS.data() + 8 * j);
        const __m128i pairs = _mm_packs_epi32(weighed(pPairs, NarrowCounts(counts, j)),
                                              weighed(pPairs + 1, NarrowCounts(counts, j + 1)));
        return weighed(reinterpret_cast<const __m128i*>(PATTERN_HALF_WEIGHTS.data() + 4 * j), pairs);
    };
    alignas(16) std::array<i32, 8> h{};
    _mm_store_si128(reinterpret_cast<__m128i*>(h.data()), halves(0));
    _mm_store_si128(reinterpret_cast<__m128i*>(h.data() + 4), halves(2));
    patterns = {static_cast<u32>(h[0] + h[1] + h[2]),
                static_cast<u32>(counts[static_cast<std::size_t>(PATTERN_APART_FACE)] + h[3] + h[4]),
                static_cast<u32>(h[5] + h[6] + h[7])};
#else
    for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
    {
        patterns[nSuit] = SuitPatternOf(counts, static_cast<TileFace>(nSuit * 10));
    }
#endif
    return patterns;
}

// A wait sets at most this many tiles aside.
constexpr std::size_t MOST_ASIDE = 2;

// The count of face with the faces listed (at most MOST_ASIDE) set aside.
i32 CountLeft(const TileCounts& counts, std::span<const TileFace> aside, TileFace face)
{
    i32 n = counts[static_cast<std::size_t>(face)];
    for (std::size_t i = 0; i < MOST_ASIDE && i < aside.size(); ++i)
    {
        n -= aside[i] == face ? 1 : 0;
    }
    return n;
}

// As the seven-pairs shape records a hand without jokers: a pair per face held, a kong for four,
// in face order; the hand with nDelta more of face, every count even; then extra, a code or 0.
// A face past the last held reads as face 63, which no hand holds, and adds no code.
void WriteSevenPairs(const TileCounts& counts, const PlainHand& hand, TileFace face, i32 nDelta, u64 extra,
                     u32 shape, u32 wait, HuResult& result)
{
    constexpr TileFace PAST_THE_FACES = TILE_FACE_SLOTS - 1;
    constexpr std::size_t MOST_PAIRS = SEVEN_PAIRS_TILES / 2;
    u64 held = hand.held | u64{1} << face;
    held &= counts[static_cast<std::size_t>(face)] + nDelta == 0 ? ~(u64{1} << face) : ~u64{0};
    u64 codes = 0;
    u32 nCodes = 0;
    for (std::size_t i = 0; i < MOST_PAIRS; ++i)
    {
        const bool bHeld = held != 0;
        const auto f = static_cast<TileFace>(std::countr_zero(held | u64{1} << PAST_THE_FACES));
        held &= held - 1;
        const i32 n = counts[static_cast<std::size_t>(f)] + (f == face ? nDelta : 0);
        codes |= (bHeld ? MeldCode(n == PLAIN_FACE_COPIES ? KONG_INDEX : PAIR_INDEX, f) : 0)
                 << (i * PLAIN_CODE_BITS);
        nCodes += bHeld ? 1 : 0;
    }
    RecordCodes record;
    record.AppendCodes(codes, nCodes);
    record.Append(extra);
    record.Write(result, shape, wait);
}

// Whether the hand less the tiles set aside makes seven pairs (or six): its size, and no face
// held an odd number of times.
bool IsSevenPairsLeft(const TileCounts& counts, const PlainHand& hand, std::span<const TileFace> aside)
{
    const i32 nRest = hand.nTiles - static_cast<i32>(aside.size());
    if (nRest != SEVEN_PAIRS_TILES && nRest != SIX_PAIRS_TILES)
    {
        return false;
    }
    i32 nOdd = hand.nOddFaces;
    for (std::size_t i = 0; i < aside.size(); ++i)
    {
        const i32 nLeft = CountLeft(counts, aside.first(i), aside[i]);
        nOdd += nLeft % 2 != 0 ? -1 : 1;
    }
    return nOdd == 0;
}

// The kinds of wait in CheckHu's order: the tiles each sets aside (offsets from the winning
// tile's face), the meld it records and the face that meld starts from.
struct WaitShape
{
    std::array<TileFace, MOST_ASIDE> aside{};
    std::size_t nAside = 0;
    u32 kindIndex = 0;
    TileFace from = 0;
    u32 wait = 0;
};

constexpr std::size_t PAIR_WAIT = 0;
constexpr std::size_t PUNG_WAIT = 1;
constexpr std::size_t CLOSED_WAIT = 2;
constexpr std::size_t LOW_EDGE_WAIT = 3;
constexpr std::size_t HIGH_EDGE_WAIT = 4;
constexpr std::size_t TWO_SIDED_BELOW_WAIT = 5;
constexpr std::size_t TWO_SIDED_ABOVE_WAIT = 6;
constexpr std::array<WaitShape, 7> WAIT_SHAPES = {{
    {{0, 0}, 1, PAIR_INDEX, 0, WAIT_PAIR},
    {{0, 0}, 2, PUNG_INDEX, 0, WAIT_PUNG},
    {{-1, 1}, 2, RUN_INDEX, -1, WAIT_CLOSED},
    {{-2, -1}, 2, RUN_INDEX, -2, WAIT_EDGE},
    {{1, 2}, 2, RUN_INDEX, 0, WAIT_EDGE},
    {{-2, -1}, 2, RUN_INDEX, -2, WAIT_TWO_SIDED},
    {{1, 2}, 2, RUN_INDEX, 0, WAIT_TWO_SIDED},
}};

// Per kind of wait and winning value (1-9), what the tiles the wait sets aside weigh in the suit's
// pattern: its rest's pattern is the hand's less that.
constexpr std::array<std::array<u32, SUIT_VALUES + 1>, WAIT_SHAPES.size()> ASIDE_WEIGHTS = []
{
    std::array<std::array<u32, SUIT_VALUES + 1>, WAIT_SHAPES.size()> weights{};
    for (std::size_t nWait = 0; nWait < WAIT_SHAPES.size(); ++nWait)
    {
        const WaitShape& shape = WAIT_SHAPES[nWait];
        for (i32 v = 1; v <= SUIT_VALUES; ++v)
        {
            for (std::size_t i = 0; i < shape.nAside; ++i)
            {
                const i32 nValue = v + shape.aside[i];
                weights[nWait][static_cast<std::size_t>(v)] +=
                    nValue >= 1 && nValue <= SUIT_VALUES ? SuitUnit(nValue) : 0;
            }
        }
    }
    return weights;
}();

// What the honours split into: nothing with a single tile, the pair with one face held twice,
// melds alone with none.
u8 HonourSplitsOf(u64 ones, u64 twos)
{
    const u64 singles = ones & HONOUR_FACES;
    const u64 pairs = twos & HONOUR_FACES;
    const bool bOnePair = pairs != 0 && (pairs & (pairs - 1)) == 0;
    return static_cast<u8>((singles == 0 && pairs == 0 ? SUIT_SPLITS_NO_PAIR : 0) |
                           (singles == 0 && bOnePair ? SUIT_SPLITS_ONE_PAIR : 0));
}

// The honours' splits with an honour face held n times.
u8 HonourSplitsWith(const PlainHand& hand, TileFace face, i32 n)
{
    const u64 bit = u64{1} << face;
    return HonourSplitsOf((hand.ones & ~bit) | (n == 1 ? bit : 0), (hand.twos & ~bit) | (n == 2 ? bit : 0));
}

// The honours' melds, the highest face first as the search records them: each count one meld,
// less nAside tiles of face.
void AppendHonours(RecordCodes& codes, const TileCounts& counts, const PlainHand& hand, TileFace face,
                   i32 nAside)
{
    constexpr std::array<u32, PLAIN_FACE_COPIES + 1> KIND_OF_COUNT = {0, 0, PAIR_INDEX, PUNG_INDEX,
                                                                      KONG_INDEX};
    for (u64 held = hand.honours; held != 0;)
    {
        const auto f = static_cast<TileFace>(std::bit_width(held) - 1);
        held &= ~(u64{1} << f);
        const i32 n = counts[static_cast<std::size_t>(f)] - (f == face ? nAside : 0);
        codes.Append(n > 0 ? MeldCode(KIND_OF_COUNT[static_cast<std::size_t>(n)], f) : 0);
    }
}

constexpr std::size_t NO_WAIT = WAIT_SHAPES.size();

// The judgement of the hand with the winning tile: whether it splits, the first wait in CheckHu's
// order whose rest splits, and the rest's suits (their table entries) and honours.
struct PlainJudgement
{
    u8 whole = 0;
    std::size_t nWait = NO_WAIT;
    std::array<u16, SUIT_PARTS> aRest{};
    u8 restHonours = 0;
};

// Every merge of the four parts, the honours and the three suits: their splits side by side, two
// bits each, index it.
constexpr std::size_t PLAIN_PARTS = SUIT_PARTS + 1;
constexpr std::array<u8, std::size_t{1} << (2 * PLAIN_PARTS)> MERGED_PARTS = []
{
    std::array<u8, std::size_t{1} << (2 * PLAIN_PARTS)> merged{};
    for (std::size_t index = 0; index < merged.size(); ++index)
    {
        u8 splits = EMPTY_PART_SPLITS;
        for (std::size_t k = 0; k < PLAIN_PARTS; ++k)
        {
            splits = MergeSplits(splits, static_cast<u8>(index >> (2 * k) & (SPLITS_VALUES - 1)));
        }
        merged[index] = splits;
    }
    return merged;
}();

// Merged, the splits of every suit but nPart (any other part for none) and of honours, at one
// look-up.
u8 OtherSplits(const std::array<u16, SUIT_PARTS>& entries, u8 honours, std::size_t nPart)
{
    u32 index = honours;
    for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
    {
        const u32 splits = nSuit == nPart ? EMPTY_PART_SPLITS : PlainHuTable::SplitsOf(entries[nSuit]);
        index |= splits << (2 * (nSuit + 1));
    }
    return MERGED_PARTS[index];
}

// Per splits of the other parts together, the bits of a part's entry that complete them when
// either is set: its splits, melds alone or with the pair, beside melds alone; melds alone beside
// the pair.
u16 CompletingEntryBits(u8 others)
{
    const u32 splits = (others & SUIT_SPLITS_NO_PAIR) != 0
                           ? SUIT_SPLITS_NO_PAIR | SUIT_SPLITS_ONE_PAIR
                           : ((others & SUIT_SPLITS_ONE_PAIR) != 0 ? SUIT_SPLITS_NO_PAIR : 0);
    return static_cast<u16>(splits << PlainHuTable::INDEX_BITS);
}

// An honour tile waits as a pair or a pung.
void JudgeHonourTile(const PlainHand& hand, TileFace face, i32 nHeld, PlainJudgement& judgement)
{
    const u8 others = OtherSplits(judgement.aRest, EMPTY_PART_SPLITS, SUIT_PARTS);
    judgement.whole = MergeSplits(HonourSplitsWith(hand, face, nHeld + 1), others);
    const u8 pairRest = HonourSplitsWith(hand, face, nHeld - 1);
    const u8 pungRest = HonourSplitsWith(hand, face, nHeld - 2);
    const bool bPair = nHeld >= 1 && MergeSplits(pairRest, others) != 0;
    const bool bPung = nHeld >= 2 && MergeSplits(pungRest, others) != 0;
    judgement.nWait = bPair ? PAIR_WAIT : (bPung ? PUNG_WAIT : NO_WAIT);
    judgement.restHonours = bPair ? pairRest : pungRest;
}

// A suit tile's rests, per winning value (1-9), in CheckHu's order of their waits: the pair and
// pung waits, the closed one, and the two runs beside the tile (on a 3 the low edge wait comes
// before the two-sided one above, on a 7 the high edge wait before the two-sided one below).
// Each slot names its wait, what its rest leaves out of the suit's pattern, and the bits of the
// hand's neighbourhood (HandAround) it needs.
constexpr std::size_t SUIT_REST_SLOTS = 5;
struct SuitRests
{
    std::array<u32, SUIT_REST_SLOTS> aside{};
    std::array<u32, SUIT_REST_SLOTS> need{};
    std::array<u8, SUIT_REST_SLOTS> wait{};
};
// The neighbourhood's bits: the faces from two below the tile to two above it, face - 2 + k at
// bit k, then whether the hand holds the tile's face once and twice.
constexpr u32 HELD_ONCE_BIT = 1u << 5;
constexpr u32 HELD_TWICE_BIT = 1u << 6;
constexpr std::array<SuitRests, SUIT_VALUES + 1> SUIT_RESTS = []
{
    constexpr u32 CLOSED_FACES = 0b01010;
    constexpr u32 BELOW_FACES = 0b00011;
    constexpr u32 ABOVE_FACES = 0b11000;
    std::array<SuitRests, SUIT_VALUES + 1> rests{};
    for (std::size_t v = 1; v <= static_cast<std::size_t>(SUIT_VALUES); ++v)
    {
        const std::size_t nBelow = v == 3 ? LOW_EDGE_WAIT : TWO_SIDED_BELOW_WAIT;
        const std::size_t nAbove = v == 7 ? HIGH_EDGE_WAIT : TWO_SIDED_ABOVE_WAIT;
        const bool bAboveFirst = nAbove < nBelow;
        const std::array<std::pair<std::size_t, u32>, SUIT_REST_SLOTS> slots = {{
            {PAIR_WAIT, HELD_ONCE_BIT},
            {PUNG_WAIT, HELD_TWICE_BIT},
            {CLOSED_WAIT, CLOSED_FACES},
            bAboveFirst ? std::pair{nAbove, ABOVE_FACES} : std::pair{nBelow, BELOW_FACES},
            bAboveFirst ? std::pair{nBelow, BELOW_FACES} : std::pair{nAbove, ABOVE_FACES},
        }};
        for (std::size_t k = 0; k < SUIT_REST_SLOTS; ++k)
        {
            rests[v].wait[k] = static_cast<u8>(slots[k].first);
            rests[v].need[k] = slots[k].second;
            rests[v].aside[k] = ASIDE_WEIGHTS[slots[k].first][v];
        }
    }
    return rests;
}();

// The bits of SuitRests' needs for a suit tile. A suit's faces lie between two that no plain hand
// holds (its 0 and the next suit's), so a run that would reach past the suit never finds both its
// other faces.
u32 HandAround(const PlainHand& hand, TileFace face, i32 nHeld)
{
    const auto near = static_cast<u32>(hand.held << 2 >> face) & 0b11111;
    return near | (nHeld >= 1 ? HELD_ONCE_BIT : 0) | (nHeld >= 2 ? HELD_TWICE_BIT : 0);
}

// The suit and value of every suit face, looked up rather than divided out.
constexpr std::array<u8, FACE_HONOUR_FIRST> SUIT_OF_FACE = []
{
    std::array<u8, FACE_HONOUR_FIRST> suits{};
    for (std::size_t face = 0; face < suits.size(); ++face)
    {
        suits[face] = static_cast<u8>(face / 10);
    }
    return suits;
}();
constexpr std::array<u8, FACE_HONOUR_FIRST> VALUE_OF_FACE = []
{
    std::array<u8, FACE_HONOUR_FIRST> values{};
    for (std::size_t face = 0; face < values.size(); ++face)
    {
        values[face] = static_cast<u8>(face % 10);
    }
    return values;
}();

// A suit tile also waits in a run: every rest is looked up at once, so that the loads wait for
// memory together, and the first that splits is found without a branch per wait.
void JudgeSuitTile(const PlainHuTable& table, const PlainHand& hand, const SuitPatterns& patterns,
                   TileFace face, i32 nHeld, PlainJudgement& judgement)
{
    const auto nSuit = static_cast<std::size_t>(SUIT_OF_FACE[static_cast<std::size_t>(face)]);
    const auto v = static_cast<std::size_t>(VALUE_OF_FACE[static_cast<std::size_t>(face)]);
    const u8 others = OtherSplits(judgement.aRest, judgement.restHonours, nSuit);
    const u32 pattern = patterns[nSuit];
    judgement.whole =
        MergeSplits(PlainHuTable::SplitsOf(table.Entry(pattern + SuitUnit(static_cast<i32>(v)))), others);
    if (judgement.whole == 0)
    {
        return;
    }
    const SuitRests& slots = SUIT_RESTS[v];
    const u32 around = HandAround(hand, face, nHeld);
    const u16 completing = CompletingEntryBits(others);
    std::array<u16, SUIT_REST_SLOTS> rests{};
    u32 holding = 1u << SUIT_REST_SLOTS;
    for (std::size_t k = 0; k < SUIT_REST_SLOTS; ++k)
    {
        const bool bThere = (around & slots.need[k]) == slots.need[k];
        const u16 entry = table.Entry(bThere ? pattern - slots.aside[k] : 0);
        rests[k] = entry;
        holding |= static_cast<u32>(bThere && (entry & completing) != 0) << k;
    }
    const auto nFirst = static_cast<std::size_t>(std::countr_zero(holding));
    judgement.nWait = nFirst < SUIT_REST_SLOTS ? slots.wait[nFirst] : NO_WAIT;
    judgement.aRest[nSuit] = nFirst < SUIT_REST_SLOTS ? rests[nFirst] : rests[0];
}

// The record of the first wait that holds: the split a search with kongs finds first of its rest
// (each suit in turn takes its first split that leaves the parts after it a split, with the pair
// where it may still go; each honour's count is one meld, the pair for two), then the wait's
// meld. False when a suit is one the table does not record, which no winning plain hand holds.
bool WriteWait(const PlainHuTable& table, const TileCounts& counts, const PlainHand& hand, TileFace face,
               const PlainJudgement& judgement, HuResult& result)
{
    const std::array<u16, SUIT_PARTS>& rest = judgement.aRest;
    if (!PlainHuTable::IsRecorded(rest[0]) || !PlainHuTable::IsRecorded(rest[1]) ||
        !PlainHuTable::IsRecorded(rest[2]))
    {
        return false;
    }
    const u8 after2 = judgement.restHonours;
    const u8 after1 = MergeSplits(PlainHuTable::SplitsOf(rest[2]), after2);
    const u8 after0 = MergeSplits(PlainHuTable::SplitsOf(rest[1]), after1);
    const std::array<u8, SUIT_PARTS> after = {after0, after1, after2};
    // Where the pair goes changes from hand to hand: each suit's split is chosen as at even odds,
    // so that it is selected rather than branched on, and whether the pair is still open is kept
    // as a bit, the bit of SUIT_SPLITS_NO_PAIR that it is tested against.
    static_assert(PLAIN_SPLIT_HAS_PAIR == u64{1} << 63 && SUIT_SPLITS_NO_PAIR == 1);
    std::array<u64, SUIT_PARTS> splits{};
    u64 pairOpen = 1;
    for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
    {
        const PlainSuitSplits& first = table.SplitsFor(rest[nSuit]);
        const bool bAny = (pairOpen & after[nSuit] & SUIT_SPLITS_NO_PAIR) != 0;
        splits[nSuit] = __builtin_expect_with_probability(bAny, true, 0.5) ? first.any : first.noPair;
        pairOpen &= ~splits[nSuit] >> 63;
    }
    const WaitShape& shape = WAIT_SHAPES[judgement.nWait];
    RecordCodes codes;
    AppendHonours(codes, counts, hand, face, static_cast<i32>(shape.nAside));
    for (std::size_t nSuit = SUIT_PARTS; nSuit-- > 0;)
    {
        codes.AppendSplit(splits[nSuit], static_cast<TileFace>(nSuit * 10));
    }
    codes.Append(MeldCode(shape.kindIndex, face + shape.from));
    codes.Write(result, 0, shape.wait);
    return true;
}

} // namespace

i32 CheckPlainHu(const TileCounts& counts, TileId tile, u32 ruleFlags, u32 patternFlags, HuResult& result,
                 u32 context)
{
    if (!IsPlainQuestion(ruleFlags, patternFlags, context))
    {
        return PLAIN_HU_UNJUDGED;
    }
    // Every checker refuses the question before it looks at the hand.
    if (IsRefused(ruleFlags, context))
    {
        return 0;
    }
    const TileFace face = PlainTileFace(tile, ruleFlags);
    PlainHand hand;
    if (face == FACE_NONE || !MeasurePlainHand(counts, hand) ||
        counts[static_cast<std::size_t>(face)] >= PLAIN_FACE_COPIES)
    {
        return PLAIN_HU_UNJUDGED;
    }
    const i32 nHeld = counts[static_cast<std::size_t>(face)];
    // The pair wait comes first, and its rest is judged as seven pairs first: a hand of six
    // pairs and the winning tile's mate needs no split. No other wait's rest is of that size.
    const std::array<TileFace, 1> pairAside = {face};
    const bool bSevenPairsAllowed = (patternFlags & HU_SEVEN_PAIRS) != 0;
    if (bSevenPairsAllowed && nHeld > 0 && IsSevenPairsLeft(counts, hand, pairAside))
    {
        WriteSevenPairs(counts, hand, face, -1, MeldCode(PAIR_INDEX, face), 0, WAIT_PAIR, result);
        return MJ_HU;
    }
    const SuitPatterns patterns = ReadSuitPatterns(counts);
    const PlainHuTable& table = GetPlainHuTable();
    PlainJudgement judgement;
    for (std::size_t nSuit = 0; nSuit < SUIT_PARTS; ++nSuit)
    {
        judgement.aRest[nSuit] = table.Entry(patterns[nSuit]);
    }
    judgement.restHonours = HonourSplitsOf(hand.ones, hand.twos);
    if (face >= FACE_WIND_FIRST)
    {
        JudgeHonourTile(hand, face, nHeld, judgement);
    }
    else
    {
        JudgeSuitTile(table, hand, patterns, face, nHeld, judgement);
    }
    if (judgement.whole != 0 && judgement.nWait != NO_WAIT)
    {
        return WriteWait(table, counts, hand, face, judgement, result) ? MJ_HU : PLAIN_HU_UNJUDGED;
    }
    // No wait holds: the seven-pairs checker, when it may, then the last shape checker, which
    // decomposes into a shape the pattern word does not allow, leaving the record cleared.
    const i32 nWhole = hand.nTiles + 1;
    const i32 nWholeOdd = hand.nOddFaces + (nHeld % 2 != 0 ? -1 : 1);
    if (bSevenPairsAllowed && (nWhole == SEVEN_PAIRS_TILES || nWhole == SIX_PAIRS_TILES) && nWholeOdd == 0)
    {
        WriteSevenPairs(counts, hand, face, 1, 0, HU_SEVEN_PAIRS, 0, result);
        return MJ_HU;
    }
    ClearHuResult(result);
    return 0;
}
