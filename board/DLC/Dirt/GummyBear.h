#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/IBigModifier.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/IGoalExclusive.h"
#include "core/Assistants/GameCore/SortingLayerAndOrder.h"
#include "core/Assistants/GameCore/int2.h"

#include <vector>

namespace engine {
class SpriteRenderer;
} // namespace engine

/// A gummy bear buried under dirt over several cells (2 by 3). It cannot be hit while live dirt
/// covers any of its cells; the first hit after that frees it: it leaves its cells and its icon
/// flies to the gummy-bear goal's counter.
class GummyBear : public IBigModifier, public IGoalExclusive, public IDestroyable {
    ENGINE_OBJECT(GummyBear, IBigModifier)

public:
    static constexpr const char* kIconChild = "Icon";

    GummyBear() = default;

    // --- Settings (template data) ---
    Tavrik::GameCore::SortingLayerAndOrder cleanSorting; // where the icon is drawn once freed
    Tavrik::GameCore::int2 size{2, 3};                   // footprint in cells

    // --- State ---
    engine::Ref<engine::SpriteRenderer> icon; // the renderer of the child "Icon"; null without one

    /// Finds the icon.
    void Initialize() override;

    /// Spreads over the shape; warns, naming the level and the bear, when cells of it are missing.
    void BigSetup(Slot& anchorCell) override;
    /// Column by column: (x, y) for x below `size.x`, and within each x for y below `size.y`.
    std::vector<Tavrik::GameCore::int2> Shape() const override;
    bool IsCompatibleWithGoal(const engine::Component& goal) const override;

    /// 0 while live dirt that is not destroying covers one of its cells; else the base hit.
    int Hit(const HitContext* hitContext) override;
    /// True while live dirt that is not destroying lies on one of its cells.
    bool Buried() const;

    int destroyReward() const override { return 10; }
    /// Leaves its cells, puts the icon on `cleanSorting`, plays "Destroying", then hands the icon
    /// to the session's gummy-bear goal.
    engine::Routine Destroying() override;

    void Serialize(pugi::xml_node& /*element*/) const override {}
    void Deserialize(const pugi::xml_node& /*element*/, SlotContent& /*entry*/) override {}
};
