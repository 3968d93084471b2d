/*
 * Spreads a burst over several directions by turning one child beam and copying it for the others.
 * `Initialize` has to run before `SetSides`, because it finds the beam; until then `SetSides` does
 * nothing. The beams are effects themselves and play from their own `Start`.
 */
#include "board/Effects/LineExplosionEffect.h"

#include "engine/data/FieldCodec.h"
#include "engine/data/Instantiate.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Transform.h"

#include "core/Assistants/GameCore/Utils.h"

ENGINE_REGISTER(LineExplosionEffect) {}

void LineExplosionEffect::Initialize() {
    const engine::Transform* child = transform().Find(kEffectorName);
    // A child of that name without an effect on it also leaves the reference null.
    effector = engine::Ref<IEffect>(child ? child->gameObject().GetComponent<IEffect>() : nullptr);
    ParticleEffect::Initialize();
}

void LineExplosionEffect::SetSides(const std::vector<Tavrik::GameCore::Side>& sides) {
    IEffect* beam = effector.Get();
    if (!beam || sides.empty())
        return;
    using Tavrik::GameCore::Utils;
    engine::Transform& first = beam->transform();
    first.SetLocalEulerAngles({0.0f, 0.0f, Utils::ToAngle(sides.front())});
    beam->gameObject().SetActive(true);
    engine::Transform* parent = first.parent();
    // Starts at 1 because the original beam serves the first side: four sides make three copies.
    for (std::size_t i = 1; i < sides.size(); ++i) {
        engine::GameObject& copy = engine::Instantiate(beam->gameObject());
        engine::Transform& placed = copy.transform();
        placed.SetPosition(first.position());
        placed.SetEulerAngles({0.0f, 0.0f, Utils::ToAngle(sides[i])});
        // Parented last, with `true` keeping the world position and turn set just before.
        placed.SetParent(parent, true);
    }
}

bool LineExplosionEffect::IsComplete() { return ParticleEffect::IsComplete() && effector; }
