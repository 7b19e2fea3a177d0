// Image files of any content, in every format the decoder takes: a clear failure or an image
// whose pixels fill exactly what its size says.
#include "host/media/ImageDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

// The image library's own decoders ask the allocator for whatever size a damaged header
// yields and handle a null answer; in the program that answer is what a failed calloc gives.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    if (nSize < 1)
        return 0;
    // The first byte picks the format, as the resource's type code would.
    constexpr host::ImageFormat FORMATS[] = {host::ImageFormat::Png, host::ImageFormat::Gif,
                                             host::ImageFormat::Bmp, host::ImageFormat::Tga,
                                             host::ImageFormat::Ico, host::ImageFormat::Pcx};
    const host::ImageFormat format = FORMATS[pData[0] % std::size(FORMATS)];
    host::DecodedImage image;
    std::string error;
    if (host::DecodeImage(std::span<const u8>(pData + 1, nSize - 1), format, image, error) !=
        host::DecodeStatus::Ok)
        return 0;
    const std::size_t nPixelBytes = image.indexed ? 1 : 4;
    if (image.pixels.size() != std::size_t{image.width} * image.height * image.frameCount * nPixelBytes)
        std::abort();
    if (image.frameCount > 1 && image.delaysMs.size() != image.frameCount)
        std::abort();
    return 0;
}
