#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/TypeInfo.h"

#include "core/Assistants/GameCore/int2.h"
#include "match/Rules/BombMix.h"
#include "match/Rules/LevelRule.h"

#include <string>
#include <vector>

class IChip;
class ISlotContent;
class Slot;

/// The tap rule: a tap on a piece clears the connected group of matching pieces around it when
/// it has two or more, and a big enough group leaves a bomb of the `combinations` table in the
/// tapped cell. A tap on a bomb mixes it with a neighbouring bomb of a listed pair, or sets it
/// off. While the rule waits, groups that would make a bomb show the bomb's helper picture.
class MatchClickRule : public LevelRule {
    ENGINE_OBJECT(MatchClickRule, LevelRule)

public:
    using int2 = Tavrik::GameCore::int2;

    /// One entry of the bomb table.
    struct Combination {
        ENGINE_STRUCT(Combination)
        engine::Ref<engine::GameObject> bomb; // chip template to create
        int minCount = 4;
        int minVCount = 1;  // smallest height (rows spanned minus one)
        int minHCount = 1;  // smallest width (columns spanned minus one)
        std::string helper; // the sprite shown on the pieces of a group that would make it
        bool vert = false;  // with unequal minima: fits groups at least as tall as wide
        /// Whether a group of `count` pieces standing on `cells` makes this bomb (the box is
        /// taken from the cells; pieces without a cell are counted but add no cell).
        bool IsSuitable(std::size_t count, const std::vector<int2>& cells) const;
    };

    MatchClickRule() = default;

    std::vector<Combination> combinations; // tried in order (template data)
    std::vector<BombMix> bombMixes;        // pairs recognised by template identity (template data)
    bool mixTrick = false;                 // a mix happened since the last `Gravity` step
    bool matching = false;                 // a tap is being resolved

    bool IsTapRule() const override { return true; }
    /// Warns once for each pair without a mix template.
    void Initialize() override;
    /// Keeps the chips the tap routine moves by hand where it put them, after their own motion.
    void LateUpdate() override;

    void Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) override;
    /// The tap routine on `slot`.
    engine::Routine Match(engine::Ref<Slot> slot);
    /// The connected group of `slot` added to `list`, in the order of a depth-first walk that
    /// follows each cell's straight neighbours in its neighbour-table order.
    static std::vector<Slot*> Matcher(std::vector<Slot*> list, Slot* slot);
    /// Every group of two or more cells, the first cells of the active table first.
    static std::vector<std::vector<Slot*>> FindMoves();
    bool IsThereAnyMoves() override;
    /// A tap board never holds a ready match.
    bool IsThereAnySolutions() override { return false; }
    void ShowHelpers();
    void HideHelpers();
    /// Sets `texture` ("" for none) on every sprite helper under `content`.
    static void ShowHelper(ISlotContent& content, const std::string& texture);
    /// The first combination that fits the group's contents; null when none.
    const Combination* FindCombination(const std::vector<ISlotContent*>& contents) const;
    /// The first entry whose pair is the bomb's template with one of the chips' templates, and
    /// that chip (the first straight neighbour of the bomb's cell with such a chip).
    struct MixChoice {
        const BombMix* entry = nullptr;
        IChip* partner = nullptr;
    };
    MixChoice FindMix(const Slot& bombCell) const;

    engine::Routine SessionModes(PlayingMode stepMode) override;
    std::optional<std::vector<ItemColor>> ColorGeneration(const std::vector<ItemColor>& colors, const Nears& nears,
                                                          GenerationType type) override;

    /// The helper sprite each live piece shows now, for the automation dump.
    struct HelperShown {
        int2 position;
        std::string texture;
    };
    std::vector<HelperShown> Helpers() const;

    static constexpr float kSlideDuration = 0.2f;
    static constexpr float kCollapseSpeed = 7.0f;
    static constexpr float kExplodeRadius = 3.0f;
    static constexpr float kExplodeForcePerChip = -20.0f;
    static constexpr float kSettleTime = 0.1f;

private:
    engine::Routine BombTap(engine::Ref<Slot> slot);
    engine::Routine GroupTap(engine::Ref<Slot> slot);
    /// Places a chip by hand now and again after the chips' own motion this frame.
    void Place(IChip& chip, const engine::Vector3& position);
    struct Placement {
        engine::Ref<IChip> chip;
        engine::Vector3 position;
    };
    std::vector<Placement> placements; // cleared when the routine that moves them ends
};
