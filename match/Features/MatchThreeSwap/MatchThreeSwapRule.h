#pragma once

#include "engine/base/EnumTable.h"
#include "engine/base/Math.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/TypeInfo.h"

#include "board/ItemColor.h"
#include "core/Assistants/GameCore/int2.h"
#include "match/Rules/BombMix.h"
#include "match/Rules/LevelRule.h"

#include <functional>
#include <optional>
#include <vector>

class IChip;
class ISlotContent;
class Slot;

/// The classic rule: drag a chip onto a straight neighbour (or double-tap a bomb); the chips
/// trade places, and lines of three or more same-coloured pieces (and 2x2 squares when `squares`
/// is on) are cleared; bigger shapes leave a bomb of the `combinations` table behind.
class MatchThreeSwapRule : public LevelRule {
    ENGINE_OBJECT(MatchThreeSwapRule, LevelRule)

public:
    using int2 = Tavrik::GameCore::int2;

    /// One entry of the bomb table.
    struct Combination {
        ENGINE_STRUCT(Combination)
        enum class Type : int { Horizontal = 0, Vertical = 1, Cross = 2, Square = 3, Lined = 4, Any = 5 };
        engine::Ref<engine::GameObject> bomb; // chip template to create
        Type type = Type::Any;
        int minCount = 4;
        bool horizontal() const { return type == Type::Horizontal || type == Type::Cross; }
        bool vertical() const { return type == Type::Vertical || type == Type::Cross; }
        bool square() const { return type == Type::Square; }
    };

    /// A match found by the analysis of one cell.
    struct Solution {
        int count = 0;
        int potential = 0;
        ItemColor color = ItemColor::Unknown;
        std::vector<engine::Ref<ISlotContent>> contents; // the analysed cell's piece first
        engine::Ref<engine::GameObject> bomb;            // chip template to create; null for none
        engine::Ref<Slot> bombSlot;
        int x = 0;
        int y = 0;
        bool vertical = false;
        bool horizontal = false;
        bool square = false;
        /// Where a bomb of this match goes; null when no content fits.
        Slot* GetCenteredSlot(const std::function<bool(ISlotContent&)>& condition) const;
    };

    /// A swap the player could make.
    struct Move {
        int2 from;
        int2 to;
        std::optional<Solution> solution; // the match it would make
        int potencial = 0;
    };

    MatchThreeSwapRule() = default;

    std::vector<Combination> combinations; // tried in order (template data)
    std::vector<BombMix> bombMixes;        // the bomb pairs that combine; the first match wins (template data)
    bool squares = true;
    float swap_duration = 0.2f;
    float hint_delay = 10.0f; // idle seconds in `Wait` before a hint; 0 or less: no hints
    int matchTrick = 0;       // solutions matched since the last `Wait`
    bool mixTrick = false;    // a bomb mix happened since the last `Gravity` step
    engine::Vector2 startPoint{0.0f, 0.0f};
    engine::Ref<Slot> pressedSlot;
    std::optional<float> tapBeginTime; // real time of the last press
    int tapCount = 0;
    bool swaping = false;
    /// The two cells of the last successful swap, the dragged one first.
    inline static std::vector<engine::Ref<Slot>> lastSwaped;

    /// Registration; the pair table is checked once for missing templates.
    void Initialize() override;
    /// Keeps the swapped chips where the swap animation puts them, after the chips' own motion.
    void LateUpdate() override;
    /// The entry of `bombMixes` the two chips form; null when they form no pair.
    const BombMix* FindMix(const IChip& a, const IChip& b) const { return BombMix::Find(bombMixes, a, b); }

    void Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) override;
    /// Starts the swap with the neighbour on `side` when the mode is `Wait`.
    void SwapByPlayer(Slot& slot, Tavrik::GameCore::Side side);
    std::optional<Solution> MatchAnaliz(Slot* slot);
    /// The analysis of a cell as if its content had `color` (the universal piece's analysis).
    std::optional<Solution> MatchAnaliz(Slot* slot, ItemColor color);
    std::vector<Solution> FindSolutions();
    /// Stops at the first cell that has a match.
    bool IsThereAnySolutions() override;
    std::vector<Move> FindMoves() { return FindMoves(false); }
    /// Stops at the first move found.
    bool IsThereAnyMoves() override { return !FindMoves(true).empty(); }
    /// Exchanges the chips of the move's two cells; a failure is logged.
    void AnalizSwap(const Move& move);
    engine::Routine MatchSolutions(std::vector<Solution> solutions);
    engine::Routine SessionModes(PlayingMode stepMode) override;
    std::optional<std::vector<ItemColor>> ColorGeneration(const std::vector<ItemColor>& colors, const Nears& nears,
                                                          GenerationType type) override;
    /// The bomb template of the first combination that fits, or null.
    engine::GameObject* FindCombination(const Solution& solution) const;

    static constexpr const char* kTapOnLock = "tap on lock";
    static constexpr int kMixPotencial = 1000; // the worth of a move that mixes two bombs

private:
    std::vector<Move> FindMoves(bool firstOnly);
    /// The content of an active cell at `at` (as `virtualChips` has it) that matches `color` and
    /// is not being destroyed; null otherwise.
    ISlotContent* MatchingAt(const int2& at, ItemColor color);
    engine::Routine SwapByPlayerRoutine(engine::Ref<Slot> a, engine::Ref<Slot> b);
    /// The swap of two chips that form a pair: chip A slides onto chip B, the pair's mix is
    /// made, prepared and activated, both chips are hidden and the routine waits for the mix to
    /// end. A mix that refuses the chips puts chip A back and spends nothing.
    engine::Routine MixSwap(engine::Ref<Slot> a, engine::Ref<Slot> b, engine::Ref<engine::GameObject> mixTemplate);
    /// The end of an accepted swap: the event, one move, the swap counter, `lastSwaped` and
    /// `Matching` (when the mode is still `Wait`).
    void AcceptSwap(const engine::Ref<Slot>& a, const engine::Ref<Slot>& b);
    engine::Routine HintRoutine();
    /// Puts the two swapped chips where the animation wants them (now and in `LateUpdate`).
    void PlaceSwapped(const engine::Vector3& posA, const engine::Vector3& posB);

    /// The cells' contents and colours read once for a move search, so each trial reads an
    /// array instead of the cell registry; empty outside a search.
    struct GridEntry {
        Slot* slot = nullptr;
        ISlotContent* content = nullptr;
        IChip* chip = nullptr; // the content when it is a chip
        std::optional<ItemColor> color;
    };
    void BuildGrid();
    GridEntry* GridAt(const int2& at);
    /// The current content of `cell`, from the search grid while one is built.
    ISlotContent* Current(const Slot* cell);
    /// The colour of `cell`'s current content; none when it has none.
    std::optional<ItemColor> CurrentColor(const Slot* cell);
    std::vector<GridEntry> grid;
    int2 gridOrigin;
    int gridWidth = 0;
    int gridHeight = 0;

    engine::Ref<IChip> swapChipA;
    engine::Ref<IChip> swapChipB;
    std::optional<engine::Vector3> swapPosA;
    std::optional<engine::Vector3> swapPosB;
};

inline constexpr engine::EnumName<MatchThreeSwapRule::Combination::Type> kCombinationTypeNames[] = {
    {MatchThreeSwapRule::Combination::Type::Horizontal, "Horizontal"},
    {MatchThreeSwapRule::Combination::Type::Vertical, "Vertical"},
    {MatchThreeSwapRule::Combination::Type::Cross, "Cross"},
    {MatchThreeSwapRule::Combination::Type::Square, "Square"},
    {MatchThreeSwapRule::Combination::Type::Lined, "Lined"},
    {MatchThreeSwapRule::Combination::Type::Any, "Any"},
};
inline constexpr engine::EnumTable<MatchThreeSwapRule::Combination::Type> kCombinationTypeTable{"Type",
                                                                                                kCombinationTypeNames};
constexpr const engine::EnumTable<MatchThreeSwapRule::Combination::Type>&
EnumTableOf(MatchThreeSwapRule::Combination::Type) {
    return kCombinationTypeTable;
}
