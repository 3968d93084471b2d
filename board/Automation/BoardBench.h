#pragma once

#include "engine/runtime/Behaviour.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/BoardSession.h"
#include "board/Items/HitReason.h"
#include "core/Assistants/GameCore/area.h"

#include <memory>
#include <optional>
#include <string>

class IChipMix;
class IChipPhysic;
class IEffect;

/// The "Board" bench scene's stand-in for a session: it loads a level, plays a copy of it on the
/// scene's `FieldAssistant` and answers the board's session reads. Once the board is built it
/// plays the session's intro on the field camera (below the board, then the show movement at 20
/// cells per second); playing once that has ended, in `Wait`; a mode change is allowed only from `Wait`, and the bench
/// goes back to `Wait` once the board has settled after `Gravity`. It has no goals of its own; `Complete` makes every
/// goal read complete.
class BoardBench : public engine::Behaviour, public BoardSession {
    ENGINE_OBJECT(BoardBench, engine::Behaviour)

public:
    BoardBench() = default;

    int level = 1; // the level loaded at start (scene data)

    /// Emitted on a deep level to mark its window.
    static constexpr const char* kEdgesTemplate = "DeepLevelEdges";

    /// The bench that is current; null when none is.
    static BoardBench* Find();

    void Awake() override;
    /// Loads `level`; a level that does not read is logged.
    void Start() override;
    /// Back to `Wait` once settled after `Gravity`.
    void Update() override;
    void OnDestroy() override;

    /// Reads "Levels/level_" + eight digits, removes the board there is and builds the new one.
    /// Throws std::runtime_error with the reader's message when the level does not read.
    void Load(int number);
    /// Removes the board.
    void Remove();
    /// Runs the field camera's hide movement, then removes the board (`removing` until then).
    void HideAndRemove();
    /// Raises the match counter, then hits the cell with a one-cell context; the score. Throws
    /// std::invalid_argument when there is no cell there.
    int Hit(const Tavrik::GameCore::int2& at, HitReason reason);
    /// Places a copy of the multi-cell template `reference` with its anchor at `at`, as the board
    /// builder does; the chips and blocks of the cells it covers are hidden first. A shell holds
    /// `amount` items of each of its kinds. Throws std::invalid_argument when there is no cell
    /// there or the template is not a multi-cell piece.
    ISlotContent& AddBig(const ISlotContent& reference, const Tavrik::GameCore::int2& at, int amount);
    /// The lower row of the window of a deep level, kept between 0 and the highest row a window fits.
    /// A window that moves has the field camera follow it (`ShowField(3)`).
    void SetWindow(int row);
    /// Makes the effect template `name` at the cell `at`, repaints it (with `color`, else the
    /// cell's colour), aims a strike at the cell `to` and plays it. Throws std::invalid_argument
    /// for an unknown template, one without an effect, a missing cell or a strike without a target.
    IEffect& PlayEffect(const std::string& templateName, const Tavrik::GameCore::int2& at,
                        const std::optional<Tavrik::GameCore::int2>& to, std::optional<ItemColor> color);
    /// Mixes the chips of the two cells with the mix template `name` in the rules' calling order,
    /// then raises the match counter and hides both chips. Null when the mix refused the chips
    /// (logged; nothing was hit). Throws std::invalid_argument for an unknown template, one
    /// without a mix, or a cell that does not exist or holds no chip.
    IChipMix* Mix(const std::string& templateName, const Tavrik::GameCore::int2& first,
                  const Tavrik::GameCore::int2& second);
    void CompleteGoals() { complete = true; }

    bool building() const { return buildRunning; }
    bool removing() const { return removeRunning; }
    bool built() const { return isBuilt; }
    /// Built and playing (the camera's intro has ended), with nothing locking gravity, being
    /// destroyed, falling, pushed or off centre, and no generator cell without a block left empty.
    bool Settled() const;
    /// The level as read (not the copy being played); null before the first load.
    std::shared_ptr<LevelDesign> loaded() const { return loadedLevel; }
    /// The name of the loaded level document's root element.
    const std::string& rootName() const { return levelRoot; }

    // --- BoardSession ---
    std::shared_ptr<LevelDesign> design() const override { return playedLevel; }
    Tavrik::GameCore::area activeArea() const override { return active; }
    IChipPhysic& chipPhysic() const override;
    bool isPlaying() const override { return playing; }
    InsertionOrderedMap<ItemColor, ItemColor> colorMask() const override { return mask; }
    bool IsCompleteTarget() override { return complete; }
    bool sessionAssistantEnabled() const override { return isBuilt; }
    PlayingMode GetMode() const override { return mode; }
    bool SetMode(PlayingMode newMode) override;
    int matchDate() const override { return matchCounter; }
    /// The template "FieldBackground" of the scene's registry; null when it lists none.
    const SlotRenderer* slotRenderer() const override;

private:
    engine::Routine BuildRoutine();
    engine::Routine HideAndRemoveRoutine();
    void Bake();

    std::shared_ptr<LevelDesign> loadedLevel;
    std::shared_ptr<LevelDesign> playedLevel;
    std::string levelRoot = "level";
    InsertionOrderedMap<ItemColor, ItemColor> mask;
    Tavrik::GameCore::area active{Tavrik::GameCore::int2::zero, Tavrik::GameCore::int2::zero};
    IChipPhysic* physic = nullptr; // one of the strategies, which live for the whole run
    PlayingMode mode = PlayingMode::NA;
    int matchCounter = 0;
    bool playing = false;
    bool complete = false;
    bool isBuilt = false;
    bool buildRunning = false;
    bool removeRunning = false;
};
