/*
 * Moves one falling content frame by frame towards the centre of its cell. Motion is a small state
 * machine: Rest asks the cell whether the content can be handed on, Check either accelerates it
 * towards the centre or lets a push swing it about, and FinalApproach brings it exactly to zero
 * and lands it. A hand-over shows up as a new local position, since the content is then measured
 * from its new cell. The phase lives in the routine, while velocity, push and landing flag live in
 * the body, where other code can change them between frames.
 */
#include "board/Items/FallingBody.h"

#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/BoardSession.h"
#include "board/Items/ISlotContent.h"
#include "board/Items/Slot.h"
#include "core/Assistants/Project.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

struct MotionSettings {
    float startVelocity = Project::kDefaultChipStartVelocity;
    float acceleration = Project::kDefaultChipAcceleration;
    float maxVelocity = Project::kDefaultChipMaxVelocity;
    float slotOffset = Project::kDefaultSlotOffset;
};

// Read each step: the settings object may change or go away between frames.
MotionSettings Settings() {
    MotionSettings settings;
    if (const Project* project = Project::main.Get()) {
        settings.startVelocity = project->chip_start_velosity;
        settings.acceleration = project->chip_acceleration;
        settings.maxVelocity = project->chip_max_velocity;
        settings.slotOffset = project->slot_offset;
    }
    return settings;
}

float SqrLength(const engine::Vector3& v) { return glm::dot(v, v); }

bool IsZero(const engine::Vector3& v) { return SqrLength(v) < 1e-10f; }

engine::Vector3 Normalized(const engine::Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : engine::Vector3{0.0f, 0.0f, 0.0f};
}

engine::Vector3 MoveTowards(const engine::Vector3& current, const engine::Vector3& target, float maxDelta) {
    const engine::Vector3 delta = target - current;
    const float sqrDistance = SqrLength(delta);
    // Returning the target itself, not a computed point near it, lets FinalApproach test for exact
    // zero. With 0.05 left and a step of 0.08 the result is the target.
    if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta))
        return target;
    return current + delta / std::sqrt(sqrDistance) * maxDelta;
}

// Per axis: far from the centre the step is a whole unit towards it, close to it the offset
// itself, so far chips travel at 45 degrees or along an axis and home in once close.
float AxisDirection(float offset) {
    // An offset of (0.5, 0.05) gives (-1, -0.05), which is almost straight along x; (0.5, -0.3)
    // gives (-1, 1), a diagonal.
    if (std::fabs(offset) > 0.1f)
        return offset > 0.0f ? -1.0f : 1.0f;
    return -offset;
}

enum class Phase { Rest, Check, FinalApproach };

} // namespace

bool FallingBody::HeldByMode(PlayingMode mode, bool centredAtRest) {
    return mode != PlayingMode::Gravity && mode != PlayingMode::Shuffle && centredAtRest;
}

engine::Routine FallingBody::Motion(engine::Ref<ISlotContent> content) {
    co_yield engine::Yield();
    Phase phase = Phase::Rest;
    for (;;) {
        ISlotContent* piece = content.Get();
        if (!piece)
            co_return;
        auto* body = dynamic_cast<FallingBody*>(piece);
        if (!body)
            co_return;
        engine::Transform& transform = piece->transform();
        const float dt = engine::Time::deltaTime();

        if (phase == Phase::Rest) {
            if (!BoardSession::Current().isPlaying() || piece->destroying()) {
                co_yield engine::Yield();
                continue;
            }
            Slot* cell = piece->slot.Get();
            if (!cell) {
                if (!piece->destroying())
                    piece->Kill();
                co_return;
            }
            // The result is not needed: if the cell hands the content on, Check finds it off
            // centre; if not, an unpushed content goes back to Rest and waits a frame.
            cell->GravityReaction();
            phase = Phase::Check;
            continue;
        }

        if (phase == Phase::FinalApproach) {
            const engine::Vector3 local = transform.localPosition();
            if (local == engine::Vector3{0.0f, 0.0f, 0.0f}) {
                body->falling = false;
                body->velocity = 0.0f;
                // Cleared after landing, so OnLand is not repeated until the flag is set again.
                if (body->toLand) {
                    body->OnLand();
                    body->toLand = false;
                }
                phase = Phase::Rest;
                continue;
            }
            transform.SetLocalPosition(MoveTowards(local, {0.0f, 0.0f, 0.0f}, body->velocity * dt));
            co_yield engine::Yield();
            continue;
        }

        // Motion check.
        const bool centredAtRest = IsZero(transform.localPosition()) && IsZero(body->impuls);
        if (centredAtRest) {
            phase = Phase::Rest;
            co_yield engine::Yield();
            continue;
        }
        body->falling = true;
        if (HeldByMode(BoardSession::Current().GetMode(), centredAtRest)) {
            co_yield engine::Yield();
            continue;
        }
        if (piece->destroying()) {
            // Rest itself yields while the content is being destroyed, so going back without a
            // yield does not spin.
            phase = Phase::Rest;
            continue;
        }

        const MotionSettings settings = Settings();
        if (IsZero(body->impuls)) {
            // The start speed applies only from standstill; speed gained in one cell carries over
            // to the next, as this routine resets it only in FinalApproach.
            if (body->velocity == 0.0f)
                body->velocity = settings.startVelocity;
            body->velocity = std::min(body->velocity + settings.acceleration * dt, settings.maxVelocity);
            engine::Vector3 local = transform.localPosition();
            local.z = 0.0f;
            transform.SetLocalPosition(local);
            // The squared distance is compared with the frame time: at 60 frames per second, about
            // 0.0167, the cell is asked within about 0.13 units of the centre. Longer frames take
            // longer steps and get a wider radius.
            if (Slot* cell = piece->slot.Get(); cell && SqrLength(local) < dt) {
                if (!cell->GravityReaction()) {
                    phase = Phase::FinalApproach;
                    continue;
                }
            }
            // Handed on (the position is now relative to the new cell) or still far.
            local = transform.localPosition();
            const engine::Vector3 direction = Normalized({AxisDirection(local.x), AxisDirection(local.y), -local.z});
            transform.SetLocalPosition(local + direction * body->velocity * dt);
        } else {
            if (Slot* cell = piece->slot.Get();
                cell && SqrLength(transform.localPosition()) < settings.slotOffset / 2.0f)
                cell->GravityReaction();
            if (SqrLength(body->impuls) > maxImpuls * maxImpuls)
                body->impuls = Normalized(body->impuls) * maxImpuls;
            transform.SetPosition(transform.position() + body->impuls * dt);
            transform.SetPosition(transform.position() - transform.localPosition() * dt);
            body->impuls -= body->impuls * dt;
            // A spring back to the centre: the pull grows with the offset. The damping on the next
            // line stops at zero, so a frame longer than 1/6 s ends the push instead of reversing
            // it.
            body->impuls += transform.localPosition() * (-90.0f) * dt;
            body->impuls *= std::max(0.0f, 1.0f - 6.0f * dt);
            // With the push cleared, the next check takes the fall branch, which covers the
            // remaining distance.
            if (SqrLength(transform.localPosition()) < dt && SqrLength(body->impuls) < minImpuls * minImpuls)
                body->impuls = {0.0f, 0.0f, 0.0f};
        }

        // Moving: the next frame starts with a new motion check.
        co_yield engine::Yield();
        // Set again by the next check if the content is still moving.
        if (FallingBody* moved = dynamic_cast<FallingBody*>(content.Get()))
            moved->falling = false;
    }
}
