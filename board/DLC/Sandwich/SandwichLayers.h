#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include <vector>

namespace engine {
class Transform;
} // namespace engine

class IEffect;
class ISlotContent;

/// What the three sandwich pieces share: a stack of layer objects (index 0 at the bottom),
/// one lost whenever a chip next to the piece is destroyed by a match, each playing the effect
/// hidden in it as it goes.
class SandwichLayers {
public:
    using Objects = std::vector<engine::Ref<engine::GameObject>>;

    static constexpr float kResetDelay = 2.0f; // seconds of game time before a replayed effect hides

    /// Keeps the objects 0 .. `layer` - 1 and destroys the others, last first. A layer below 0
    /// keeps none and one above the count keeps all; both are logged with the piece's place.
    static void Keep(const ISlotContent& piece, Objects& objects, int layer);
    /// Whether `content`, starting its destruction, takes a layer from `piece`: a chip that a
    /// match destroys in the piece's cell or a straight neighbour of it.
    static bool BrokenBy(const ISlotContent& piece, const ISlotContent& content);
    /// "LayerDown"; at layer 1 the sprites under the bottom object show; every object from the
    /// last down to `layer` plays its effect and goes (an infinite machine keeps its objects and
    /// takes its effects back later).
    static void ChangeLayer(ISlotContent& piece, Objects& objects, int layer);
    /// After `kResetDelay`: hides the effect and puts it back under `parent` at its place there.
    /// Nothing once the effect or its parent is gone.
    static engine::Routine ResetEffect(engine::Ref<IEffect> effect, engine::Ref<engine::Transform> parent);
    /// How many of the objects still stand (not destroyed, not being destroyed).
    static int Standing(const Objects& objects);
};
