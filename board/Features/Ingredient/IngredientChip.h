#pragma once

#include "board/IngredientId.h"
#include "board/Items/ContentMarkers.h"
#include "board/Items/IChip.h"
#include "board/Items/IDestroyable.h"
#include "board/Items/IGeneratedWithCondition.h"
#include "board/Items/IGoalExclusive.h"
#include "board/Items/IIngredient.h"
#include "board/Items/INeedToBeSetup.h"

#include <functional>
#include <string>
#include <vector>

/// An ingredient the player brings down to an exit (`IngredientHolder`). It has no colour, is
/// never matched and ignores every hit away from an exit; standing on one, it is collected by
/// `IngredientReaction`. Generators drop it while the ingredients goal still needs its kind.
class IngredientChip : public IChip,
                       public IIngredient,
                       public IDestroyable,
                       public IGeneratedWithCondition,
                       public IGenerated,
                       public IGoalExclusive,
                       public INeedToBeSetup {
    ENGINE_OBJECT(IngredientChip, IChip)

public:
    static constexpr const char* ingredientType_parameter = "ingredient"; // its kind in level data
    static constexpr int kMaxOnBoard = 9;      // no new one while more of its kind are on the board
    static constexpr float kDropChance = 0.4f; // a random draw must exceed it for a drop
    static constexpr const char* kIconFailed = "Failed to set ingredient target Icon for ";

    IngredientChip() = default;

    // --- Settings (template data) ---
    std::vector<std::string> sprites; // one picture per kind: a name holds the kind's, any letter case

    // --- State ---
    IngredientId _ingredient = IngredientId::None;

    /// The match counter when an ingredient was last collected; 0 after each collecting
    /// reaction and whenever a board is built.
    static inline int lastDestroyDate = 0;

    IngredientId ingredientId() const override { return _ingredient; }
    void setIngredientId(IngredientId value) override { _ingredient = value; }
    int IndexOf(IngredientId selected) const override { return IndexOfKind(selected); }

    /// The base hit when its cell holds an exit (also an inactive cell: collected all the
    /// same); otherwise 0 and nothing changes.
    int Hit(const HitContext* hitContext) override;
    /// Only with the ingredients goal.
    bool IsCompatibleWithGoal(const engine::Component& goal) const override;

    /// Takes the kind of the first table entry still wanted; unchanged when none is.
    void SetupWrtGoal();
    /// Whether a generator may drop a copy now (asked on the template): the kind the goal
    /// still needs is taken first, then the goal, the kind's remainder, the copies on the
    /// board, the last collection and a 60 % chance decide.
    bool GenerationCondition() override;
    /// `GenerationCondition` with `draw` giving the random value (asked only when everything
    /// else allows the drop).
    bool GenerationCondition(const std::function<float()>& draw);

    /// Takes the kind from the entry's "ingredient" (an unknown kind is logged and the goal's
    /// is taken), then shows the kind's picture.
    void OnSetupByContentInfo(Slot& slot, SlotContent& info) override;
    /// Shows the current kind's picture.
    void OnSetup(Slot& slot) override;

    /// Records the collection's match counter, then the sound and clip "Destroying".
    engine::Routine Destroying() override;
    int destroyReward() const override { return 1; }

    /// The live ingredient chips of `kind` on the board.
    static int LiveCount(IngredientId kind);
    /// Whether `kind` is one of the enumeration's kinds.
    static bool IsKnownKind(IngredientId kind);

    void Serialize(pugi::xml_node& element) const override;
    void Deserialize(const pugi::xml_node& element, SlotContent& entry) override;

private:
    /// Puts the kind's picture into the first sprite renderer under the chip.
    void ShowKind();
};
