#include "frame_ui/replay/MatchReplayRecorder.h"
#include "frame_ui/replay/ReplayRecorder.h"
#include "fuzz/ReplayFuzzPlay.h"
#include "platform/frame/GameFrameApp.h"
#include "platform/frame/GameNotifyHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace
{

// The end of the notification chain: keeps a copy of what each notification hands it, so that a
// view into the stream that ran past it is caught by the sanitizer.
class RecordingHandler : public CGameNotifyHandler
{
public:
    bool OnNotify(u32 nCode, std::span<const u8> data) override
    {
        nLastCode = nCode;
        last.assign(data.begin(), data.end());
        ++nCount;
        return true;
    }

    u32 nLastCode = 0;
    std::vector<u8> last;
    std::size_t nCount = 0;
};

class FuzzApp : public CGameFrameApp
{
public:
    FuzzApp() : CGameFrameApp("vohq", 21376, 6, 0) { SetStandAloneFlag(engine::Toggle::On); }
    [[nodiscard]] u32 GetSeatCount() const override { return 4; }
    [[nodiscard]] CGameNotifyHandler* GetNotifyHandler() override { return &handler; }

    RecordingHandler handler;
};

} // namespace

// Any bytes as a replay file of either layout: refused, or loaded and played to the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static FuzzApp s_app;
    // Exactly the bytes that came, so that a read past them is caught.
    auto pFile = std::make_unique<u8[]>(nSize);
    if (nSize != 0)
        std::memcpy(pFile.get(), pData, nSize);
    const std::span<const u8> file(pFile.get(), nSize);
    CReplayRecorder room;
    LoadAndPlayReplay(room, file);
    CMatchReplayRecorder match;
    LoadAndPlayReplay(match, file);
    return 0;
}
