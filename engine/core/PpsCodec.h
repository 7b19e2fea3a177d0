#pragma once

#include "engine/core/ImageRecord.h"
#include "engine/core/PpsFormat.h"
#include "host/Types.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine
{

// Decodes a whole .pps file image into the record (fields width to hotY, with new pixel,
// palette and delay buffers); returns the total decoded size, or 0, leaving the record
// untouched, when the data is not a .pps image or is damaged or cut short.
[[nodiscard]] u32 DecodePps(std::span<const u8> file, ImageRecord& out);

// As DecodePps, with the file's structure checked now and its frames decoded from the file
// (kept till then) only when the pixels are first read; a frame found damaged then leaves
// the image without pixels.
[[nodiscard]] u32 DecodePpsDeferred(std::shared_ptr<const u8[]> file, std::size_t nSize, ImageRecord& out);

// Decodes one frame's coded parts into `output` (the frame's decoded size); `previous`
// is the previous frame's decoded pixels or null. False when the parts are damaged.
[[nodiscard]] bool DecodePpsFrame(std::span<const u8> frameData, const u8* previous, std::span<u8> output,
                                  const PpsHeader& header, const PpsFrameHeader& frameHeader, u8 method);

// Encodes the record as a .pps file image with one method (1 to 6) for every frame; the
// format block is written only for IMG_FORMAT_BLOCK images. Empty when the method is
// unknown or the record holds less than one frame.
[[nodiscard]] std::vector<u8> EncodePps(const ImageRecord& image,
                                        std::span<const u8, IMG_FORMAT_BLOCK_SIZE> formatBlock, u8 method);

// Writes a .pps file image to the path with the engine's whole-file writer, as long as
// its header says; 1 on success, 0 when it is not a whole .pps image or the write fails.
[[nodiscard]] int SavePpsFile(std::span<const u8> file, std::string path);

// Frame coders: the frame's coded parts (part 1 then part 2), with the frame header
// filled in. `flags` are the image's flags, plus IMG_ENCODE_DELTA for the XOR-delta form
// against `previous` (ignored without a previous frame).
[[nodiscard]] std::vector<u8> EncodePpsFrame32(const u8* current, const u8* previous, const PpsHeader& header,
                                               PpsFrameHeader& frameHeader, u32 flags, u8 method);
[[nodiscard]] std::vector<u8> EncodePpsFrame8(const u8* current, const u8* previous, const PpsHeader& header,
                                              PpsFrameHeader& frameHeader, u32 flags, u8 method);

} // namespace engine
