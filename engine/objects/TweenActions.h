#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "engine/objects/Action.h"
#include "engine/objects/Forward.h"
#include "host/Types.h"

#include <cstddef>

// The kinds of tween action: each one's parameter block, as its maker fills it, and its step.
// A step works on the node it is given and keeps all its state in the block.
namespace engine
{

// The shortest step interval of the animating kinds, in ms.
constexpr u32 MIN_ACTION_TIME = 30;
// A sound name must leave room for its terminator in the block.
constexpr std::size_t SOUND_NAME_SIZE = 32;
constexpr std::size_t CALLBACK_DATA_SIZE = 60;
// A move whose speed limit is 0 has none.
constexpr double MOVE_NO_SPEED_LIMIT = 99999999.0;
// Degrees to radians as the flip turns a picture: a single-precision factor.
constexpr double FLIP_DEGREES_TO_RADIANS = 0.0174532924f;

// Frame animation modes.
constexpr i32 FRAME_PLAY = 0;      // by the frames' delays; at the end, the frame before the start
constexpr i32 FRAME_PLAY_STAY = 1; // by the delays; at the end the frame stays
constexpr i32 FRAME_PLAY_TO = 2;   // by the delays; at the end, frame n
constexpr i32 FRAME_SET = 3;       // frame n at once
constexpr i32 FRAME_STEP = 4;      // one frame further per step, n steps

using ActionCallback = void (*)(void* pData);

struct AlphaPulseParams
{
    double step = 0.0;
    double high = 0.0;
    double low = 0.0;
    i32 cycles = 0; // turns at the high bound still to come; below 0, without end
};

struct RotateToParams
{
    double step = 0.0;
    double target = 0.0;
};

struct FadeParams
{
    double step = 0.0;
    double target = 0.0;
};

struct ShowHideParams
{
    u8 show = 0;
};

struct MoveParams
{
    double speed = 0.0;
    double acceleration = 0.0;
    double maxSpeed = 0.0;
    double targetX = 0.0;
    double targetY = 0.0;
};

struct DelayParams
{
    u32 ms = 0;
};

struct TimerParams
{
    u32 start = 0; // engine time when the maker ran
    u32 ms = 0;
};

struct EventRepeatParams
{
    u32 period = 0;
    i32 count = 0; // 0 or below: until cancelled
    u32 sent = 0;
    EngineEvent event;
};

struct FrameAnimationParams
{
    u32 startFrame = 0;
    i32 mode = FRAME_PLAY;
    i32 n = 0;
    u32 end = 0; // ms for the timed modes, steps for FRAME_STEP
};

struct SoundParams
{
    char name[SOUND_NAME_SIZE] = {};
    i32 plays = 0;
    EngineEvent soundEvent; // the music module's own completion event; code 0 when none
};

// The remove kind keeps no state.
struct RemoveParams
{
};

struct ResizeParams
{
    i32 w = 0;
    i32 h = 0;
    i32 targetW = 0;
    i32 targetH = 0;
    i32 stepW = 0;
    i32 stepH = 0;
};

struct FlipParams
{
    i32 stepDeg = 0;
    i32 totalDeg = 0;
    i32 swapped = 0;
    ResourceRecord other; // the picture not shown now
    i32 width = 0;        // the node's width when the flip began
    i32 counter = 0;      // degrees turned
};

struct CallbackParams
{
    ActionCallback function = nullptr;
    u8 data[CALLBACK_DATA_SIZE] = {};
};

static_assert(FITS_ACTION_PARAMS<AlphaPulseParams> && FITS_ACTION_PARAMS<RotateToParams> &&
              FITS_ACTION_PARAMS<FadeParams> && FITS_ACTION_PARAMS<ShowHideParams> &&
              FITS_ACTION_PARAMS<MoveParams> && FITS_ACTION_PARAMS<DelayParams> &&
              FITS_ACTION_PARAMS<TimerParams> && FITS_ACTION_PARAMS<EventRepeatParams> &&
              FITS_ACTION_PARAMS<FrameAnimationParams> && FITS_ACTION_PARAMS<SoundParams> &&
              FITS_ACTION_PARAMS<RemoveParams> && FITS_ACTION_PARAMS<ResizeParams> &&
              FITS_ACTION_PARAMS<FlipParams> && FITS_ACTION_PARAMS<CallbackParams>);

i32 StepAlphaPulse(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepRotateTo(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepFade(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepShowHide(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepMove(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepDelay(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepTimer(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepEventRepeat(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
// The node is an ImagePrimitive.
i32 StepFrameAnimation(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepSound(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepRemove(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepResize(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
// The node is an ImagePrimitive.
i32 StepFlip(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);
i32 StepCallback(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed);

} // namespace engine
