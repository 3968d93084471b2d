#pragma once

#include "engine/base/Math.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/ItemColor.h"
#include "board/Items/Reaction.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/Side.h"
#include "core/Assistants/PlayingMode.h"
#include "match/Rules/ScoreBonus.h"
#include "profile/Common/InsertionOrderedMap.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
} // namespace pugi

class ContentSound;
class IChip;
class ISlotContent;
class Slot;
class IBomb;
class SessionInfo;

/// Base of the match rules and owner of the session's playing-mode machine. One rule object is
/// emitted from the level's rule template when the session is baked and started by the session
/// assistant; it then runs the session routine (board build, intro, the modes from the first
/// `Gravity` to `YouWin` or `YouLose`, board removal) and the input routine on its own object.
///
/// Mode protocol: a pipeline asks for the next mode by yielding a `PlayingMode`; the session
/// routine then drops the pipeline and starts the one of the requested mode. Everyone else
/// changes the mode only through `SetMode`, which works only from `Wait`.
class LevelRule : public ILiveContent {
    ENGINE_OBJECT(LevelRule, ILiveContent)

public:
    using Side = Tavrik::GameCore::Side;
    using Nears = InsertionOrderedMap<Side, ItemColor>;

    /// The colour passes of the session bake.
    enum class GenerationType : int {
        AllUnkonwn = 0,
        EvenSlots = 1,
        OddSlots = 2,
        EvenFinal = 3,
    };

    /// One runnable reaction of the current move.
    class Reactor {
    public:
        using Provider = std::function<engine::Routine()>;
        Reactor(Reaction* reaction, Provider provider);
        Reaction* reaction = nullptr; // owned by the rule's `reactions`; null for a provider's
        Provider provider;            // makes a fresh step routine
        engine::Routine logic;        // the current one
        /// A fresh routine from `provider`.
        void Reset() { logic = provider(); }
        /// One reactor per rule reaction, in order, then one per session provider.
        static std::vector<std::unique_ptr<Reactor>> GenerateRectionList(LevelRule& rule);
    };

    LevelRule() = default;

    int matchDate = 0;         // the match counter
    int startMatchingDate = 0; // `matchDate` when the current `Matching` began
    bool targetIsReached = false;
    std::vector<ScoreBonus> scoreBonus;           // the praises (template data)
    engine::Ref<ContentSound> sound;              // looked up by Initialize
    engine::Ref<engine::GameObject> slotRenderer; // the cell-background mesh template (template data)
    std::string soundTrack = "None";              // the level page's music
    PlayingMode mode = PlayingMode::NA;
    std::vector<std::unique_ptr<Reaction>> reactions; // the session's board reactions
    std::vector<std::unique_ptr<Reactor>> reactors;   // still to run after the current move
    int eachMoveReaction = -1;                        // moves left - 1 when `Wait` began
    engine::Ref<ILiveContent> bonus;                  // the end-of-level bonus; null when none

    /// Looks up `sound`.
    void Initialize() override;
    /// Reports the mode to the debug console.
    void Update() override;

    /// The rule's own step for a mode; the base yields nothing.
    virtual engine::Routine SessionModes(PlayingMode stepMode);
    /// The pointer state of this frame; `point` in world units.
    virtual void Control(bool isBegan, bool isPress, bool IsOverUI, engine::Vector2 point) = 0;
    virtual bool IsThereAnyMoves() = 0;
    virtual bool IsThereAnySolutions() = 0;
    /// The colours allowed for one cell given its matchable neighbours; none where the rule has
    /// no answer for the pass.
    virtual std::optional<std::vector<ItemColor>> ColorGeneration(const std::vector<ItemColor>& colors,
                                                                  const Nears& nears, GenerationType type) = 0;
    /// The rule's own keys on the level file's rule element; none in the base.
    virtual void Serialize(pugi::xml_node& xml) const;
    virtual void Deserialize(const pugi::xml_node& xml);

    // --- Rule kind, read by rule-exclusive pieces through the board's session seam ---
    /// True for the tap rule (and rules derived from it); false here.
    virtual bool IsTapRule() const { return false; }

    /// Starts the session routine and the input routine on this object, in that order.
    void Run();
    PlayingMode GetMode() const;
    /// Only from `Wait`: sets the mode and raises `onPlayingModeChanged`; otherwise logs
    /// `kModeRefused` and gives false.
    bool SetMode(PlayingMode newMode);
    /// From `Wait` straight to `YouWin` / `YouLose` (no event); otherwise nothing.
    void Complete();
    void Fail();
    /// Rearranges the chips until a move exists and no match stands, up to 100 tries.
    bool Shuffle(bool immediate);
    /// Every live bomb in an active cell. Valid for the current call.
    std::vector<IBomb*> FindPowerups() const;
    bool isBombAvailabe() const { return !FindPowerups().empty(); }
    /// Moves left is 0 or less (logged).
    bool isMoveCompleted() const;

    /// One praise played in the current session (for the automation dump).
    struct PlayedPraise {
        std::string name;
        int score = 0;
    };
    /// The praises played since the current session started.
    inline static std::vector<PlayedPraise> praises;
    /// Records a praise of this session's table; a name the table lacks is not recorded.
    static void RecordPraise(std::string_view name);

    static constexpr const char* kModeRefused = "You can change playing mode only when current mode is Wait";
    static constexpr int kShuffleTries = 100;

protected:
    /// The session the rule plays; null when none is current.
    static SessionInfo* Session();
    /// The chip a cell is taken to hold while arrangements are tried without moving any chip
    /// (the shuffle, the move search); empty otherwise. The rules read cells through it.
    std::unordered_map<const Slot*, IChip*> virtualChips;
    /// The current content of `cell`, as `virtualChips` has it while arrangements are tried.
    ISlotContent* ContentOf(const Slot* cell) const;

private:
    engine::Routine _Session();
    engine::Routine SessionPipeline(PlayingMode stepMode);
    engine::Routine PreSessionModes(PlayingMode stepMode);
    engine::Routine PostSessionModes(PlayingMode stepMode);
    engine::Routine ReactionPass();
    engine::Routine WinEnding();
    engine::Routine LoseEnding();
    /// The mode that stands after the bomb override of a requested mode.
    PlayingMode BombOverride(PlayingMode requested);
    /// A generator cell is empty or a chip is falling.
    static bool BoardNeedsGravity();
    /// Runs a reaction; one that throws is logged and counts as `Complete`.
    static engine::Routine Guard(engine::Routine routine, std::shared_ptr<ReactionResult> result);
};
