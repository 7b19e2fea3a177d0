#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/ResourceRecord.h"
#include "host/Types.h"

#include <array>
#include <cstddef>
#include <type_traits>

namespace engine
{
class EngineNode;
class GameCore;
} // namespace engine

class CMahjongView;

// One sparkle of the sort: its picture named by id, since the table may take it away first.
struct SortParticle
{
    u32 nKey = 0;
    u32 nObjectId = 0;
    u32 nStart = 0;
    u32 nLife = 0;
    double x0 = 0.0;
    double y0 = 0.0;
    // Pixels per ms, negative upward.
    double vy = 0.0;
};

// The state of one running sparkle effect. It is an event block of the object module that travels
// as the effect's completion event (p1), so that a cancelled action frees it with its event: it
// holds nothing that needs a destructor, and the particles are a bounded array in key order.
struct SortSparkleState
{
    // One is made every 5 ms and lives below a second: some 200 at once, more after a long frame.
    static constexpr std::size_t MAX_PARTICLES = 512;

    u32 nViewId = 0;
    // The node owning every particle: removing it takes the particles off the table.
    u32 nCarrierId = 0;
    engine::ResourceRecord picture;
    u32 nLastEmission = 0;
    u32 nCounter = 0;
    u32 bStop = 0;
    u32 nCount = 0;
    std::array<SortParticle, MAX_PARTICLES> particles{};
};
static_assert(std::is_trivially_copyable_v<SortSparkleState> &&
              std::is_trivially_destructible_v<SortSparkleState>);

// The sparkles around the sort picture while it travels: one made every 5 ms near its centre,
// rising and fading over its life, never brighter than the picture, and all gone once the picture
// has faded below 0.9. One emitter serves every effect; each effect's state is its own.
class SortParticleEmitter
{
public:
    static constexpr u32 EMIT_INTERVAL_MS = 5;
    static constexpr u32 MAX_LIFE_MS = 1000;
    static constexpr u32 SPREAD = 50;
    static constexpr u32 SPEED_SPREAD = 50;
    static constexpr double BASE_RISE = -100.0;
    static constexpr double RISE_SCALE = 0.001;
    static constexpr double PARTICLE_DEPTH = 1000000.0;
    static constexpr double STOP_ALPHA = 0.9;

    // Steps of the effect at nNow ms after it started, in the order the action runs them.
    void Emit(u32 nNow, SortSparkleState& state, CMahjongView& view) const;
    void Update(u32 nNow, SortSparkleState& state, CMahjongView& view) const;
    void Cleanup(u32 nNow, SortSparkleState& state, CMahjongView& view) const;

    [[nodiscard]] static const SortParticleEmitter& Shared();
};

// Starts the effect as an engine action bound to no object, stepped every shortest action time;
// the completion event goes out with the state block as its p1, which its receiver frees. Answers
// the action's key and the id of the node owning the particles; 0 for both when it could not
// start (nothing is left behind then).
u64 StartParticleEffect(CMahjongView& view, const engine::ResourceRecord& picture,
                        const SortParticleEmitter& emitter, const engine::EngineEvent& completion,
                        u32& nCarrierId);

// The effect's step: emit, update, clean up; done once the stop flag is set and every particle is
// gone.
i32 ParticleEffectStep(engine::EngineNode* pObject, void* pParams, engine::GameCore* pCore, u32 nElapsed);
