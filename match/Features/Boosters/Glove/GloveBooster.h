#pragma once

#include "engine/runtime/Ref.h"

#include "match/Features/Boosters/IMultipleUseBooster.h"

class Slot;

/// Breaks the one cell the player picks: any active cell of a real colour.
class GloveBooster : public IMultipleUseBooster {
    ENGINE_OBJECT(GloveBooster, IMultipleUseBooster)

public:
    GloveBooster() = default;

    engine::Ref<Slot> slot; // the cell tapped last; null before a tap

    engine::Routine Logic() override;
    void OnClick(Slot* value);

private:
    static engine::Routine Work(engine::Ref<GloveBooster> self);
};
