#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/IDestroyable.h"
#include "board/Items/IGoalExclusive.h"
#include "board/Items/ILayered.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

/// Glass under a chip, up to three panes, hit whenever its cell is hit. A glass whose short name
/// is "Honey" is honey instead: it covers its cell (the cell's top content), shields the block and
/// the chip from matches, takes no falling chip, and loses a layer for every chip destroyed by a
/// match in its cell or one of its four straight neighbours.
class Glass : public ISlotModifier, public ILayered, public IDestroyable, public IGoalExclusive, public INeedToBeSetup {
    ENGINE_OBJECT(Glass, ISlotModifier)

public:
    static constexpr std::string_view kHoney = "Honey";
    static constexpr int kLayerCount = 3;

    Glass() = default;

    // --- Settings (template data) ---
    std::vector<std::string> sprites; // per thickness (index thickness - 1), shown in `renderer`
    std::vector<std::string> glasses; // per thickness, shown in `glass`
    engine::Ref<engine::SpriteRenderer> renderer;
    engine::Ref<engine::SpriteRenderer> glass;

    // --- State ---
    int _layer = 1;

    /// True for a live glass whose short name is "Honey".
    static bool IsHoney(const ISlotContent* content);
    bool isHoney() const { return shortName == kHoney; }

    /// Listens to the contents about to be destroyed (only honey acts on them).
    void Initialize() override;
    void OnKill() override;

    int GetLayerCount() const override { return kLayerCount; }
    int layer() const override { return _layer; }
    void SetLayer(int value) override { _layer = value; }
    /// Plays "LayerDown" and shows the pictures of the new thickness.
    void OnChangeLayer(int newLayer) override;
    int destroyLayerReward() const override { return 0; }
    int destroyReward() const override { return 3; }
    engine::Routine Destroying() override;

    /// True for a collection goal whose target is this kind of glass.
    bool IsCompatibleWithGoal(const engine::Component& goal) const override;

    /// "layer", lowered to the number of sprites when greater (with a warning naming the level);
    /// shows that thickness.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot& /*slot*/) override {}

    /// Writes "layer".
    void Serialize(pugi::xml_node& element) const override;
    /// Reads "layer" back into the entry's parameter.
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

    /// Shows the pictures of thickness `thickness`; a thickness outside the pictures shows the
    /// nearest one and logs a warning (nothing without pictures).
    void Show(int thickness);

private:
    /// Honey: a chip destroyed by a match at a four-side distance below 2 takes one layer.
    void OnContentDestroyed(ISlotContent& content);

    engine::EventToken destroyListener = engine::kNoEventToken;
};
