// Standard MIDI Files of any content: the parser must refuse them or read every track within
// its bounds.
#include "engine/core/MidiFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Enough events for any seed; a track of one-byte deltas and running status stays below it.
constexpr int MAX_EVENTS = 1 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    engine::MidiFile file;
    std::string error;
    if (!file.Load(std::vector<u8>(pData, pData + nSize), error))
        return 0;
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (std::size_t nTrack = 0; nTrack < file.GetTracks().size(); ++nTrack)
        {
            engine::MidiTrackEvent event;
            const char* pError = nullptr;
            for (int nCount = 0; nCount < MAX_EVENTS; ++nCount)
            {
                if ((file.GetTracks()[nTrack].m_nFlags & engine::MidiTrack::FLAG_ENDED) != 0 ||
                    !file.ReadTrackEvent(nTrack, event, pError))
                    break;
            }
        }
        file.RewindTracks();
    }
    return 0;
}
