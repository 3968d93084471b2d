/*
 * Holds the stack logic of the sandwich pieces as static functions that work on the caller's
 * object list. `Keep` cuts the stack to its starting height, `BrokenBy` decides whether a
 * destruction counts, and `ChangeLayer` removes objects from the top. Entries are not erased from
 * the list, so its size stays the full layer count and code must check whether an object still
 * stands.
 */
#include "board/DLC/Sandwich/SandwichLayers.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Effects/IEffect.h"
#include "board/Items/HitContext.h"
#include "board/Items/IChip.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/LevelPlace.h"
#include "board/Items/Slot.h"

namespace {

bool Stands(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* held = object.Get();
    // A reference can still resolve while its object is being destroyed, so non-null alone is not
    // enough.
    return held && !held->IsDestroying();
}

} // namespace

int SandwichLayers::Standing(const Objects& objects) {
    int standing = 0;
    for (const engine::Ref<engine::GameObject>& object : objects)
        standing += Stands(object) ? 1 : 0;
    return standing;
}

void SandwichLayers::Keep(const ISlotContent& piece, Objects& objects, int layer) {
    const int count = static_cast<int>(objects.size());
    if (layer < 0 || layer > count)
        engine::Log::Warning(LevelPlace::Of(piece) + ": \"layer\" " + std::to_string(layer) + " shows " +
                             std::to_string(layer < 0 ? 0 : count) + " of " + std::to_string(count) + " layer objects");
    // Only the lower end needs a clamp: a layer above the count starts the loop below `kept`, and
    // nothing is destroyed.
    const int kept = layer < 0 ? 0 : layer;
    for (int i = count - 1; i >= kept; --i)
        if (engine::GameObject* object = objects[static_cast<std::size_t>(i)].Get())
            engine::Destroy(*object);
}

bool SandwichLayers::BrokenBy(const ISlotContent& piece, const ISlotContent& content) {
    // The piece's own destruction raises the same event and must not hit it again, nor may a
    // neighbour hit a piece that is already going.
    if (&content == &piece || piece.destroying())
        return false;
    // The context must be set before the event is raised; without one the destruction does not
    // count as a match.
    if (!content.context || content.context->reason != HitReason::Matching)
        return false;
    if (!dynamic_cast<const IChip*>(&content))
        return false;
    // Both must still be in their slots, since the distance is taken between slot positions.
    const Slot* mine = piece.slot.Get();
    const Slot* theirs = content.slot.Get();
    return mine && theirs && mine->position.FourSideDistanceTo(theirs->position) <= 1;
}

void SandwichLayers::ChangeLayer(ISlotContent& piece, Objects& objects, int layer) {
    piece.PlayClipAndSound("LayerDown");
    // With one layer left, the sprites under the bottom object are switched on; `true` also finds
    // those on inactive children.
    if (layer == 1 && !objects.empty())
        if (engine::GameObject* bottom = objects.front().Get(); bottom && bottom->transform().childCount() > 0)
            for (engine::SpriteRenderer* sprite : bottom->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
                sprite->gameObject().SetActive(true);
                sprite->SetEnabled(true);
            }
    const int first = layer < 0 ? 0 : layer;
    // Going from 3 layers to 2 visits only index 2; layer 0 visits 2, 1 and 0. Objects that went
    // earlier are skipped, so a jump over several layers also works.
    for (int i = static_cast<int>(objects.size()) - 1; i >= first; --i) {
        const engine::Ref<engine::GameObject>& entry = objects[static_cast<std::size_t>(i)];
        if (!Stands(entry))
            continue;
        engine::GameObject& object = *entry.Get();
        IEffect* effect = nullptr;
        // An effect on the layer object itself is passed over: it could not be detached from the
        // object that is destroyed below. The first one on a child is taken.
        for (IEffect* found : object.GetComponentsInChildren<IEffect>(true))
            if (&found->gameObject() != &object) {
                effect = found;
                break;
            }
        if (!effect) {
            // Without an effect there is nothing to play, and an infinite machine keeps the object
            // as it is.
            if (!piece.IsInfiniteMachine)
                engine::Destroy(object);
            continue;
        }
        // Remembered before detaching, because `ResetEffect` needs the old parent to put the
        // effect back.
        const engine::Ref<engine::Transform> parent(effect->transform().parent());
        effect->gameObject().SetActive(true);
        // Detached so that destroying the layer object does not take the playing effect with it.
        // `Play` then finds no parent and moves the effect under the board's folder.
        effect->transform().SetParent(nullptr, true);
        effect->Play();
        if (piece.IsInfiniteMachine)
            piece.StartCoroutine(ResetEffect(engine::Ref<IEffect>(*effect), parent));
        else
            engine::Destroy(object);
    }
}

engine::Routine SandwichLayers::ResetEffect(engine::Ref<IEffect> effect, engine::Ref<engine::Transform> parent) {
    co_yield engine::WaitForSeconds(kResetDelay);
    // Both references are resolved after the wait, as either object may have gone in the meantime.
    IEffect* shown = effect.Get();
    engine::Transform* home = parent.Get();
    if (!shown || shown->IsKilled() || !home)
        co_return;
    shown->gameObject().SetActive(false);
    shown->transform().SetParent(home, false);
    shown->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    shown->transform().SetLocalRotation(engine::Quat::Identity());
    shown->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}
