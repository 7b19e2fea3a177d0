#include "frame_ui/ReplayRecords.h"
#include "frame_ui/ReplayStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace
{

constexpr const char* GAME_CODE = "vohq";

// Stands in for the notification handler: keeps a copy of what each event hands it, so that a
// view into the stream that ran past it is caught by the sanitizer.
struct RecordingHandler
{
    void OnNotify(const ReplayEvent& event)
    {
        nLastCode = event.nCode;
        last.assign(event.data.begin(), event.data.end());
        ++nCount;
    }

    u32 nLastCode = 0;
    std::vector<u8> last;
    std::size_t nCount = 0;
};

// Every event of a loaded stream as playback takes it, the final block after each game start.
void PlayAll(const CReplayStream& stream)
{
    RecordingHandler handler;
    const bool bFinal = !stream.GetFinalBlock().empty();
    const auto nFinalOffset = static_cast<u32>(stream.GetHeader().nFinalOffset);
    u32 nOffset = stream.GetEventsOffset();
    for (u32 i = 0; i < stream.GetEventCount(); ++i)
    {
        ReplayEvent event;
        if (!stream.ReadEvent(nOffset, event, nOffset))
            std::abort(); // a loaded stream holds every event it counts
        handler.OnNotify(event);
        if (event.nCode == REPLAY_GAME_START_CODE && bFinal)
        {
            ReplayEvent final;
            u32 nEnd = 0;
            if (!stream.ReadEvent(nFinalOffset, final, nEnd))
                std::abort();
            handler.OnNotify(final);
        }
    }
    for (u32 i = 0; i <= stream.GetPlayerCount(); ++i)
        (void)stream.GetPlayerRecord(i);
}

} // namespace

// Any bytes as a replay file of either layout: refused, or loaded and played to the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // Exactly the bytes that came, so that a read past them is caught.
    auto pFile = std::make_unique<u8[]>(nSize);
    if (nSize != 0)
        std::memcpy(pFile.get(), pData, nSize);
    const std::span<const u8> file(pFile.get(), nSize);
    for (const ReplayLayout layout : {ReplayLayout::Room, ReplayLayout::Match})
    {
        CReplayStream stream(layout);
        if (stream.Load(file, GAME_CODE) == ReplayLoadResult::Loaded)
            PlayAll(stream);
        else if (!stream.IsEmpty())
            std::abort();
    }
    return 0;
}
