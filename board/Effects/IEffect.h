#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "core/Assistants/GameCore/ILiveContent.h"

class ContentAnimator;
class ContentSound;

/// Base of the board's short-lived effects: explosions, score labels, flights. An effect is made
/// from a template, plays once (`Play`, also called from its own `Start`), decides by itself when
/// it is complete and is then killed by its timer, unless `killAfterLifetime` is off. Effects run
/// in game time.
class IEffect : public ILiveContent {
    ENGINE_OBJECT(IEffect, ILiveContent)

public:
    IEffect() = default;

    // --- Settings (template data) ---
    bool killAfterLifetime = true; // killed once complete; off: the creator kills it

    // --- State ---
    engine::Ref<ContentSound> sound;       // the object's own; null when it has none
    engine::Ref<ContentAnimator> animator; // the object's own; null when it has none
    bool isStarted = false;

    /// Registration: finds the object's sound and clip players.
    void Initialize() override;
    /// Plays the effect when its object starts (nothing when it was played before).
    void Start() override;
    /// Leaves `ISlotContent::gravityLockers`.
    void OnKill() override;

    virtual bool IsComplete() = 0;
    virtual void Launch() = 0;

    /// Starts the effect once: activates the object, clears its trail, launches it, starts the
    /// kill timer (with `killAfterLifetime`) and, when the object has no parent, puts it under the
    /// board's scene folder (at the scene root when there is no board). A second call does nothing.
    void Play();
    /// Paints every colour painter on the effect and below it, inactive ones included, keeping
    /// their alpha.
    void Repaint(ItemColor color);
    /// Kills the effect in the first frame it is complete.
    engine::Routine KillTimer();

    /// Puts `effect` under the board's scene folder; nothing when there is no board.
    static void PutUnderBoard(engine::Transform& effect);
};
