#pragma once

#include "host/Types.h"

namespace engine
{

// One row of an unrotated 32-bit draw without a matte: `count` source pixels from `s`
// onto the surface pixels from `d`, neither aligned. `weight` is the global alpha as a
// byte (0 .. 254) for the weighted rows and unused by the others.
using BlitRowFn = void (*)(u8* d, const u8* s, i32 count, u32 weight);

// The rows the unrotated loops spend most of their time in. Every set gives the same
// bytes as the scalar set, which applies the blend rules pixel by pixel.
struct BlitRowKernels
{
    BlitRowFn keyed = nullptr;              // images without alpha at global alpha 1: a copy
    BlitRowFn keyedWeighted = nullptr;      // the same below global alpha 1: a blend
    BlitRowFn alpha = nullptr;              // images with alpha, onto any surface
    BlitRowFn alphaWeighted = nullptr;      // the same below global alpha 1
    BlitRowFn ontoOpaque = nullptr;         // with alpha, only onto surface pixels of alpha 255
    BlitRowFn ontoOpaqueWeighted = nullptr; // the same below global alpha 1
};

enum class BlitRowKind
{
    Keyed,
    Alpha,
    OntoOpaque,
};

// The row of a kind in a set.
template <BlitRowKind KIND, bool WEIGHTED>
[[nodiscard]] constexpr BlitRowFn SelectBlitRow(const BlitRowKernels& rows)
{
    if constexpr (KIND == BlitRowKind::Keyed)
    {
        return WEIGHTED ? rows.keyedWeighted : rows.keyed;
    }
    else if constexpr (KIND == BlitRowKind::Alpha)
    {
        return WEIGHTED ? rows.alphaWeighted : rows.alpha;
    }
    else
    {
        return WEIGHTED ? rows.ontoOpaqueWeighted : rows.ontoOpaque;
    }
}

// The table of a set from its row template.
template <template <BlitRowKind, bool> class Rows>
[[nodiscard]] constexpr BlitRowKernels MakeBlitRowKernels()
{
    return BlitRowKernels{
        Rows<BlitRowKind::Keyed, false>::Run,      Rows<BlitRowKind::Keyed, true>::Run,
        Rows<BlitRowKind::Alpha, false>::Run,      Rows<BlitRowKind::Alpha, true>::Run,
        Rows<BlitRowKind::OntoOpaque, false>::Run, Rows<BlitRowKind::OntoOpaque, true>::Run};
}

enum class BlitRowSet
{
    Scalar,
    Sse2,
    Avx2,
};

// The rows of one instruction set; null when this processor lacks it.
[[nodiscard]] const BlitRowKernels* FindBlitRows(BlitRowSet set);

// The fastest rows this processor runs, chosen once.
[[nodiscard]] const BlitRowKernels& GetBlitRows();

// The sets themselves. The vector sets are defined in BlitRowsSse2.cpp and
// BlitRowsAvx2.cpp and finish each row with the scalar set; other callers go through
// FindBlitRows, which checks the processor first.
[[nodiscard]] const BlitRowKernels& GetScalarBlitRows();
[[nodiscard]] const BlitRowKernels& GetSse2BlitRows();
[[nodiscard]] const BlitRowKernels& GetAvx2BlitRows();

} // namespace engine
