#pragma once

#include "engine/runtime/Ref.h"

#include "board/IngredientId.h"
#include "board/ItemColor.h"
#include "core/Assistants/GameCore/area.h"
#include "core/Assistants/PlayingMode.h"
#include "profile/Common/InsertionOrderedMap.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class SpriteRenderer;
class Transform;
} // namespace engine

class CollectionEffect;
class IChipPhysic;
class ISlotContent;
class LevelDesign;
class Slot;
class SlotRenderer;

/// What the board reads from the running session and its rule, which live in the match layer
/// above it. The session makes itself current while it runs (`SetCurrent`) and the board asks
/// `Current()` at its fixed points; it reads the session no other way.
///
/// The base class answers as "no session": not playing, mode `NA`, mode changes refused, match
/// counter 0, all six colours, no goals, no background mesh, no level. `Current()` gives such a
/// stand-in whenever nothing is current, so every read has an answer.
///
/// A session that is destroyed while current stops being current; the board keeps no pointer
/// to it beyond a call.
class BoardSession {
public:
    /// One collection goal as the board sees it (valid for the current call).
    struct CollectionGoal {
        int count = 0;                              // pieces still wanted
        bool complete = false;                      // the goal reads complete
        std::function<void(ISlotContent&)> collect; // counts a content about to be destroyed
        // Where a collected piece's icon flies, and the icon's flight, for the multi-cell holder:
        engine::Ref<engine::Transform> nodeTarget = nullptr;      // the counter's node target; null without a counter
        engine::Ref<CollectionEffect> collectionEffect = nullptr; // the goal's flight template; null when it has none
    };

    /// One goal of the session as the rockets value cells for it (valid for the current call).
    struct Goal {
        std::function<bool()> IsComplete;    // the goal's own answer
        std::function<int(Slot&)> GetAssess; // how much destroying the cell helps the goal
    };

    BoardSession() = default;
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;
    virtual ~BoardSession();

    /// The current session, or the "no session" stand-in. Valid for the current call.
    static BoardSession& Current();
    /// True while a session is current.
    static bool HasCurrent();
    /// Makes `session` current (replacing any other).
    static void SetCurrent(BoardSession& session);
    /// Ends `session`'s time as the current one; nothing when another one is current.
    static void ClearCurrent(const BoardSession& session);

    // --- The session ---

    /// The level copy being played; null when none.
    virtual std::shared_ptr<LevelDesign> design() const { return nullptr; }
    /// The part of the level in play; no cells when none.
    virtual Tavrik::GameCore::area activeArea() const {
        return {Tavrik::GameCore::int2::zero, Tavrik::GameCore::int2::zero};
    }
    /// The chip gravity strategy; the default strategy when none is chosen.
    virtual IChipPhysic& chipPhysic() const;
    virtual bool isPlaying() const { return false; }
    /// The colours allowed in the session, each mapped to itself.
    virtual InsertionOrderedMap<ItemColor, ItemColor> colorMask() const;
    virtual void AddScorePoint(int /*count*/) {}
    /// True when every goal is complete (also with no goals).
    virtual bool IsCompleteTarget() { return true; }
    /// Whether the session has a goal whose class is exactly `typeName` ("FloodGoal").
    virtual bool HasGoal(std::string_view /*typeName*/) const { return false; }
    /// The collection goals whose target piece has the short name `shortName`, in goal order.
    virtual std::vector<CollectionGoal> CollectionGoals(std::string_view /*shortName*/) { return {}; }
    /// Every goal of the session, in goal order; none without a session.
    virtual std::vector<Goal> Goals() { return {}; }
    /// Whether the session's manager is enabled.
    virtual bool sessionAssistantEnabled() const { return false; }

    // --- The rule ---

    virtual PlayingMode GetMode() const { return PlayingMode::NA; }
    /// Allowed only from `Wait`: sets the mode and raises `Project::onPlayingModeChanged`.
    /// Otherwise logs kModeRefused, changes nothing and gives false.
    virtual bool SetMode(PlayingMode mode);
    /// The match counter: contents born at or after it cannot be hit in this pass.
    virtual int matchDate() const { return 0; }
    /// The background-mesh template; null when the rule has none.
    virtual const SlotRenderer* slotRenderer() const { return nullptr; }
    /// The colour of the chain being drawn; none unless the rule is the chain rule.
    virtual std::optional<ItemColor> stackColor() const { return std::nullopt; }

    // --- Rule kinds (pieces allowed only under some rules) ---

    /// Whether the running rule is the tap rule; false with no session.
    virtual bool isTapRule() const { return false; }

    // --- Ingredients (the ingredients goal's table, `IngredientGoalCounter`) ---

    /// True once every goal is complete, when no table entry has `kind`, or when the first such
    /// entry has less than 1 left; true without a session.
    virtual bool IsCompleteIngredientTarget(IngredientId /*kind*/) const { return true; }
    /// How many of `kind` are still wanted: the first such entry's remainder; 0 once every goal
    /// is complete, with no such entry, or without a session.
    virtual int IngredientCountRequired(IngredientId /*kind*/) const { return 0; }

    static constexpr const char* kModeRefused = "You can change playing mode only when current mode is Wait";

    // --- The chain rule's cells (the lock block counts the chain's plain chips) ---

    /// The cells of the chain being drawn, in drawing order; none unless the rule is the chain
    /// rule. The handles read null for cells destroyed meanwhile.
    virtual std::optional<std::vector<engine::Ref<Slot>>> chainSlots() const { return std::nullopt; }
    // --- Dirt, glass and gummy bears ---

    /// Hands a freed gummy bear's icon to the session's first gummy-bear goal, which flies it to
    /// its counter; false (nothing flies) when the session has no such goal.
    virtual bool GummyBearCollectionEffect(ISlotContent& /*bear*/, engine::SpriteRenderer& /*icon*/) { return false; }
    /// The piece template that `goal` collects when it is a collection goal; null otherwise.
    virtual const ISlotContent* CollectionTarget(const engine::Component& /*goal*/) const { return nullptr; }

    // --- Moves (a dynamite reaching 0 burns every move left) ---

    /// The moves left; 0 with no session.
    virtual int GetMovesCount() const { return 0; }
    /// Takes one move when one is left; false with no session or none left.
    virtual bool BurnMove() { return false; }
};
