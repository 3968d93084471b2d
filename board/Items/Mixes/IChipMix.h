#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"

#include <string_view>

class ContentAnimator;
class ContentSound;
class IChip;
class IEffect;

/// What happens when two special chips are combined in one move. The rule makes the mix from
/// its template, places it at the second chip, `Prepare`s it, hits both chips' cells and
/// `Activate`s it; from then on the mix alone hits cells. It holds gravity for its whole life,
/// plays its optional effect, runs its routine and kills itself at the end. Mixes run in game time.
class IChipMix : public ILiveContent {
    ENGINE_OBJECT(IChipMix, ILiveContent)

public:
    IChipMix() = default;

    engine::Ref<IEffect> mixEffect; // template data: the effect played for the whole mix; may be null

    engine::Ref<ContentAnimator> animator; // the object's own; null when it has none
    engine::Ref<ContentSound> sound;       // the object's own; null when it has none
    bool activated = false;                // `Activate` has run

    /// Registration: finds the object's clip and sound players.
    void Initialize() override;
    /// Leaves `ISlotContent::gravityLockers`.
    void OnKill() override;

    /// Lets the kind set up its effect before it plays. Nothing by default.
    virtual void OnCreateDestroyingEffect(IEffect& effect);
    /// Records what the mix needs from the two chips; throws std::runtime_error when it cannot mix them.
    virtual void Prepare(IChip& firstChip, IChip& secondChip) = 0;
    /// The kind's own work, run to its end by `Process`.
    virtual engine::Routine Destroying() = 0;

    /// Starts `Process` on the mix object; returns at once.
    void Activate();
    /// The whole life of the mix: takes the gravity lock, plays `mixEffect` at the mix, runs
    /// `Destroying` to its end, releases the lock and kills the mix.
    engine::Routine Process();

    /// The mix template named `name` of the scene's registry, as a rule's pair table names it.
    /// Logs an error and gives null when there is no such template or it has no `IChipMix`.
    static IChipMix* FindTemplate(std::string_view name);
    /// The rule's calling order up to `Activate`: a copy of `reference` at the second chip,
    /// prepared with the two chips, both chips' cells hit with one `Matching` hit, then
    /// activated. A `Prepare` that throws is logged and the mix killed at once (holding no lock):
    /// null then, and no cell is hit.
    static IChipMix* Mix(const IChipMix& reference, IChip& firstChip, IChip& secondChip);
};
