#pragma once

#include "engine/runtime/Event.h"
#include "engine/runtime/Ref.h"
#include "engine/runtime/Routine.h"

#include "core/Assistants/GameCore/ILiveContent.h"

namespace engine {
class Transform;
} // namespace engine

/// The decoration of a deep level: two edge objects on the upper and lower boundary of the
/// session's visible window, following it when it moves. The edges are children of this object
/// and their rows are local positions under it. They run in unscaled time, so they go on while
/// the game is paused; the routine runs from `onLevelStart` to `onLevelEnd`, which hides them.
class DeepLevelEdges : public ILiveContent {
    ENGINE_OBJECT(DeepLevelEdges, ILiveContent)

public:
    DeepLevelEdges() = default;

    engine::Ref<engine::Transform> top;    // sits on the row above the window (scene data)
    engine::Ref<engine::Transform> bottom; // sits on the window's lower row (scene data)

    /// Listens to `onLevelStart` (starts the edge routine) and `onLevelEnd` (stops it and hides
    /// both edges).
    void Initialize() override;
    void OnDestroy() override;

    /// Moves `edge` toward (0, row * s, 0), at once or by at most 9 * s per second of unscaled
    /// time. Whether the edge is at its goal now.
    static bool MoveEdge(engine::Transform& edge, int row, bool immediate);

    bool following() const { return edgeRoutine.IsRunning(); }

private:
    static engine::Routine EdgeRoutine(engine::Ref<DeepLevelEdges> self);
    void OnLevelStart();
    void OnLevelEnd();

    engine::RoutineHandle edgeRoutine;
    engine::EventToken startToken = 0;
    engine::EventToken endToken = 0;
};
