#pragma once

#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/Chips/GeneratedChipController.h"
#include "board/Items/Chips/GeneratedWithCondition.h"
#include "board/Items/Chips/GeneratedWithProbability.h"
#include "board/Items/IDefaultSlotContent.h"
#include "board/Items/INeedToBeSetup.h"
#include "board/Items/ISlotModifier.h"
#include "core/Assistants/GameCore/Content.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class IChip;

/// A cell modifier that drops a chip into its cell whenever the cell is empty: the main chip in
/// a random colour, or a special chip its probability or condition allows. Finding its cell
/// empty while the board waits for the player, it switches the mode to `Gravity`.
///
/// The template tables are shared by every generator for the whole run (each generator's cell
/// is a key of the masks); they are built again for another template registry, or when the
/// templates they name are gone.
class SlotGenerator : public ISlotModifier, public INeedToBeSetup, public IDefaultSlotContent {
    ENGINE_OBJECT(SlotGenerator, ISlotModifier)

public:
    template <class Controller>
    using Table = std::vector<std::pair<engine::Ref<IChip>, std::shared_ptr<Controller>>>;

    static constexpr const char* kMainChipMissing =
        "A main chip is not found! Use IDefault interface to declare a main chip.";
    static constexpr const char* ingredientParamKey = "condition_Ingredient";
    static constexpr const char* countKey = "Count";

    SlotGenerator() = default;

    inline static bool initialized = false;
    inline static Table<GeneratedWithProbability> probabilityTemplates;
    inline static Table<GeneratedWithCondition> conditionTemplates;
    /// Condition entries first, then probability entries; a template in both keeps its first place
    /// and takes the probability controller.
    inline static Table<GeneratedChipController> generatedChips;

    std::vector<ItemColor> charge; // colours to drop first, in order
    float delay = 0.2f;            // seconds of game time between checks

    /// The default chip: the first registered chip template that is `IDefaultSlotContent`; null
    /// (and an error logged) when there is none.
    static IChip* MainChip();
    /// Builds the tables from the registered chip templates that are `IGenerated`.
    static void InitializeContent();
    /// The table's chips' keys ("probability_SodaChip").
    static std::string ProbabilityKey(const std::string& templateName);
    static std::string ConditionKey(const std::string& templateName);

    /// Builds the tables when the first generator comes (once there is a template registry).
    void Awake() override;
    /// Reads its cell's chances and conditions, then starts dropping.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    void OnSetup(Slot&) override {}
    /// A cell of the top row.
    bool CanBeSetInNewSlot(const LevelDesign& design, const SlotSettings& slot) const override;

    /// One check: switches `Wait` to `Gravity`, and drops a chip into the empty cell in `Gravity`.
    void Check();

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    /// The tables are missing, were built from another registry, or name templates now gone.
    static bool NeedsTables();
    engine::Routine DropRoutine();
    void Drop(const IChip* chipTemplate, ItemColor color);
    static inline engine::Ref<IChip> mainChip;
    static inline bool mainChipSearched = false;
    static inline engine::Ref<Content> builtFrom; // the registry the tables were read from
};
