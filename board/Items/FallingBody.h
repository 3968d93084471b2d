#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/PlayingMode.h"

class ISlotContent;

/// The motion state of a content that falls from cell to cell (chips, and blocks that fall
/// with them), and the per-frame routine that moves it. The content's position is its local
/// position under its cell: zero is centred.
class FallingBody {
public:
    static constexpr float maxImpuls = 6.0f;
    static constexpr float minImpuls = 0.5f;

    virtual ~FallingBody() = default;

    float velocity = 0.0f;                    // current fall speed, world units per second
    bool falling = false;                     // true while it moves
    engine::Vector3 impuls{0.0f, 0.0f, 0.0f}; // current push, world units per second
    bool toLand = true;                       // plays its landing when it arrives

    /// Called when it comes to rest in the centre of its cell after a hand-over.
    virtual void OnLand() = 0;

    void AddImpuls(const engine::Vector3& vector) { impuls = impuls + vector; }

    /// Whether the playing mode holds a content back from moving: only a content that is centred
    /// and unpushed waits outside `Gravity` and `Shuffle`. The motion routine asks this after it
    /// has found the content off centre or pushed, so as written it never holds there.
    static bool HeldByMode(PlayingMode mode, bool centredAtRest);

    /// The motion routine of `content` (which must be a FallingBody), one step per frame while it
    /// lives; it ends when the content has no cell. Start it on the content itself.
    static engine::Routine Motion(engine::Ref<ISlotContent> content);
};
