/*
 * Moves a hand sprite over board cells, or taps it above a scene object, with routines that resume
 * frame by frame. `Show` and `PointAt` each stop the running routines, store what to point at,
 * then start one movement routine and, when set, the autohide. The movement routines read the
 * stored cells or object again on every cycle, so `Hide` only has to clear them for the loop to
 * end itself. `Autohide` runs beside the movement and watches nothing but the session's move
 * counter.
 */
#include "match/Features/Dialogue/DialogueHelper.h"

#include "engine/data/FieldCodec.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/GameObject.h"
#include "engine/runtime/Time.h"
#include "engine/runtime/Transform.h"

#include "board/Items/Slot.h"
#include "match/SessionInfo.h"

#include <glm/geometric.hpp>

#include <cstddef>
#include <utility>

using Tavrik::GameCore::int2;

ENGINE_REGISTER(DialogueHelper) {
    type.Field("autohide", &DialogueHelper::autohide)
        .Field("loopingMode", &DialogueHelper::loopingMode)
        .Field("renderer", &DialogueHelper::renderer);
}

namespace {

// Without a session the count is 0, so a session that ends with moves on its counter also reads as
// a change to `Autohide`.
int MovesCount() {
    const SessionInfo* session = SessionInfo::current.get();
    return session ? session->GetMovesCount() : 0;
}

// Returns `to` itself for the last step, so the result can be compared with the target exactly.
// From x = 0 to x = 1 with steps of 0.4 the results are 0.4, 0.8 and then exactly 1.
engine::Vector3 MoveTowards(const engine::Vector3& from, const engine::Vector3& to, float maxDistance) {
    const engine::Vector3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxDistance || distance == 0.0f)
        return to;
    return from + delta / distance * maxDistance;
}

} // namespace

void DialogueHelper::Initialize() {
    if (!renderer)
        renderer = gameObject().GetComponent<engine::SpriteRenderer>();
}

// Earlier routines are stopped first; otherwise two of them would move the same transform, and an
// old autohide could hide the new cells.
void DialogueHelper::Show(std::vector<int2> cells) {
    StopAllCoroutines();
    slots = std::move(cells);
    StartCoroutine(Animation());
    if (autohide)
        StartCoroutine(Autohide());
}

void DialogueHelper::PointAt(engine::GameObject& target) {
    StopAllCoroutines();
    slots.clear();
    pointTarget = engine::Ref<engine::GameObject>(target);
    StartCoroutine(Tapping());
    if (autohide)
        StartCoroutine(Autohide());
}

// Stops no routine, because it is also called from inside them. A glide that is under way finishes
// before its loop finds nothing left to point at.
void DialogueHelper::Hide() {
    if (engine::SpriteRenderer* sprite = renderer.Get())
        sprite->SetEnabled(false);
    slots.clear();
    pointTarget = nullptr;
}

engine::Routine DialogueHelper::Tapping() {
    if (engine::SpriteRenderer* sprite = renderer.Get())
        sprite->SetEnabled(false);
    co_yield engine::Yield(engine::WaitForSeconds(kShowDelay));
    // The sprite is turned on and placed in the same resume, so the hand is not drawn at the place
    // of an earlier show.
    if (engine::SpriteRenderer* sprite = renderer.Get())
        sprite->SetEnabled(true);
    for (;;) {
        const engine::GameObject* target = pointTarget.Get();
        if (!target || !target->activeInHierarchy()) {
            Hide();
            co_return;
        }
        // Read once per tap, so a moving target is followed from one tap to the next. For a target
        // at y = 2 the hand starts at 3.3, goes down to 3.0 and returns.
        const engine::Vector3 at = target->transform().position() + engine::Vector3{0.0f, kHover, 0.0f};
        transform().SetPosition(at);
        engine::Routine down = Glide(at - engine::Vector3{0.0f, kTapDistance, 0.0f});
        co_yield engine::Yield(std::move(down));
        engine::Routine up = Glide(at);
        co_yield engine::Yield(std::move(up));
        co_yield engine::Yield();
    }
}

engine::Routine DialogueHelper::Autohide() {
    // The count is compared for difference, not order, so it does not matter whether the counter
    // goes up or down.
    const int moves = MovesCount();
    co_yield engine::Yield(engine::WaitUntil([moves] { return MovesCount() != moves; }));
    Hide();
}

std::vector<int2> DialogueHelper::CellsOnBoard() const {
    std::vector<int2> cells;
    for (const int2& cell : slots)
        if (Slot::HasSlot(cell))
            cells.push_back(cell);
    return cells;
}

// Each step of the glide is a frame's move, so the hand shows for a frame where it starts: on
// the first cell after its jump, and on every cell it reaches.
engine::Routine DialogueHelper::Glide(engine::Vector3 target) {
    // The exact comparison ends because `MoveTowards` returns the target itself on the last step.
    // A frame with zero delta time leaves the hand in place.
    while (transform().position() != target) {
        co_yield engine::Yield();
        transform().SetPosition(MoveTowards(transform().position(), target, kSpeed * engine::Time::deltaTime()));
    }
}

engine::Routine DialogueHelper::Animation() {
    if (engine::SpriteRenderer* sprite = renderer.Get())
        sprite->SetEnabled(false);
    co_yield engine::Yield(engine::WaitForSeconds(kShowDelay));
    if (engine::SpriteRenderer* sprite = renderer.Get())
        sprite->SetEnabled(true);
    for (;;) {
        // The board may lose cells between cycles; the hand keeps to the ones it has.
        const std::vector<int2> cells = CellsOnBoard();
        if (cells.empty()) {
            Hide();
            co_return;
        }
        // Looked up when each glide starts, since a cycle lasts many frames and the board may have
        // changed after the list was made.
        auto cellPosition = [](const int2& at) {
            const Slot* cell = Slot::HasSlot(at);
            return cell ? cell->transform().position() : engine::Vector3{};
        };
        transform().SetPosition(cellPosition(cells.front()));
        for (std::size_t i = 1; i < cells.size(); ++i) {
            engine::Routine glide = Glide(cellPosition(cells[i]));
            co_yield engine::Yield(std::move(glide));
        }
        if (cells.size() >= 2 && loopingMode == LoopingMode::PingPong) {
            // Starts at the cell before the last, where the hand already is: with three cells the
            // indices are 1, then 0. Testing before the decrement keeps the unsigned index from
            // running below zero.
            for (std::size_t i = cells.size() - 1; i-- > 0;) {
                engine::Routine glide = Glide(cellPosition(cells[i]));
                co_yield engine::Yield(std::move(glide));
            }
        } else if (cells.size() >= 2 && loopingMode == LoopingMode::Circle) {
            // Ending on the first cell makes the placement at the start of the next cycle
            // invisible. `Loop` has no such glide, hence its jump.
            engine::Routine glide = Glide(cellPosition(cells.front()));
            co_yield engine::Yield(std::move(glide));
        }
        // With a single cell no glide runs, so without this wait the loop would never hand control
        // back to the engine.
        co_yield engine::Yield();
    }
}

bool DialogueHelper::shown() const {
    const engine::SpriteRenderer* sprite = renderer.Get();
    return sprite && sprite->enabled() && gameObject().activeInHierarchy() && (!slots.empty() || pointTarget);
}
