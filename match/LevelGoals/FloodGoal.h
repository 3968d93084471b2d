#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "board/Items/ISounded.h"
#include "match/LevelGoals/IDeepLevelGoal.h"
#include "match/LevelGoals/ILevelGoal.h"

#include <string>
#include <vector>

namespace engine {
class Transform;
} // namespace engine

class CollectionEffect;
class ISlotContent;

/// Raise the soda to the top of the level: each soda piece collected lifts the soda surface one
/// row. The board's gravity turns around the surface: pieces below it float up, pieces above it
/// fall down, and neither stream leaves the two rows at the surface. The surface object moves
/// toward the current row at 5 cells per second.
class FloodGoal : public ILevelGoal, public IDeepLevelGoal, public ISounded {
    ENGINE_OBJECT(FloodGoal, ILevelGoal)

public:
    static constexpr const char* targetCount_parameter = "count";
    static constexpr const char* kFloodSound = "FloodLevel";
    static constexpr float kSurfaceSpeed = 5.0f; // cells per second
    static constexpr float kSurfaceDrop = 5.0f;  // world units below its row where the surface first shows

    FloodGoal() = default;

    // --- Settings (template data) ---
    engine::Ref<TargetCounter> counter;             // the counter template
    engine::Ref<ISlotContent> sodaChip;             // the soda piece template
    engine::Ref<CollectionEffect> collectionEffect; // the flying-icon template; null: the row rises at once
    engine::Ref<engine::Transform> sodaLevel;       // the soda-surface object (a child of the goal)

    // --- State ---
    int count = 0;                       // the soda row: the row of the surface
    engine::Ref<TargetCounter> _counter; // the in-game counter the icons fly to; null before the panel
    int shownRow = -1;                   // the row the surface last arrived at; -1 before it first did

    /// Reads "count" (kept within the level's rows), turns the gravity around it (again once the
    /// board is built), hides the surface and starts the surface routine when the level starts.
    void SetInfo(LevelGoalInfo& info, SessionInfo& session) override;
    /// Stops listening, then the base's clean-up.
    void OnKill() override;
    bool IsComplete() override { return count >= GetTargetCount(); }
    bool IsFailed() override { return false; }
    std::vector<TargetCounter*> GetCurrentCounters(SessionInfo& session) override;
    std::vector<TargetCounter*> GetPreviewCounters(ILevelGoal* goal, const LevelDesign& design, LevelGoalInfo& info,
                                                   PreviewType type) override;
    /// The rows still to flood, or complete.
    void ShowValue(TargetCounter& counter) override;
    /// 1000 for a cell topped by a soda piece, else the destroy reward of its top content.
    int GetAssess(Slot& slot) override;

    DeepLevelDirection GetDirection() const override { return DeepLevelDirection::Up; }
    /// `count` minus `deepIndex` minus half the level's height.
    int ChangeDeepIndex() override;

    /// Only "FloodLevel".
    std::vector<std::string> GetSoundNames() const override { return {kFloodSound}; }

    /// Rows 0 .. count - 2 let their pieces go up, rows above count let them fall, the two rows
    /// at the surface hold theirs; then every cell's falling targets are found again.
    void UpdateSodaLevel();
    /// One frame's move of the surface toward row `target` at `kSurfaceSpeed`; true once there.
    bool MoveWater(float target);
    /// The row the soda must reach: the level's `deepHeight` on a deep level, else its height.
    int GetTargetCount() const;
    /// The surface's height for `row`, in world units.
    static float SurfaceY(float row);

    /// The surface routine: waits for a playing session, shows the surface below the field and
    /// then follows `count`, one movement (and one "FloodLevel") per row it is sent to.
    engine::Routine SurfaceRoutine();

private:
    void OnPrepareToDestroy(ISlotContent& content);
    /// Launches the soda icon at the counter; false without an icon template or a counter to aim at.
    bool Launch(ISlotContent& content);
    void Arrived();

    engine::EventToken prepareToken = engine::kNoEventToken;
    engine::EventToken startToken = engine::kNoEventToken;
    engine::EventToken createToken = engine::kNoEventToken;
};
