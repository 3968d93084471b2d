#pragma once

#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IColored.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"
#include "core/Assistants/GameCore/IntRange.h"

#include <string>
#include <vector>

namespace engine {
class TextMesh;
} // namespace engine

class IEffect;

/// A coloured chip with a countdown: every move lowers its counter (`DynamiteReaction`), and
/// at 0 it explodes and every move left is burnt. Matching or hitting it first defuses it.
/// `layer` is the counter.
class Dynamite : public IChip,
                 public IColored,
                 public ILayered,
                 public IDestroyable,
                 public INeedToBeSetup,
                 public IGeneratedWithProbability,
                 public IGenerated {
    ENGINE_OBJECT(Dynamite, IChip)

public:
    static constexpr int kLayerCount = 99;
    static constexpr int kWarningBelow = 4; // the warning shows below this counter

    Dynamite() = default;

    // --- Settings (template data) ---
    engine::Ref<IEffect> explosionEffect;               // shown when it explodes; may be null
    engine::Ref<engine::TextMesh> counter;              // shows the moves left; may be null
    engine::Ref<engine::GameObject> warningObject;      // shown while the counter is below 4; may be null
    Tavrik::GameCore::IntRange randomLayerRange{5, 10}; // counters of dynamite made during play

    // --- State ---
    ItemColor _color = ItemColor::Unknown;
    int _layer = 0;

    ItemColor color() const override { return _color; }
    void SetColor(ItemColor value) override { _color = value; }

    int GetLayerCount() const override { return kLayerCount; }
    int layer() const override { return _layer; }
    /// Never below 0.
    void SetLayer(int value) override { _layer = value < 0 ? 0 : value; }
    /// Shows the counter, and the warning exactly when it is below 4.
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 0; }
    int destroyReward() const override { return 1; }

    /// Any hit that reaches it defuses it: the counter drops to 0, so the base hit destroys it.
    /// A hit the base refuses (inactive cell, born in this pass, already destroying) leaves
    /// the counter alone.
    int Hit(const HitContext* hitContext) override;
    /// Defused: one score point, the sound and clip "Destroying", waited for.
    engine::Routine Destroying() override;
    /// The clip "Explosion", a push around it and the explosion effect in its colour; the
    /// dynamite itself stays.
    void Explosion();

    /// Colour from "color" (a colour outside the six is drawn from the mask), counter from
    /// "layer" (kept within 1 .. 99); out-of-range values are logged with the level and cell.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// A colour drawn from the session's mask and a counter drawn from `randomLayerRange`.
    void OnSetup(Slot& slot) override;

    /// The base names, then "Explosion".
    std::vector<std::string> GetAnimationNames() const override;
    /// The attributes "color" and "layer", as numbers.
    void Serialize(pugi::xml_node& element) const override;
    /// Reads them back into the entry's "color" and "layer"; an unreadable one is skipped.
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    /// What the counter label reads; "" without a label.
    std::string CounterText() const;
    /// Whether the warning object is shown; false without one.
    bool WarningShown() const;
};
