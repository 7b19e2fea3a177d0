/*
 * Runs a shower of fading particles around the sort-hand picture as one repeating action.
 * StartParticleEffect makes a carrier node and a state block and starts ParticleEffectStep, which
 * at each step has the emitter add particles, move and fade them, and drop the spent ones. The
 * emitter itself holds nothing of a running effect: all of that is in SortSparkleState, which
 * names the view, carrier and particles by id, so that a removed object is found missing rather
 * than reached through a stale pointer. Update raises bStop, and Cleanup and the step then end the
 * effect.
 */
#include "mahjong/SortParticleEmitter.h"

#include "engine/core/GameCore.h"
#include "engine/core/ModuleIds.h"
#include "engine/objects/Action.h"
#include "engine/objects/ImagePrimitive.h"
#include "engine/objects/LinkFlags.h"
#include "engine/objects/ObjectModule.h"
#include "mahjong/MahjongView.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <random>

namespace
{

// What the action keeps: the emitter and the state block, alive as long as the action is.
struct ParticleEffectParams
{
    // Only the address is kept, so the emitter must outlive the action, as the static one from
    // Shared does.
    const SortParticleEmitter* pEmitter = nullptr;
    SortSparkleState* pState = nullptr;
};

[[nodiscard]] u32 Draw(std::mt19937& random, u32 nBelow)
{
    return static_cast<u32>(random() % nBelow);
}

[[nodiscard]] engine::ImagePrimitive* FindParticle(const CMahjongView& view, const SortParticle& particle)
{
    return view.FindChild<engine::ImagePrimitive>(particle.nObjectId);
}

} // namespace

const SortParticleEmitter& SortParticleEmitter::Shared()
{
    static const SortParticleEmitter emitter;
    return emitter;
}

void SortParticleEmitter::Emit(u32 nNow, SortSparkleState& state, CMahjongView& view) const
{
    // One particle falls due for each full interval since the last call, subject to the room left
    // in the array.
    const u32 nDue = (nNow - state.nLastEmission) / EMIT_INTERVAL_MS;
    // Set before the checks below, so that time spent without a picture or carrier does not build
    // up into a burst.
    state.nLastEmission = nNow;
    const engine::ImagePrimitive* pSort = view.GetSortHandPicture();
    engine::EngineNode* pCarrier = view.FindObjectById(state.nCarrierId);
    if (pSort == nullptr || pCarrier == nullptr)
        return;
    std::mt19937& random = view.GetRandom();
    for (u32 i = 0; i < nDue && state.nCount < SortSparkleState::MAX_PARTICLES; ++i)
    {
        SortParticle particle;
        particle.nStart = nNow;
        // A life of 0 would make its alpha 0 / 0.
        particle.nLife = 1 + Draw(random, MAX_LIFE_MS - 1);
        // Taking off half the spread centres the start on the picture instead of putting it all to
        // one side.
        particle.x0 = pSort->GetX() + static_cast<double>(Draw(random, SPREAD)) - SPREAD / 2;
        particle.y0 = pSort->GetY() + static_cast<double>(Draw(random, SPREAD)) - SPREAD / 2;
        particle.vy = (BASE_RISE - static_cast<double>(Draw(random, SPEED_SPREAD))) * RISE_SCALE;
        engine::ImagePrimitive* pImage = view.CreateImage(state.picture);
        if (pImage == nullptr)
            return;
        // The carrier owns the particle, so removing the carrier takes all its particles along.
        static_cast<void>(pCarrier->AttachChild(pImage, engine::LINK_OWNED));
        pImage->MoveTo(particle.x0, particle.y0);
        pImage->SetZ(PARTICLE_DEPTH);
        pImage->SetAlpha(pSort->GetAlpha());
        pImage->Show();
        pImage->Invalidate();
        particle.nObjectId = pImage->GetId();
        particle.nKey = ++state.nCounter;
        state.particles[state.nCount++] = particle;
    }
}

void SortParticleEmitter::Update(u32 nNow, SortSparkleState& state, CMahjongView& view) const
{
    const engine::ImagePrimitive* pSort = view.GetSortHandPicture();
    // A missing picture counts as fully transparent, so no particle outshines it.
    const double fCeiling = pSort != nullptr ? pSort->GetAlpha() : 0.0;
    for (u32 i = 0; i < state.nCount; ++i)
    {
        const SortParticle& particle = state.particles[i];
        engine::ImagePrimitive* pImage = FindParticle(view, particle);
        if (pImage == nullptr)
            continue;
        const u32 nAge = nNow - particle.nStart;
        pImage->MoveTo(particle.x0, particle.y0 + static_cast<double>(nAge) * particle.vy);
        // Fades evenly from 1 to 0: at age 500 of a life of 2000 the alpha is 0.75, but with the
        // picture at 0.5 it is held to 0.5. Past its life it stays at 0, where the plain formula
        // would go negative.
        const double fAlpha = nAge <= particle.nLife
                                  ? 1.0 - static_cast<double>(nAge) / static_cast<double>(particle.nLife)
                                  : 0.0;
        pImage->SetAlpha(std::min(fAlpha, fCeiling));
        pImage->Invalidate();
    }
    // The table may have been cleared under the effect: its particles are gone then.
    if (fCeiling < STOP_ALPHA || view.FindObjectById(state.nCarrierId) == nullptr)
        state.bStop = 1;
}

// Packs the living particles to the front of the same array; nKept never passes i, so no unread
// entry is overwritten. Once bStop is set each one goes, whatever its age, so this has to run
// after Update.
void SortParticleEmitter::Cleanup(u32 nNow, SortSparkleState& state, CMahjongView& view) const
{
    u32 nKept = 0;
    for (u32 i = 0; i < state.nCount; ++i)
    {
        const SortParticle& particle = state.particles[i];
        if (state.bStop == 0 && nNow - particle.nStart <= particle.nLife)
        {
            state.particles[nKept++] = particle;
            continue;
        }
        if (engine::ImagePrimitive* pImage = FindParticle(view, particle))
            view.RemoveObject(pImage, engine::EngineObject::Removal::Deferred);
    }
    state.nCount = nKept;
}

// Returns the action's key, or 0 with nCarrierId 0 when something could not be made; whatever was
// made by then is undone first. On success the block stays allocated for the running action.
u64 StartParticleEffect(CMahjongView& view, const engine::ResourceRecord& picture,
                        const SortParticleEmitter& emitter, const engine::EngineEvent& completion,
                        u32& nCarrierId)
{
    nCarrierId = 0;
    engine::ObjectModule* pModule = view.GetObjectModule();
    engine::EngineNode* pCarrier = view.CreateNode();
    u8* pBlock = pModule != nullptr ? pModule->NewEventBlock(sizeof(SortSparkleState)) : nullptr;
    if (pCarrier == nullptr || pBlock == nullptr)
    {
        // A block can only have come from the module, so pModule needs no test of its own here.
        if (pBlock != nullptr)
            static_cast<void>(pModule->FreeEventBlock(reinterpret_cast<std::uintptr_t>(pBlock)));
        if (pCarrier != nullptr)
            view.RemoveObject(pCarrier, engine::EngineObject::Removal::Now);
        return 0;
    }
    auto* pState = new (pBlock) SortSparkleState{};
    pState->nViewId = view.GetId();
    pState->nCarrierId = pCarrier->GetId();
    pState->picture = picture;
    engine::EngineEvent done = completion;
    // The completion event carries the block's address, replacing any p1 the caller had set, so
    // its receiver can reach the state when the action ends.
    done.p1 = reinterpret_cast<std::uintptr_t>(pBlock);
    const u64 nKey = view.StartStep(nullptr, &ParticleEffectStep, engine::EngineObject::GetMinActionTime(),
                                    ParticleEffectParams{&emitter, pState}, &done);
    if (nKey == 0)
    {
        static_cast<void>(pModule->FreeEventBlock(done.p1));
        view.RemoveObject(pCarrier, engine::EngineObject::Removal::Now);
        return 0;
    }
    nCarrierId = pState->nCarrierId;
    return nKey;
}

// Returns 0 to go on and 1 to finish. The elapsed time serves as the clock for the whole effect:
// emission times, particle starts and ages are all measured on it.
i32 ParticleEffectStep(engine::EngineNode* /*pObject*/, void* pParams, engine::GameCore* pCore, u32 nElapsed)
{
    const auto& params = engine::ActionParams<ParticleEffectParams>(pParams);
    SortSparkleState* pState = params.pState;
    auto* pModule = pCore != nullptr
                        ? dynamic_cast<engine::ObjectModule*>(pCore->FindModule(engine::MODULE_ID_OBJECT))
                        : nullptr;
    if (pState == nullptr || params.pEmitter == nullptr || pModule == nullptr)
        return 1;
    auto* pView = pModule->FindChild<CMahjongView>(pState->nViewId);
    if (pView == nullptr)
    {
        // The view went first: its particles are the carrier's, which goes with them.
        pModule->RemoveObject(pState->nCarrierId);
        return 1;
    }
    params.pEmitter->Emit(nElapsed, *pState, *pView);
    params.pEmitter->Update(nElapsed, *pState, *pView);
    params.pEmitter->Cleanup(nElapsed, *pState, *pView);
    if (pState->bStop == 0)
        return 0;
    // Looked up again because a vanished carrier is itself one of the reasons to stop.
    if (engine::EngineNode* pCarrier = pView->FindObjectById(pState->nCarrierId))
        pView->RemoveObject(pCarrier, engine::EngineObject::Removal::Deferred);
    return 1;
}
