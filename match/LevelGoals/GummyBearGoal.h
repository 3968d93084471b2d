#pragma once

#include "engine/runtime/Ref.h"

#include "match/LevelGoals/ILevelGoal.h"

#include <string_view>

namespace engine {
class SpriteRenderer;
class TypeInfo;
} // namespace engine
class CollectionEffect;
class ISlotContent;

/// Free every gummy bear of the board. The bears are the live contents of the board's piece
/// type named `kBearType`; their templates are the registered templates with such a component.
class GummyBearGoal : public ILevelGoal {
    ENGINE_OBJECT(GummyBearGoal, ILevelGoal)

public:
    static constexpr std::string_view kBearType = "GummyBear";
    static constexpr int kDirtAssess = 100; // a cell with dirt, which holds the bears

    GummyBearGoal() = default;

    // --- Settings (template data) ---
    engine::Ref<TargetCounter> counter;               // the counter template
    engine::Ref<::CollectionEffect> collectionEffect; // the flying-icon template; null: counts at once

    // --- State ---
    engine::Ref<TargetCounter> _counter; // the in-game counter the icons fly to; null before the panel

    /// No live bear is left.
    bool IsComplete() override { return LiveBears() == 0; }
    bool IsFailed() override { return false; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter& counter) override;
    /// `kDirtAssess` when some content of the cell is dirt, else 0.
    int GetAssess(Slot& slot) override;

    /// Called by a bear when it is freed: flies a copy of its `icon` (sprite, rotation and world
    /// size) from the icon's place to the counter, which is refreshed when it arrives. Without an
    /// icon template or a counter to aim at nothing flies and the counter is refreshed at once.
    void CollectionEffect(ISlotContent& bear, engine::SpriteRenderer& icon);

    /// The live bears on the board.
    static int LiveBears();
    /// The registered piece type of the bears; null while no such type is built in.
    static const engine::TypeInfo* BearType();
};
