#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "match/Rules/LevelRule.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
} // namespace engine

class Line;
class Slot;

/// The chain rule: the player presses a piece and drags through straight neighbours of its
/// colour, building a chain that a line follows. Releasing a chain of two or more clears it
/// cell by cell, last cell first. A chain as long as `maxStackSize` lights up every piece of
/// its colour, and its release clears them all at once (a super match); super matches in a
/// row raise `longLineTrick`, which the level file keeps.
class MatchChainRule : public LevelRule {
    ENGINE_OBJECT(MatchChainRule, LevelRule)

public:
    MatchChainRule() = default;

    int longLineTrick = 0;  // super matches in a row (level-file key "longLineTrick")
    engine::Ref<Line> line; // the line drawn through the chain (template data)
    int maxStackSize = 7;   // the chain length that lights up the whole colour
    bool filling = false;   // a chain is being drawn
    ItemColor stackColor = ItemColor::Unknown;
    std::vector<engine::Ref<Slot>> slot_stack; // the chain, in drawing order
    int lastStackSize = 0;                     // the chain length at the last release
    engine::Ref<engine::MeshRenderer> line_renderer;
    bool praisePending = false; // the next `Wait` praises the super match that raised the trick

    /// This session's counts of the chain's game events, for the automation dump.
    struct EventCounts {
        int onStartFillingStack = 0;
        int onStackCountChanged = 0;
        int onReleaseStack = 0;
        int onSuperMatch = 0;
        int onHitSolution = 0;
    };
    EventCounts events;

    /// Finds the line's renderer and listens to the chain and target events.
    void Initialize() override;
    void OnKill() override;

    void Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) override;
    /// The mode is `Wait` and a current session plays.
    bool CanIWait() const;
    void StartFillingStack();
    void AddSlotToStack(Slot* slot);
    void ReleaseStack();
    engine::Routine ReleaseStackRoutine();
    void UpdateStackLine();
    void OnStackSizeChanged();
    void OnAllTargetsIsReached() { longLineTrick = 0; }
    ItemColor GetStackColor() const { return stackColor; }
    bool IsFillingStack() const { return filling; }

    bool IsThereAnyMoves() override;
    bool IsThereAnySolutions() override { return false; }
    std::optional<std::vector<ItemColor>> ColorGeneration(const std::vector<ItemColor>& colors, const Nears& nears,
                                                          GenerationType type) override;
    engine::Routine SessionModes(PlayingMode stepMode) override;
    /// Writes "longLineTrick".
    void Serialize(pugi::xml_node& xml) const override;
    /// Reads "longLineTrick" when present: a whole number from 0, capped at 3; anything else
    /// is warned about (naming the level and the attribute) and read as 0.
    void Deserialize(const pugi::xml_node& xml) override;

    /// Where the pointer is looked for this frame: the point itself, or one cell spacing from
    /// the last chain cell towards it when it is farther than that.
    static engine::Vector2 Probe(engine::Vector2 point, std::optional<engine::Vector2> last, float spacing);

    static constexpr int kMaxTrick = 3;
    static constexpr float kHitDelay = 0.05f;
    static constexpr const char* kTrickKey = "longLineTrick";

private:
    bool InStack(const Slot* slot) const;
    /// The fill of the colour background for the chain's length.
    void TintBackground();
    void TintLine();
    static engine::Color Display(ItemColor color);
    std::vector<engine::EventToken> listeners;
};
