/*
 * Starts a burst of particle systems and works out once, at launch, the game time at which the
 * burst counts as over.
 */
#include "board/Effects/ParticleEffect.h"

#include "engine/base/Random.h"
#include "engine/data/FieldCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"

#include "board/Items/Presentation/ContentSound.h"

#include <algorithm>
#include <cstdint>

ENGINE_REGISTER(ParticleEffect) {}

void ParticleEffect::Launch() {
    if (ContentSound* sounds = sound.Get())
        sounds->Play("Destroying");
    const std::uint32_t seed = engine::Random::NextUInt();
    float longest = 0.0f;
    for (engine::ParticleSystem* system : gameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
        // A system already playing keeps its own seed but still counts towards the longest time.
        if (!system->isPlaying()) {
            system->useAutoRandomSeed = false;
            system->randomSeed = seed;
            system->Play();
        }
        longest = std::max(longest, system->duration + system->startLifetimeMultiplier);
    }
    // Systems of 1 + 0.5 s and 2 + 0.3 s give 2.3 s; with no systems the effect is complete at
    // once.
    deathTime = engine::Time::time() + longest;
}

bool ParticleEffect::IsComplete() { return engine::Time::time() >= deathTime; }
