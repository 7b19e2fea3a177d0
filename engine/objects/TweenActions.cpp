/*
 * Advances running tweens by one step per call. Each step function reads its kind's parameter
 * block, changes the node or asks a module for something, and returns whether the action is over.
 * What must survive between calls, such as a pulse's direction, a move's speed or the number of
 * events sent, is written back into the block. Some kinds work from the elapsed time and catch up
 * after a late call; the others advance a fixed amount per call, so their pace depends on how
 * often they are called.
 */
#include "engine/objects/TweenActions.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleCommands.h"
#include "engine/core/ModuleIds.h"
#include "engine/core/MusicModule.h"
#include "engine/core/Picture.h"
#include "engine/objects/EngineNode.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/ObjectModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace engine
{

namespace
{

constexpr i32 DONE = 1;
constexpr i32 RUNNING = 0;

constexpr i32 Finished(bool bDone)
{
    return bDone ? DONE : RUNNING;
}

// One coordinate of a move along an axis: onto the target once it is no further than speed.
double MoveToward(double v, double target, double speed)
{
    // The distance loses its fraction before the comparison, so the last step may be slightly
    // longer than speed: 5.9 away at speed 5 counts as 5 and lands on the target instead of
    // leaving 0.9 for another call.
    if (std::trunc(std::abs(target - v)) <= speed)
    {
        return target;
    }
    return target > v ? v + speed : v - speed;
}

// A size step toward the target by the step's magnitude, stopping on the target.
i32 SizeToward(i32 v, i32 target, i32 step)
{
    // The sum and the magnitude are taken in 64 bits so that extreme sizes or steps cannot
    // overflow. The step's sign is ignored: from 95 to 100 with step -10 gives min(105, 100) =
    // 100.
    const i64 nStep = std::abs(static_cast<i64>(step));
    if (v < target)
    {
        return static_cast<i32>(std::min<i64>(v + nStep, target));
    }
    if (v > target)
    {
        return static_cast<i32>(std::max<i64>(v - nStep, target));
    }
    return v;
}

// The pointer is only compared, never followed, because the node may already be destroyed.
// Comparing it as well as the id rejects another object registered under the same id.
bool IsStillRegistered(GameCore* pCore, const EngineNode* pNode, u32 nId)
{
    const auto* pModule = dynamic_cast<ObjectModule*>(pCore->FindModule(MODULE_ID_OBJECT));
    return pModule != nullptr && pModule->FindObjectById(nId) == pNode;
}

// The timed frame modes: the frame due at elapsed, and whether the animation is over.
bool PlayFramesByTime(ImagePrimitive& image, const FrameAnimationParams& p, u32 nElapsed)
{
    const i32 nBefore = image.GetFrame();
    image.SetFrameByTime(nElapsed, p.startFrame);
    if (image.GetFrame() != nBefore)
    {
        image.Invalidate();
    }
    // An end of 0 means no end: the animation then runs until something else stops it.
    return p.end != 0 && nElapsed >= p.end;
}

} // namespace

i32 StepAlphaPulse(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    auto& p = ActionParams<AlphaPulseParams>(pParams);
    double a = pNode->GetAlpha() + p.step;
    if (a <= p.low)
    {
        a = p.low;
        // The step turns only if it still points down. A node starting far below the low bound is
        // lifted to it while rising, and flipping the sign then would send it down again.
        if (p.step < 0.0)
        {
            p.step = -p.step;
        }
    }
    else if (a > p.high)
    {
        a = p.high;
        if (p.step > 0.0)
        {
            p.step = -p.step;
            --p.cycles;
        }
    }
    pNode->SetAlpha(a);
    pNode->Invalidate();
    return Finished(p.cycles == 0);
}

i32 StepRotateTo(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    const auto& p = ActionParams<RotateToParams>(pParams);
    pNode->Rotate(p.step);
    pNode->Invalidate();
    // Whole parts are compared after the turn. With step 5 and target 90, an angle of 85 leaves 5
    // and keeps running, while 87 leaves 3 and snaps. The step needs a magnitude of at least 1,
    // because a smaller one truncates to 0 and no distance is below that.
    const double d = std::abs(std::trunc(pNode->GetAngle() - p.target));
    const double s = std::abs(std::trunc(p.step));
    if (d >= s)
    {
        return RUNNING;
    }
    // The last snap has to reach the screen too.
    pNode->SetAngle(p.target);
    pNode->Invalidate();
    return DONE;
}

i32 StepFade(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    const auto& p = ActionParams<FadeParams>(pParams);
    const double a = pNode->GetAlpha();
    // Arrival is tested before stepping, so the end takes one more call: from 0.9 with step 0.25
    // and target 1.0, this call shows 1.0 and the next one reports the end.
    if ((p.step < 0.0 && a <= p.target) || (p.step > 0.0 && a >= p.target))
    {
        pNode->SetAlpha(p.target);
        pNode->Invalidate();
        return DONE;
    }
    pNode->SetAlpha(std::clamp(a + p.step, 0.0, 1.0));
    pNode->Invalidate();
    return RUNNING;
}

i32 StepShowHide(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    if (ActionParams<ShowHideParams>(pParams).show != 0)
    {
        pNode->Show();
    }
    else
    {
        pNode->Hide();
    }
    pNode->Invalidate();
    return DONE;
}

i32 StepMove(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    auto& p = ActionParams<MoveParams>(pParams);
    // The speed grows before it is used, so the first step already includes one acceleration.
    p.speed = std::min(p.speed + p.acceleration, p.maxSpeed);
    double x = pNode->GetX();
    double y = pNode->GetY();
    const bool bOffX = x != p.targetX;
    const bool bOffY = y != p.targetY;
    if (bOffX && bOffY)
    {
        const double dx = p.targetX - x;
        const double dy = p.targetY - y;
        // Distances under 1 truncate to 0 and take the snapping branch for any speed of 0 or more,
        // which also keeps the division below away from zero. With dx 3, dy 4 and speed 2 the
        // distance is 5, and the node moves by 1.2 and 1.6.
        const double fDistance = std::trunc(std::sqrt(dx * dx + dy * dy));
        if (p.speed >= fDistance)
        {
            x = p.targetX;
            y = p.targetY;
        }
        else
        {
            x += dx * p.speed / fDistance;
            y += dy * p.speed / fDistance;
        }
    }
    else if (bOffX)
    {
        x = MoveToward(x, p.targetX, p.speed);
    }
    else if (bOffY)
    {
        y = MoveToward(y, p.targetY, p.speed);
    }
    pNode->MoveTo(x, y);
    pNode->Invalidate();
    // Exact comparison works because the last step assigns the target itself instead of adding up
    // to it.
    return Finished(pNode->GetX() == p.targetX && pNode->GetY() == p.targetY);
}

i32 StepDelay(EngineNode*, void* pParams, GameCore*, u32 nElapsed)
{
    return Finished(nElapsed >= ActionParams<DelayParams>(pParams).ms);
}

i32 StepTimer(EngineNode*, void* pParams, GameCore* pCore, u32)
{
    const auto& p = ActionParams<TimerParams>(pParams);
    // Time counts from the stored start, not from the action's own elapsed time, and must be
    // passed: start 5000 with 1000 ms still runs at 6000 and ends at 6001.
    return Finished(pCore->GetTime() - p.start > p.ms);
}

i32 StepEventRepeat(EngineNode* pNode, void* pParams, GameCore* pCore, u32 nElapsed)
{
    auto& p = ActionParams<EventRepeatParams>(pParams);
    // Events missed by a late call are made up: period 100, elapsed 350 and one sent gives 3 due,
    // so two go out now. The period must not be 0.
    const u32 nDue = nElapsed / p.period;
    while (p.sent < nDue && (p.count <= 0 || p.sent < static_cast<u32>(p.count)))
    {
        pNode->OnEvent(p.event);
        ++p.sent;
        // A handler that removed its own object ends the repeat here.
        if (!IsStillRegistered(pCore, pNode, p.event.nTarget))
        {
            return DONE;
        }
    }
    return Finished(p.count > 0 && p.sent >= static_cast<u32>(p.count));
}

i32 StepFrameAnimation(EngineNode* pNode, void* pParams, GameCore*, u32 nElapsed)
{
    auto& image = static_cast<ImagePrimitive&>(*pNode);
    auto& p = ActionParams<FrameAnimationParams>(pParams);
    const u32 nFrames = image.GetFrameCount();
    // Leaving here on zero frames also protects the remainders below from dividing by zero.
    if (!image.GetPicture()->IsRecordValid() || nFrames == 0)
    {
        return DONE;
    }
    switch (p.mode)
    {
    case FRAME_PLAY:
        if (!PlayFramesByTime(image, p, nElapsed))
        {
            return RUNNING;
        }
        // Adding the frame count first keeps the unsigned value from wrapping at start 0: with 8
        // frames, (8 + 0 - 1) % 8 is 7, the last frame.
        image.SetFrame((nFrames + p.startFrame - 1) % nFrames);
        image.Invalidate();
        return DONE;
    case FRAME_PLAY_STAY:
        return Finished(PlayFramesByTime(image, p, nElapsed));
    case FRAME_PLAY_TO:
        if (!PlayFramesByTime(image, p, nElapsed))
        {
            return RUNNING;
        }
        image.SetFrame(p.end % nFrames);
        image.Invalidate();
        return DONE;
    case FRAME_SET:
        image.SetFrame(static_cast<u32>(p.n) & 0xFFFF);
        image.Invalidate();
        return DONE;
    case FRAME_STEP:
        image.NextFrame();
        image.Invalidate();
        // The block's end counts down the steps left, so it must start at 1 or more; 0 would wrap
        // to a huge count.
        --p.end;
        return Finished(p.end == 0);
    default:
        return RUNNING;
    }
}

i32 StepSound(EngineNode*, void* pParams, GameCore* pCore, u32)
{
    const auto& p = ActionParams<SoundParams>(pParams);
    // Without a music module the sound is skipped and the action still finishes.
    if (auto* pMusic = dynamic_cast<MusicModule*>(pCore->FindModule(MODULE_ID_MUSIC)))
    {
        pMusic->PlaySound(std::string_view(p.name), p.plays,
                          p.soundEvent.nCode != 0 ? &p.soundEvent : nullptr);
    }
    return DONE;
}

i32 StepRemove(EngineNode* pNode, void*, GameCore* pCore, u32)
{
    pCore->PostEvent(MODULE_ID_OBJECT, MC_REMOVE_OBJECT, reinterpret_cast<std::uintptr_t>(pNode),
                     pNode->GetId());
    return DONE;
}

i32 StepResize(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    auto& p = ActionParams<ResizeParams>(pParams);
    // A node sized meanwhile (or not yet at the start size) is put back first.
    if (pNode->GetWidth() == p.w && pNode->GetHeight() == p.h)
    {
        p.w = SizeToward(p.w, p.targetW, p.stepW);
        p.h = SizeToward(p.h, p.targetH, p.stepH);
    }
    // The block's size is what counts. From 100 to 130 by 20 the width goes to 120, then 130,
    // while a node of another size only gets the block's size back in this call.
    pNode->Resize(p.w, p.h);
    pNode->Invalidate();
    return Finished(p.w == p.targetW && p.h == p.targetH);
}

i32 StepFlip(EngineNode* pNode, void* pParams, GameCore*, u32)
{
    auto& image = static_cast<ImagePrimitive&>(*pNode);
    auto& p = ActionParams<FlipParams>(pParams);
    if (p.counter == 0)
    {
        image.Resize(p.width, image.GetHeight());
    }
    else
    {
        p.counter = std::min(p.counter, p.totalDeg);
        const double c = std::cos(p.counter * FLIP_DEGREES_TO_RADIANS);
        // Past 90 degrees the back shows; past 270 the front again.
        if ((c >= 0.0) == (p.swapped != 0))
        {
            const ResourceRecord shown = image.GetPicture()->GetRecord();
            image.SetPicture(p.other, ImagePrimitive::SizeMode::FromRecord);
            p.other = shown;
            p.swapped = p.swapped != 0 ? 0 : 1;
        }
        // The width is taken from the flip's start, since the node's own is already narrowed: 200
        // wide at 60 degrees gives 100.
        image.Resize(std::abs(c) * p.width, image.GetHeight());
    }
    image.Invalidate();
    p.counter = static_cast<i32>(std::clamp<i64>(i64{p.counter} + p.stepDeg, INT32_MIN, INT32_MAX));
    return Finished(p.counter >= p.totalDeg);
}

i32 StepCallback(EngineNode*, void* pParams, GameCore*, u32)
{
    auto& p = ActionParams<CallbackParams>(pParams);
    // The callback gets the address of the block's own bytes, not a copy, and the function must be
    // set.
    p.function(p.data);
    return DONE;
}

} // namespace engine
