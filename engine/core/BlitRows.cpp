#include "engine/core/BlitRows.h"

#include "engine/core/BlitPixelOps.h"

namespace engine
{

namespace
{

// The blend rule on every visible pixel of a row: the reference of the vector rows.
template <class Op>
void ApplyToRow(u8* d, const u8* s, i32 count, Op op)
{
    for (i32 x = 0; x < count; ++x, d += 4, s += 4)
    {
        const Texel t = MakeTexel32(s);
        if (t.visible)
        {
            op(d, t);
        }
    }
}

// The blend rule of each kind, with the global alpha as a byte when weighted.
template <BlitRowKind KIND, bool WEIGHTED>
struct ScalarRows
{
    static void Run(u8* d, const u8* s, i32 count, u32 weight)
    {
        const i32 w = WEIGHTED ? static_cast<i32>(weight) : -1;
        if constexpr (KIND == BlitRowKind::Keyed)
        {
            ApplyToRow(d, s, count, KeyedOp{w, Matte{}, false});
        }
        else
        {
            ApplyToRow(d, s, count, AlphaOp{w, Matte{}, false, KIND == BlitRowKind::OntoOpaque});
        }
    }
};

const BlitRowKernels& PickBlitRows()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
    {
        return GetAvx2BlitRows();
    }
    return GetSse2BlitRows();
#else
    return GetScalarBlitRows();
#endif
}

} // namespace

const BlitRowKernels& GetScalarBlitRows()
{
    static constexpr BlitRowKernels rows = MakeBlitRowKernels<ScalarRows>();
    return rows;
}

const BlitRowKernels* FindBlitRows(BlitRowSet set)
{
    switch (set)
    {
    case BlitRowSet::Scalar:
        return &GetScalarBlitRows();
#if defined(__x86_64__)
    case BlitRowSet::Sse2:
        return &GetSse2BlitRows();
    case BlitRowSet::Avx2:
        return __builtin_cpu_supports("avx2") ? &GetAvx2BlitRows() : nullptr;
#endif
    default:
        return nullptr;
    }
}

const BlitRowKernels& GetBlitRows()
{
    static const BlitRowKernels& rows = PickBlitRows();
    return rows;
}

} // namespace engine
