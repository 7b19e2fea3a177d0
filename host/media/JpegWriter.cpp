#include "host/media/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
// jpeglib.h needs the size types and FILE declared before it.
#include <jpeglib.h>

namespace host
{

namespace
{

// The library's own handler ends the process on an error; this one jumps back into CompressRows.
struct ErrorTrap
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void LeaveOnError(j_common_ptr pInfo)
{
    std::longjmp(reinterpret_cast<ErrorTrap*>(pInfo->err)->jump, 1);
}

void DropMessage(j_common_ptr /*pInfo*/) {}

// Everything the library touches lives in this plain record outside CompressRows, so a longjmp
// back into it finds the record as the library left it and skips no destructor.
struct CompressState
{
    jpeg_compress_struct info;
    ErrorTrap trap;
    unsigned char* pBuffer; // the library's, malloc'd
    unsigned long nSize;
};

// True with the file image in the state's buffer; false with the buffer freed.
bool CompressRows(CompressState* pState, const u8* pRgb, i32 nWidth, i32 nHeight, int nQuality, JpegRows rows)
{
    jpeg_compress_struct& info = pState->info;
    info.err = jpeg_std_error(&pState->trap.manager);
    pState->trap.manager.error_exit = LeaveOnError;
    pState->trap.manager.output_message = DropMessage;
    if (setjmp(pState->trap.jump) != 0)
    {
        jpeg_destroy_compress(&info);
        std::free(pState->pBuffer);
        pState->pBuffer = nullptr;
        pState->nSize = 0;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &pState->pBuffer, &pState->nSize);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::size_t nStride = static_cast<std::size_t>(nWidth) * 3;
    while (info.next_scanline < info.image_height)
    {
        const JDIMENSION nRow =
            rows == JpegRows::TopFirst ? info.next_scanline : info.image_height - 1 - info.next_scanline;
        JSAMPROW row = const_cast<JSAMPROW>(pRgb + nStride * nRow);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool EncodeJpeg(std::span<const u8> rgb, i32 nWidth, i32 nHeight, int nQuality, JpegRows rows,
                std::vector<u8>& out)
{
    out.clear();
    // The library refuses sides above its own limit itself, through the trap.
    if (nWidth < 1 || nHeight < 1 ||
        rgb.size() < static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 3)
    {
        return false;
    }
    CompressState state{};
    if (!CompressRows(&state, rgb.data(), nWidth, nHeight, std::clamp(nQuality, 0, 100), rows))
    {
        return false;
    }
    out.assign(state.pBuffer, state.pBuffer + state.nSize);
    std::free(state.pBuffer);
    return !out.empty();
}

} // namespace host
