#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"

#include "board/ItemColor.h"
#include "match/LevelGoals/ILevelGoal.h"
#include "profile/Common/InsertionOrderedMap.h"

#include <optional>

class CollectionEffect;
class ISlotContent;
class TargetCounterColor;

/// Break a number of pieces of each of some colours. The level names colour slots 0 to 5
/// ("count_0" ...); each slot is mapped to a colour of the session's mask, and every coloured
/// piece about to be destroyed counts for its colour, with a flying icon when there is one.
class ColorCollectionGoal : public ILevelGoal {
    ENGINE_OBJECT(ColorCollectionGoal, ILevelGoal)

public:
    static constexpr const char* targetCount_parameter = "count";
    static constexpr const char* collectionSize_parameter = "count_{0}";
    static constexpr const char* collectionSize_XMLattribute = "count";
    static constexpr int kSlots = 6; // colour slots a level can name

    ColorCollectionGoal() = default;

    // --- Settings (template data) ---
    engine::Ref<TargetCounter> counter;               // a `TargetCounterColor` template
    engine::Ref<::CollectionEffect> collectionEffect; // the flying-icon template; null: counts at once

    // --- State ---
    InsertionOrderedMap<ItemColor, int> colorTarget;                               // colour to pieces still wanted
    InsertionOrderedMap<ItemColor, engine::Ref<TargetCounterColor>> colorCounters; // colour to its counter

    /// The parameter name of slot `index` ("count_2").
    static std::string SlotParameter(int index);
    /// The mask colour that slot `index` maps to: the first key from `index` on (wrapping) that
    /// the mask holds; none when six steps find none.
    static std::optional<ItemColor> MapSlot(int index, const InsertionOrderedMap<ItemColor, ItemColor>& mask);

    /// Reads "count" (clamped to 0 .. 6) and the slots, maps them through the session's mask and
    /// listens to contents about to be destroyed.
    void SetInfo(LevelGoalInfo& info, SessionInfo& session) override;
    void OnKill() override;
    /// No colour has a remainder above 0.
    bool IsComplete() override;
    bool IsFailed() override { return false; }
    /// One `TargetCounterColor` per colour, in `colorTarget` order.
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    /// `Current`: one counter per colour of the running goal; `Target` and `Complete`: one per
    /// slot the level names, in the slot's own colour.
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    /// For a `TargetCounterColor`: its colour's remainder, or complete.
    void ShowValue(TargetCounter& counter) override;
    /// The destroy reward of the cell's top content when the cell's colour is still wanted.
    int GetAssess(Slot& slot) override;
    /// "count": the remainders, comma-separated, in colour order.
    void Serialize(pugi::xml_node& xml) const override;
    /// Gives the remainders back to the slots the level names, in order.
    void Deserialize(const pugi::xml_node& xml, LevelGoalInfo& info) override;

private:
    void OnPrepareToDestroy(ISlotContent& content);
    void Collected(ItemColor color);
    /// Flies the piece's icon to its colour's counter; false when nothing can fly.
    bool Launch(ISlotContent& content, ItemColor color);
    /// "count" clamped to 0 .. 6.
    static int SlotCount(LevelGoalInfo& info);
    /// A new `TargetCounterColor` copy of `counter` in `color`; null (logged) without one.
    TargetCounterColor* MakeCounter(ItemColor color);

    engine::EventToken prepareToken = engine::kNoEventToken;
};
