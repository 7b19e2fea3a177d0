#pragma once

#include "engine/core/NameKey.h"
#include "host/Types.h"

#include <type_traits>

namespace engine
{

struct ImageRecord;

// The matte word of a record that draws its image as it is.
constexpr u32 RECORD_NO_MATTE = 0xFF00FF;

// A small by-value reference to a cached image, as pictures and objects hold it.
struct ResourceRecord
{
    u32 kind = 0;                 // the image's id (kind word) when the record was made
    ImageRecord* image = nullptr; // owned by the paint module's cache (or a text canvas)
    i32 srcX = 0;                 // shown part inside one frame
    i32 srcY = 0;
    i32 width = 0;
    i32 height = 0;
    i32 frame = 0;
    u32 colorKey = RECORD_NO_MATTE; // matte colour; RECORD_NO_MATTE means none
    NameKey key;
};
static_assert(std::is_trivially_copyable_v<ResourceRecord>);

} // namespace engine
