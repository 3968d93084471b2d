/*
 * Keeps two edge objects on the borders of the session's active area while a level runs. Level
 * start launches one routine that first places both edges at once, then compares the area with the
 * last one reached in each frame. On a difference it moves the edges step by step through
 * `MoveEdge`. Level end stops the routine and deactivates the edges.
 */
#include "board/DeepLevelEdges.h"

#include "engine/data/FieldCodec.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "core/Assistants/GameCore/area.h"
#include "core/Assistants/Project.h"

#include <glm/geometric.hpp>

#include <cmath>

using Tavrik::GameCore::area;

ENGINE_REGISTER(DeepLevelEdges) { type.Field("top", &DeepLevelEdges::top).Field("bottom", &DeepLevelEdges::bottom); }

namespace {

float SlotOffset() {
    const Project* project = Project::main.Get();
    // Without a project the default spacing is used, so rows can still be turned into positions.
    return project ? project->slot_offset : Project::kDefaultSlotOffset;
}

bool SameArea(const area& a, const area& b) { return a.position == b.position && a.size == b.size; }

// The first row above the window: position 2 and size 9 give 11, while the window's own rows are 2
// to 10.
int TopRow(const area& window) { return window.position.y + window.size.y; }

} // namespace

void DeepLevelEdges::Initialize() {
    startToken = Project::onLevelStart.Add(engine::Ref<engine::Object>(this), [this] { OnLevelStart(); });
    endToken = Project::onLevelEnd.Add(engine::Ref<engine::Object>(this), [this] { OnLevelEnd(); });
}

void DeepLevelEdges::OnDestroy() {
    Project::onLevelStart.Remove(startToken);
    Project::onLevelEnd.Remove(endToken);
}

void DeepLevelEdges::OnLevelStart() {
    // A second level start must not leave two routines moving the same edges.
    StopCoroutine(edgeRoutine);
    edgeRoutine = StartCoroutine(EdgeRoutine(engine::Ref<DeepLevelEdges>(*this)));
}

void DeepLevelEdges::OnLevelEnd() {
    StopCoroutine(edgeRoutine);
    edgeRoutine = {};
    for (const engine::Ref<engine::Transform>& edge : {top, bottom})
        if (engine::Transform* t = edge.Get())
            t->gameObject().SetActive(false);
}

bool DeepLevelEdges::MoveEdge(engine::Transform& edge, int row, bool immediate) {
    const engine::Vector3 goal{0.0f, static_cast<float>(row) * SlotOffset(), 0.0f};
    if (immediate) {
        edge.SetLocalPosition(goal);
    } else {
        const engine::Vector3 from = edge.localPosition();
        const engine::Vector3 way = goal - from;
        const float distance = std::sqrt(glm::dot(way, way));
        // With a slot offset of 0.5 and a frame of 0.02 s the step is 9 * 0.5 * 0.02 = 0.09 units.
        const float step = 9.0f * SlotOffset() * engine::Time::unscaledDeltaTime();
        // The check avoids a division by zero at the goal; a step that would reach or pass the
        // goal lands exactly on it.
        if (distance > 0.0f)
            edge.SetLocalPosition(step >= distance ? goal : from + way * (step / distance));
    }
    const engine::Vector3 left = goal - edge.localPosition();
    // Compares squared lengths, so the edge counts as arrived within 0.00001 units.
    return glm::dot(left, left) < 1e-10f;
}

engine::Routine DeepLevelEdges::EdgeRoutine(engine::Ref<DeepLevelEdges> self) {
    area shown = BoardSession::Current().activeArea();
    if (engine::Transform* t = self->top.Get())
        MoveEdge(*t, TopRow(shown), true);
    if (engine::Transform* t = self->bottom.Get())
        MoveEdge(*t, shown.position.y, true);
    while (self) {
        const area now = BoardSession::Current().activeArea();
        if (!SameArea(now, shown)) {
            bool arrived = true;
            if (engine::Transform* t = self->top.Get())
                arrived = MoveEdge(*t, TopRow(now), false) && arrived;
            // `MoveEdge` stands left of `&&` so that it runs even when the top edge has not
            // arrived. A missing edge counts as arrived.
            if (engine::Transform* t = self->bottom.Get())
                arrived = MoveEdge(*t, now.position.y, false) && arrived;
            // Taking the new area over before both edges have arrived would stop them on the way.
            if (arrived)
                shown = now;
        }
        co_yield engine::Yield();
    }
}
