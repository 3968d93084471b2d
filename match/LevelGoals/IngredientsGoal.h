#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/IngredientId.h"
#include "board/Items/IIngredient.h"
#include "match/LevelGoals/IDeepLevelGoal.h"
#include "match/LevelGoals/ILevelGoal.h"

#include <map>
#include <string>

class CollectionEffect;
class IngredientChip;
class ISlotContent;

/// Bring ingredient chips down to the exits: per kind a number still wanted, kept in the
/// class-wide table `IngredientGoalCounter` ("ingredient_1", "ingredient_2", ...), which the
/// ingredient pieces and the session read. A collected chip counts once it is destroyed; with
/// a flying icon (`collectionEffect`) when its icon reaches its kind's counter.
class IngredientsGoal : public ILevelGoal, public IDeepLevelGoal, public IIngredient {
    ENGINE_OBJECT(IngredientsGoal, ILevelGoal)

public:
    static constexpr const char* targetCount_parameter = "target";
    static constexpr const char* activeCount_parameter = "active";
    static constexpr const char* ingredientType_parameter = "ingredient";
    static constexpr const char* kCounterTemplate = "TargetCounterIngredient";
    static constexpr int kMaxKinds = 16; // "target" above it is clamped (and logged)

    /// Kinds the level asks for ("target"), and its "active" (kept and saved only).
    static inline int targetCount = 0;
    static inline int activeCount = 0;

    IngredientsGoal() = default;

    // --- Settings (template data) ---
    engine::Ref<TargetCounter> counter;               // the preview counter template
    engine::Ref<::CollectionEffect> collectionEffect; // the flying-icon template; null: counts at once
    IngredientId _ingredient = IngredientId::None;    // for editing tools only

    // --- State ---
    engine::Ref<TargetCounter> _counter;                             // the last counter made
    std::map<IngredientId, engine::Ref<TargetCounter>> kindCounters; // each kind's in-game counter

    IngredientId ingredientId() const override { return _ingredient; }
    void setIngredientId(IngredientId value) override { _ingredient = value; }
    int IndexOf(IngredientId selected) const override { return IndexOfKind(selected); }

    /// Reads "target" and "active", refills the table from "ingredient_N" and
    /// "ingredient_N_Count", and listens to destroyed contents.
    void SetInfo(LevelGoalInfo& info, SessionInfo& session) override;
    void OnKill() override;
    /// The sum of the remainders is at most 0.
    bool IsComplete() override;
    bool IsFailed() override { return false; }
    /// No entry has `kind`, or the first one of it has at most 0 left.
    static bool IsComplete(IngredientId kind);
    /// The first entry of `kind`'s remainder; 0 when none has it.
    static int GetCount(IngredientId kind);

    /// One "TargetCounterIngredient" per table entry, in table order.
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    /// One counter of the first kind only.
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    void ShowValue(TargetCounter& counter) override;
    /// 10 when an active cell above it in its column holds an ingredient chip, else 0.
    int GetAssess(Slot& slot) override;
    /// "target", "active" and each entry's kind and remainder.
    void Serialize(pugi::xml_node& xml) const override;
    void Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) override;

    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Down; }
    /// The greatest y of an ingredient still wanted, minus `deepIndex` and 2; 0 when none.
    int ChangeDeepIndex() override;

private:
    void OnDestroyed(ISlotContent& content);
    /// Takes one off the first entry of `kind` (never below 0), then refreshes the counters.
    void Collected(IngredientId kind);
    /// Flies the chip's icon to its kind's counter; false when nothing can fly.
    bool Launch(IngredientChip& chip);

    engine::EventToken destroyedToken = engine::kNoEventToken;
};
