// Cursor files of any content, as the cursor loader takes them from a file's bytes: the hot spot
// is read within the file, an animated cursor's first frame is found within its chunks, and the
// image goes to the decoder of its type.
#include "host/media/Cursor.h"
#include "host/media/HostWindow.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // Without a display of its own the run draws on SDL's offscreen driver.
    static const bool s_bStarted = (setenv("SDL_VIDEODRIVER", "offscreen", 0), host::StartWindowSystem());
    if (!s_bStarted || nSize < 1)
        return 0;
    // The first byte picks the file's extension, as its name would.
    constexpr std::array<std::string_view, 4> TYPES = {"cur", "ico", "ani", "png"};
    const std::span<const u8> file(pData + 1, nSize - 1);
    int nX = -1;
    int nY = -1;
    host::ReadCursorHotSpot(file, nX, nY);
    if (nX < 0 || nX > 0xFFFF || nY < 0 || nY > 0xFFFF)
        std::abort();
    std::span<const u8> frame;
    if (host::FindFirstAniFrame(file, frame) && (frame.empty() || frame.data() < file.data() ||
                                                 frame.data() + frame.size() > file.data() + file.size()))
        std::abort();
    host::DestroyCursor(host::LoadCursorFromMemory(file, TYPES[pData[0] % TYPES.size()]));
    return 0;
}
