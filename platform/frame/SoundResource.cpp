#include "platform/frame/SoundResource.h"

#include "engine/core/ProgramResources.h"
#include "host/media/WavePlayer.h"

#include <vector>

static_assert(SOUND_FLAG_ASYNC == host::WAVE_PLAY_ASYNC);

int PlaySoundResource(u32 nId, u32 nFlags)
{
    std::vector<u8> wave;
    if (!engine::LoadProgramResource(engine::ProgramResource::Sound, nId, wave))
    {
        host::StopWave();
        return 0;
    }
    // The player always plays from memory and never a default sound: of the flags only the
    // asynchronous one is left for it to follow.
    return host::PlayWave(wave, nFlags & SOUND_FLAG_ASYNC) ? 1 : 0;
}
