#pragma once

#include "engine/base/EnumTable.h"
#include "engine/runtime/Ref.h"

#include "board/BoardSession.h"
#include "board/ItemColor.h"
#include "core/Assistants/GameCore/ILiveContent.h"
#include "core/Assistants/GameCore/area.h"
#include "match/LevelGoals/ILevelGoal.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class IChipPhysic;
class IReactionProvider;
class LevelDesign;
class LevelRule;

/// How far the session has come towards three stars.
enum class StarType : int {
    None = 0,
    First = 1,
    Second = 2,
    Third = 3,
};

inline constexpr engine::EnumName<StarType> kStarTypeNames[] = {
    {StarType::None, "None"}, {StarType::First, "First"}, {StarType::Second, "Second"}, {StarType::Third, "Third"}};
inline constexpr engine::EnumTable<StarType> kStarTypeTable{"StarType", kStarTypeNames};
constexpr const engine::EnumTable<StarType>& EnumTableOf(StarType) { return kStarTypeTable; }

/// The state of one match-three session: its own copy of the selected level, the rule, the
/// goals, the moves left, score and stars, the colour mask, the deep-level window, the booster
/// chosen for the next move and the switches tutorial scripts change. Building it bakes the level
/// (rule, colours, goals, deep window, chip physics).
///
/// One session is current at a time (`current`); it stays current after it ends until the next
/// one starts. While current it is also the board's `BoardSession`, answering the rule's part
/// through its rule object.
class SessionInfo : public BoardSession {
public:
    /// Per-session switches, all on when the session is made.
    struct Settings {
        bool mBoostersEnable = true; // multiple-use booster buttons may be pressed during play
        bool sBoostersEnable = true; // the pre-level booster page is offered
        bool allowsToSave = true;
        bool showHints = true; // the swap rule may show hints
    };

    /// The running (or last) session; null before the first.
    static std::shared_ptr<SessionInfo> current;
    /// Makes `session` current (also for the board); null clears it.
    static void SetCurrent(std::shared_ptr<SessionInfo> session);

    /// Empty goal and reaction lists, empty colour mask, fresh settings; no level.
    SessionInfo();
    /// Plays a `Clone` of `levelDesign`: the mask, then `Bake(true)`.
    explicit SessionInfo(const LevelDesign& levelDesign);
    ~SessionInfo() override;

    Settings settings;
    int deepIndex = 0; // the row of the deep window's lower edge
    bool baked = false;
    std::vector<engine::Ref<ILevelGoal>> goals;
    std::vector<std::shared_ptr<IReactionProvider>> reactions; // extra reactions added in play
    engine::Ref<LevelRule> rule;
    engine::Ref<ILiveContent> mBooster; // the booster template chosen during `Wait`; null when none
    bool playing = false;               // from the end of the intro until the session ends
    int score = 0;
    int swapEvent = 0; // accepted swaps
    bool boosterSelected = false;
    int starCount = 0;
    bool _isCompleteTarget = false; // latch: once complete, complete for the session

    /// The level number of the copy; 0 without one.
    int level() const;

    // --- Baking ---
    /// Ignored once baked or without a level: the colours whose weight is above 0, red first.
    /// A weight text that leaves no colour gives all six, with a warning.
    void SetMask();
    /// The colour weights of "ColorProbabilities": empty unless the text has more than five parts
    /// separated by ";" that all read as numbers.
    static std::vector<float> allowedColors(const LevelDesign& design);
    /// Emits the rule, chooses colours (when `colorGeneration`), emits and initialises the goals,
    /// places the deep window, chooses the chip physics and reports the start.
    void Bake(bool colorGeneration);

    // --- Moves, score, stars ---
    int GetMovesCount() const override;
    bool OutOfLimit() const { return GetMovesCount() <= 0; }
    /// Takes one move when one is left.
    bool BurnMove() override;
    void AddMove();
    int GetScore() const { return score; }
    /// Adds to the score and raises `onScoreChanged`; then `onReachedTheStar` when the star count
    /// changed.
    void AddScorePoint(int count) override;
    int GetStarCount() const;
    StarType GetStar() const { return static_cast<StarType>(GetStarCount()); }
    /// The score thresholds of the three stars.
    std::vector<int> StarScores() const;

    // --- Goals ---
    const std::vector<engine::Ref<ILevelGoal>>& GetGoals() const { return goals; }
    void AddReaction(std::shared_ptr<IReactionProvider> provider);
    /// Sets the latch when every goal is complete (also with none).
    bool IsCompleteTarget() override;
    bool IsFaildedTarget() const;
    /// The latch, else the first goal that is a `T` (true when none is).
    template <class T>
    bool IsCompleteTarget();
    /// Whether a goal's exact type is `T`.
    template <class T>
    bool IsLevelGoal() const;

    // --- Deep levels ---
    bool isDeep() const;
    /// Scrolls the deep window by the deciding goal's change; see the class notes.
    bool DeepIndexUpdate(bool force);
    bool IsDeelLevelGoalsCompletedFromActiveArea();

    // --- Analytics and persistence ---
    /// "Level Number:", "Score:", "Best Score:", "Total Session Count:", "Session Count:",
    /// "Successed Count:", "Failed Count:", "Escaped Count:", each followed by its number.
    std::vector<std::string> SessionEventKeys() const;
    /// Called at fixed points of the mode machine; stores nothing.
    void Save(bool force);
    /// No session is ever resumed.
    static std::shared_ptr<SessionInfo> Load() { return nullptr; }
    /// Deletes the stored preference "lastSession".
    static void RemoveSavedSession();

    // --- BoardSession ---
    std::shared_ptr<LevelDesign> design() const override { return _design; }
    Tavrik::GameCore::area activeArea() const override { return _activeArea; }
    void SetActiveArea(const Tavrik::GameCore::area& value) { _activeArea = value; }
    IChipPhysic& chipPhysic() const override;
    bool isPlaying() const override { return playing; }
    InsertionOrderedMap<ItemColor, ItemColor> colorMask() const override { return _colorMask; }
    bool HasGoal(std::string_view typeName) const override;
    std::vector<CollectionGoal> CollectionGoals(std::string_view shortName) override;
    bool sessionAssistantEnabled() const override;
    PlayingMode GetMode() const override;
    bool SetMode(PlayingMode mode) override;
    int matchDate() const override;
    const SlotRenderer* slotRenderer() const override;
    // The chain rule's seam: the colour of the chain being drawn.
    std::optional<ItemColor> stackColor() const override;
    // Goals as the rockets value cells for them: each goal's completion and assessment.
    std::vector<Goal> Goals() override;

    // --- BoardSession: rule kinds ---
    /// The rule's `IsTapRule`; false without a rule.
    bool isTapRule() const override;

    static constexpr const char* kEmptyMaskWarning = "The colour weights leave no colour; all six colours are used";

private:
    void ChooseColors();
    void EmitGoals();
    void PlaceDeepWindow();
    /// The unfinished deep goal whose change is largest (first of equals); null when none.
    ILevelGoal* DecidingDeepGoal() const;

    IChipPhysic* _chipPhysic = nullptr; // one of the strategies, which live for the whole run
    Tavrik::GameCore::area _activeArea{Tavrik::GameCore::int2::zero, Tavrik::GameCore::int2::zero};
    std::shared_ptr<LevelDesign> _design;
    InsertionOrderedMap<ItemColor, ItemColor> _colorMask;

public:
    // --- BoardSession: ingredients (read from `IngredientGoalCounter`, which the goal fills) ---
    /// True with the latch set, when no entry has `kind`, or when the first such entry has
    /// less than 1 left.
    bool IsCompleteIngredientTarget(IngredientId kind) const override;
    /// 0 with the latch set or when no entry has `kind`; else the first such entry's remainder.
    int IngredientCountRequired(IngredientId kind) const override;
    // --- BoardSession: the chain rule's cells ---
    /// The chain rule's `slot_stack`; none under another rule or without one.
    std::optional<std::vector<engine::Ref<Slot>>> chainSlots() const override;
    // --- BoardSession: dirt, glass and gummy bears ---
    /// The first `GummyBearGoal`'s `CollectionEffect`; false without such a goal.
    bool GummyBearCollectionEffect(ISlotContent& bear, engine::SpriteRenderer& icon) override;
    /// A `CollectionGoal`'s `target`; null for any other goal.
    const ISlotContent* CollectionTarget(const engine::Component& goal) const override;
};

template <class T>
bool SessionInfo::IsCompleteTarget() {
    if (_isCompleteTarget)
        return true;
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (T* typed = dynamic_cast<T*>(goal.Get()))
            return typed->IsComplete();
    return true;
}

template <class T>
bool SessionInfo::IsLevelGoal() const {
    for (const engine::Ref<ILevelGoal>& goal : goals)
        if (ILevelGoal* found = goal.Get(); found && typeid(*found) == typeid(T))
            return true;
    return false;
}
